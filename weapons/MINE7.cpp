/*
 * Registers the slot 7 pickup, its fields described by DescribeFields.
 */
#include "weapons/MINE7.h"

void MINE7::Describe(br::TypeBuilder<MINE7>& t) { DescribeFields(t); }
BR_REGISTER(MINE7);
