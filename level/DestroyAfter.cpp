#include "level/DestroyAfter.h"

void DestroyAfter::Describe(br::TypeBuilder<DestroyAfter>& t) { t.Field("seconds", &DestroyAfter::seconds); }
BR_REGISTER(DestroyAfter);

void DestroyAfter::OnCreate() { Destroy(Object(), seconds); }
