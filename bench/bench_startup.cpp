// Start-up as a user meets it: each program run as a whole process, from spawn
// to exit, beside its yardstick so the ratio shows. `rurez` quits after its
// first paint (RUREZ_QUIT_AFTER_FIRST_PAINT), on the display given or, without
// one, on the offscreen platform; bench/startup.sh runs the same pairs in turns.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A data folder and configuration of their own, so no user's settings or
// running window play a part; removed when the benchmark ends.
struct ScratchFolders {
    fs::path dir = fs::temp_directory_path() / ("rurez-bench-startup-" + std::to_string(getpid()));
    ScratchFolders() {
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~ScratchFolders() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void use_scratch_folders() {
    static const ScratchFolders scratch;
    setenv("XDG_DATA_HOME", (scratch.dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.dir / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch.dir / "runtime").c_str(), 1);
    setenv("RUREZ_QUIT_AFTER_FIRST_PAINT", "1", 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// One start to exit; the program's output goes nowhere.
void run_once(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("did not run to a clean exit: " + argv[0]);
}

void time_starts(benchmark::State &state, const std::vector<std::string> &argv) {
    use_scratch_folders();
    run_once(argv); // the data folder made, the caches warm
    for (auto _ : state)
        run_once(argv);
}

void BM_CliVersion(benchmark::State &state) {
    time_starts(state, {RUREZ_CLI, "--version"});
}
BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelloWorld(benchmark::State &state) {
    time_starts(state, {RUREZ_HELLO});
}
BENCHMARK(BM_HelloWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowToFirstPaint(benchmark::State &state) {
    time_starts(state, {RUREZ_APP});
}
BENCHMARK(BM_WindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BareQtWindowToFirstPaint(benchmark::State &state) {
    time_starts(state, {RUREZ_REFERENCE_WINDOW});
}
BENCHMARK(BM_BareQtWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_QtWindowWithTheSameWidgetsToFirstPaint(benchmark::State &state) {
    time_starts(state, {RUREZ_WIDGETS_WINDOW});
}
BENCHMARK(BM_QtWindowWithTheSameWidgetsToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace
