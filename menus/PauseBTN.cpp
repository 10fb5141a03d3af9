#include "menus/PauseBTN.h"

void PauseBTN::Describe(br::TypeBuilder<PauseBTN>&) {}
BR_REGISTER(PauseBTN);
