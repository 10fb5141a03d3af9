// Bot Rush. The flags are in platform/runner.cpp (botrush --help).
#include <SDL.h>  // on phones SDL supplies the real entry point and calls this main

#include <string>
#include <vector>

#include "platform/runner.h"

int main(int argc, char* argv[]) {
    return br::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
