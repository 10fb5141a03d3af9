/*
 * Registers the slot 3 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN3.h"

void GUN3::Describe(br::TypeBuilder<GUN3>& t) { DescribeFields(t); }
BR_REGISTER(GUN3);
