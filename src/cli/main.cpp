// rurez-cli: the command-line companion for batch work over cards and projects.
#include "product_config.h"

#include <cstring>
#include <iostream>

namespace {

int usage() {
    std::cerr << "Χρήση: rurez-cli --version\n";
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << rurez::PRODUCT_NAME << ' ' << rurez::APP_VERSION << '\n';
        return 0;
    }
    return usage();
}
