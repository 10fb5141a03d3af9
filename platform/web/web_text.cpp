#include "platform/web/web_text.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace br {

bool WebPrefersOwnTextBox() {
    return EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
}

bool WebAskForText(const std::string& prompt, const std::string& current, std::string& typed) {
    // The answer comes back in memory that the page took with malloc (a wasm32 address).
    // The formatter would take JavaScript's === for C++ and split it.
    // clang-format off
    char* text = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        var answer = window.prompt(UTF8ToString($0) || 'Your text', UTF8ToString($1));
        if (answer === null) return 0;
        var size = lengthBytesUTF8(answer) + 1;
        var p = _malloc(size);
        stringToUTF8(answer, p, size);
        return p;
    }, prompt.c_str(), current.c_str())));
    // clang-format on
    if (!text) return false;
    typed = text;
    std::free(text);
    return true;
}

}  // namespace br
