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

#ifdef _WIN32
// <shellapi.h> needs the types that <windows.h> declares.
#include <windows.h>

#include <shellapi.h>
#endif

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

#ifdef _WIN32
// The arguments as UTF-8, so that Greek file names survive the ANSI code page.
std::vector<std::string> utf8_arguments() {
    std::vector<std::string> out;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        out.push_back(std::move(arg));
    }
    LocalFree(wide);
    return out;
}
#endif

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    const std::vector<std::string> utf8 = utf8_arguments();
    std::vector<std::string_view> args(utf8.begin() + (utf8.empty() ? 0 : 1), utf8.end());
    (void)argc;
    (void)argv;
#else
    std::vector<std::string_view> args(argv + 1, argv + argc);
#endif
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
