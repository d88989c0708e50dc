#!/usr/bin/env bash
# Times the start of both programs against their yardsticks, side by side in one
# run: `rurez` to its first paint under Xvfb against a bare Qt window with one
# Greek label, and `rurez-cli --version` against a C++ hello world. The programs
# of a pair take turns, so a build elsewhere on the machine weighs on both; the
# figures are medians, printed with the machine's load before and after.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (defaults: build, 31)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-31}"
bin="$build/bin"
for program in rurez rurez-cli bench_startup_reference bench_startup_hello; do
    [ -x "$bin/$program" ] || { echo "missing $bin/$program: build first" >&2; exit 2; }
done

# A data folder and a configuration of their own, so a user's settings, recent
# files and running window play no part.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export RUREZ_QUIT_AFTER_FIRST_PAINT=1

measure() {
    python3 - "$runs" "$@" <<'PY'
import os, statistics, sys, time
runs = int(sys.argv[1])
pairs = [a.split("|") for a in sys.argv[2:]]  # label|yardstick label|program|args...|--|yardstick|args...
null = os.open(os.devnull, os.O_WRONLY)
def start(argv):
    t = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv} failed: {status}")
    return (time.perf_counter_ns() - t) / 1e6
for label, ref_label, *rest in pairs:
    cut = rest.index("--")
    program, reference = rest[:cut], rest[cut + 1:]
    for _ in range(3):  # caches warm, the data folder made
        start(program); start(reference)
    a, b = [], []
    for _ in range(runs):
        a.append(start(program)); b.append(start(reference))
    ma, mb = statistics.median(a), statistics.median(b)
    print(f"{label:<28} median {ma:7.1f} ms  (min {min(a):6.1f})")
    print(f"{ref_label:<28} median {mb:7.1f} ms  (min {min(b):6.1f})")
    print(f"{'ratio':<28} {ma / mb:6.2f}x   over {runs} runs each, taking turns")
PY
}

echo "load before: $(uptime)"
measure "rurez-cli --version|hello world|$bin/rurez-cli|--version|--|$bin/bench_startup_hello"
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$(declare -f measure); runs=$runs; \
        measure 'rurez to first paint|bare Qt window|$bin/rurez|--|$bin/bench_startup_reference'"
else
    echo "xvfb-run not found: the window's start was not timed" >&2
fi
echo "load after:  $(uptime)"
