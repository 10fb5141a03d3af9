/*
 * Registers the slot 9 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN9.h"

void GUN9::Describe(br::TypeBuilder<GUN9>& t) { DescribeFields(t); }
BR_REGISTER(GUN9);
