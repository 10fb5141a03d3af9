#include "enemies/BOT.h"

void BOT::Describe(br::TypeBuilder<BOT>&) {}
BR_REGISTER(BOT);
