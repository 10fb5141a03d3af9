/*
 * Registers the slot 2 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN2.h"

void GUN2::Describe(br::TypeBuilder<GUN2>& t) { DescribeFields(t); }
BR_REGISTER(GUN2);
