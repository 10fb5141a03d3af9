// Placeholder until the SDL front end lands.
#include "platform/desktop/desktop.h"

#include <iostream>

namespace br {

int RunDesktop(Engine&, const DesktopOptions&) {
    std::cerr << "botrush: this build has no desktop front end yet; run with --headless\n";
    return 2;
}

}  // namespace br
