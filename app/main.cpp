// Placeholder entry point until the runner lands.
#include <iostream>

int main() {
    std::cout << "Bot Rush\n";
    return 0;
}
