// rurez-cli: the command-line companion for batch work over cards and projects.
//
// Exit codes: 0 done, 1 the input was refused (the reason alone on standard
// error), 2 the command line was wrong.
#include "orvik_reader.h"
#include "product_config.h"
#include "records.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

constexpr const char *kUsageText = "Χρήση:\n"
                                   "  rurez-cli read ΔΕΛΤΙΟ.pdf   τα στοιχεία του ΔΕΕ ως JSON\n"
                                   "  rurez-cli --version\n";

int usage(std::ostream &out, int code) {
    out << kUsageText;
    return code;
}

// Prints the card's record: the nineteen fields in order, UTF-8 unescaped,
// two-space indent.
int read_command(const std::vector<std::string_view> &args) {
    if (args.size() != 1)
        return usage(std::cerr, kUsage);
    try {
        rurez::Json record = rurez::read_orvik_pdf(args[0]).to_dict();
        // A file name that is not UTF-8 must not stop the output.
        std::string text = record.dump(2, ' ', false, rurez::Json::error_handler_t::replace);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kRefused;
    } catch (const rurez::OrvikReadError &e) {
        std::cerr << e.what() << '\n';
        return kRefused;
    }
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return usage(std::cerr, kUsage);
    std::string_view command = args.front();
    std::vector<std::string_view> rest(args.begin() + 1, args.end());

    try {
        if (command == "--version" && rest.empty()) {
            std::cout << rurez::PRODUCT_NAME << ' ' << rurez::APP_VERSION << '\n';
            return 0;
        }
        if ((command == "--help" || command == "-h") && rest.empty())
            return usage(std::cout, 0);
        if (command == "read")
            return read_command(rest);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return kRefused;
    }
    return usage(std::cerr, kUsage);
}
