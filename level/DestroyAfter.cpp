/*
 * Hands the delay over once, at creation; no tick counts it down here.
 */
#include "level/DestroyAfter.h"

void DestroyAfter::Describe(br::TypeBuilder<DestroyAfter>& t) { BR_FIELD(t, seconds); }
BR_REGISTER(DestroyAfter);

void DestroyAfter::OnCreate() { Destroy(Object(), seconds); }
