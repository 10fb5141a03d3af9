/*
 * Registers the slot 8 pickup, its fields described by DescribeFields.
 */
#include "weapons/Granade8.h"

void Granade8::Describe(br::TypeBuilder<Granade8>& t) { DescribeFields(t); }
BR_REGISTER(Granade8);
