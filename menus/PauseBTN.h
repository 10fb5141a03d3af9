// The pause buttons. Their behaviour comes with the scene flow; for now the class exists so
// that other scripts can refer to it.
#pragma once

#include "platform/script.h"

class PauseBTN : public br::Script {
    BR_SCRIPT(PauseBTN)
};
