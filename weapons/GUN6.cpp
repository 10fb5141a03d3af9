/*
 * Registers the slot 6 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN6.h"

void GUN6::Describe(br::TypeBuilder<GUN6>& t) { DescribeFields(t); }
BR_REGISTER(GUN6);
