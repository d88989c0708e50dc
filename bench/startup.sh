#!/usr/bin/env bash
# Times the start of both programs against their yardsticks, side by side in one
# run. `rurez` runs under Xvfb beside a bare Qt window with one Greek label and
# beside the same window's census of widgets in plain Qt (what Qt itself charges
# for such a window), each timed twice: to the end of its first paint (the
# program prints that moment when RUREZ_QUIT_AFTER_FIRST_PAINT is set, then
# quits) and as a whole process, its exit included. `rurez-cli --version` runs
# beside a C++ hello world. The programs of a group take turns, so a build
# elsewhere on the machine weighs on all; the figures are medians, printed with
# the machine's load before and after.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (defaults: build, 31)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-31}"
bin="$build/bin"
for program in rurez rurez-cli bench_startup_reference bench_startup_widgets bench_startup_hello; do
    [ -x "$bin/$program" ] || { echo "missing $bin/$program: build first" >&2; exit 2; }
done

# A data folder and a configuration of their own, so a user's settings, recent
# files and running window play no part.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export RUREZ_QUIT_AFTER_FIRST_PAINT=1

# measure "label|program|args..." ...: the first program against each of the others.
measure() {
    python3 - "$runs" "$@" <<'PY'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
programs = [a.split("|") for a in sys.argv[2:]]
def start(argv):
    begun = time.monotonic_ns()  # the clock of the programs' "first-paint" line
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ended = time.monotonic_ns()
    if done.returncode != 0:
        sys.exit(f"{argv} failed: {done.returncode}")
    painted = [int(line.split()[1]) for line in done.stdout.decode(errors="replace").splitlines()
               if line.startswith("first-paint ")]
    return (ended - begun) / 1e6, (painted[0] - begun) / 1e6 if painted else None
for _ in range(3):  # caches warm, the data folder made
    for _, *argv in programs:
        start(argv)
whole = [[] for _ in programs]
paint = [[] for _ in programs]
for _ in range(runs):
    for i, (_, *argv) in enumerate(programs):
        w, p = start(argv)
        whole[i].append(w)
        if p is not None:
            paint[i].append(p)
median = lambda xs: statistics.median(xs) if xs else None
painted = all(paint)
print(f"{'':<34}" + "".join(f"{h:>22}" for h in (["to first paint"] if painted else []) + ["whole process"]))
for i, (label, *_) in enumerate(programs):
    cells = []
    for series in ([paint] if painted else []) + [whole]:
        m = median(series[i])
        ratio = f"{median(series[0]) / m:5.2f}x" if i else ""
        cells.append(f"{m:7.1f} ms {ratio:>6}")
    print(f"{label:<34}" + "".join(f"{c:>22}" for c in cells))
print(f"(medians over {runs} runs each, taking turns; the ratios are the first line's over each line)")
PY
}

echo "load before: $(uptime)"
measure "rurez-cli --version|$bin/rurez-cli|--version" "hello world|$bin/bench_startup_hello"
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$(declare -f measure); runs=$runs; \
        measure 'rurez|$bin/rurez' 'bare Qt window, one label|$bin/bench_startup_reference' \
                'Qt window, the same widgets|$bin/bench_startup_widgets'"
else
    echo "xvfb-run not found: the window's start was not timed" >&2
fi
echo "load after:  $(uptime)"
