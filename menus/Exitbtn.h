// A quit button: ends the app normally, so the stored values are saved on the way out.
#pragma once

#include "platform/core/script.h"

class Exitbtn : public br::Script {
    BR_SCRIPT(Exitbtn)

    void QuitGame();
};
