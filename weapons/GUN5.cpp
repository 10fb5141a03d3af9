/*
 * Registers the slot 5 pickup, its fields described by DescribeFields.
 */
#include "weapons/GUN5.h"

void GUN5::Describe(br::TypeBuilder<GUN5>& t) { DescribeFields(t); }
BR_REGISTER(GUN5);
