/*
 * Registers the slot 4 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN4.h"

void GUN4::Describe(br::TypeBuilder<GUN4>& t) { DescribeFields(t); }
BR_REGISTER(GUN4);
