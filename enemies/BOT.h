// The plain bot. Its behaviour comes with the bots; for now the class exists so that other
// scripts can refer to it.
#pragma once

#include "platform/script.h"

class BOT : public br::Script {
    BR_SCRIPT(BOT)
};
