/*
 * Registers the slot 1 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN1.h"

void GUN1::Describe(br::TypeBuilder<GUN1>& t) { DescribeFields(t); }
BR_REGISTER(GUN1);
