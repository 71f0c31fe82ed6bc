#!/usr/bin/env bash
# The main thread's time to load each shipped song; start to the first drawn
# frame and the resident memory in play, with the main song as shipped and
# replaced by a short one, side by side; and the CPU share of an idle main
# screen: measured on the real program from an optimised build
# (build-release, as play.sh builds it) on a private X server, printed as
# figures. Arguments go to the bench (--runs N).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHW_BENCH=ON &&
       cmake --build "$build" -j3 --target HiveWatcher hw_data hw_measure_bench; } >"$build/measure-build.log" 2>&1; then
  cat "$build/measure-build.log"
  exit 1
fi
cd "$build"
LP_NUM_THREADS=${LP_NUM_THREADS:-0} SDL_AUDIODRIVER=dummy bench/hw_measure_bench "$build/HiveWatcher" "$@"
