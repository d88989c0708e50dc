// The yardstick of the command-line tool's start-up: a C++ hello world.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
