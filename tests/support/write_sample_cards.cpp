// write_sample_cards FOLDER: writes a few synthetic ΔΕΕ cards into FOLDER, so
// that builds of rurez-cli for different systems can be run on the same files
// (scripts/compare-windows). Some are read, some are refused on purpose, so the
// refusals' texts are compared too.
#include "card_generator.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rurez::testing;

namespace {

// The sample card with the line that starts with `label` replaced.
std::vector<std::string> with_line(std::vector<std::string> lines, const std::string &label,
                                   const std::string &line) {
    for (std::string &each : lines)
        if (each.rfind(label, 0) == 0)
            each = line;
    return lines;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "Χρήση: write_sample_cards ΦΑΚΕΛΟΣ\n";
        return 2;
    }
    try {
        // The argument's bytes as they are: this runs where file names are UTF-8.
        const fs::path folder(argv[1]);
        fs::create_directories(folder);
        const std::vector<std::string> lines = sample_card_lines();

        write_card_pdf(folder / "sample.pdf", {lines});
        // Greek letters and spaces in the name reach the output through source_pdf.
        write_card_pdf(folder / "Δελτίο υποψήφιου οδηγού.pdf",
                       {with_line(lines, "ΕΠΩΝΥΜΟ:", "ΕΠΩΝΥΜΟ: ΚΩΝΣΤΑΝΤΙΝΙΔΟΥ-ΑΛΕΞΙΟΥ")});
        // Visual order and content order differ.
        write_card_pdf(folder / "bottom-up.pdf", {lines}, {"", true});
        // A value that starts the next page.
        const auto split = lines.begin() + 6;
        write_card_pdf(folder / "two-pages.pdf", {{lines.begin(), split}, {split, lines.end()}});
        // Refused: no text layer, and a password to open.
        write_image_only_pdf(folder / "scanned.pdf");
        write_card_pdf(folder / "locked.pdf", {lines},
                       {"encrypt=aes-256,user-password=pupil,owner-password=school", false});
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
