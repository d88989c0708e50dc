// Reading a one-page card: the whole read (MuPDF and rules) and the rules alone.
#include "card_generator.h"
#include "orvik_reader_steps.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A generated card in a folder of its own, removed at exit.
const fs::path &card_path() {
    struct Card {
        fs::path dir;
        Card() {
            // The process id keeps two runs at the same time from sharing a folder, and from
            // deleting each other's card.
            dir = fs::temp_directory_path() / ("rurez-bench-" + std::to_string(::getpid()));
            fs::create_directories(dir);
            rurez::testing::write_card_pdf(dir / "card.pdf", {rurez::testing::sample_card_lines()});
        }
        ~Card() {
            // The error_code overload reports a failure instead of throwing; an exception leaving
            // a destructor would end the process.
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    };
    // Built on the first call only, so the benchmarks share one file. Each calls this before its
    // loop, which keeps the writing of the card untimed.
    static const Card card;
    static const fs::path path = card.dir / "card.pdf";
    return path;
}

void BM_ReadCard(benchmark::State &state) {
    const fs::path &path = card_path();
    for (auto _ : state)
        benchmark::DoNotOptimize(rurez::read_orvik_pdf(path));
}
BENCHMARK(BM_ReadCard)->Unit(benchmark::kMicrosecond);

void BM_ExtractText(benchmark::State &state) {
    const fs::path &path = card_path();
    for (auto _ : state)
        benchmark::DoNotOptimize(rurez::extract_pdf_text(path));
}
BENCHMARK(BM_ExtractText)->Unit(benchmark::kMicrosecond);

void BM_ParseText(benchmark::State &state) {
    // The text is extracted once outside the loop, leaving only the rules to be timed.
    const std::string text = rurez::extract_pdf_text(card_path());
    for (auto _ : state)
        benchmark::DoNotOptimize(rurez::parse_orvik_text(text, "/card.pdf"));
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMicrosecond);

} // namespace
