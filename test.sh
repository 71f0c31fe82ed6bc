#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them through CTest under a virtual X display.
#   ./test.sh            every test but the quiet machine's, with the
#                        ThreadSanitizer runs, the fuzz targets over their
#                        seeds and two minutes of the soak (what CI runs)
#   ./test.sh ARGS...    only the CTest selection ARGS make, such as
#                        -R EngFileTest or -L unit
set -euo pipefail
# The real path: CMake names the folders so in its cache.
cd -P "$(dirname "$0")"
./scripts/deps.sh tests

# The test tree (build-tests), configured unless it is as the tests want
# it: with clang, under the sanitizers (tests/tree.sh, which the soak uses
# too).
source tests/tree.sh
configure_test_tree
cmake --build "$build"

# Nothing of the user's display: xvfb-run gives CTest one of its own, the
# soak and the end-to-end tests start their own X servers, and the
# ThreadSanitizer runs and the fuzz targets need none.
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
# Mesa's software renderer draws on the calling thread, and keeps no shader
# cache on disk: their worker threads, still about at exit (the cache's is
# joined by Mesa's own exit handler, as the leak check runs), can crash the
# leak checker's stop of all threads (a failure without a leak, now and
# then, when tests run side by side).
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# As many tests at once as there are cores, two at least and four at most:
# the end-to-end tests each keep a core busy with the program they drive.
jobs=$(nproc)
((jobs < 2)) && jobs=2
((jobs > 4)) && jobs=4
# A selection that matches no test fails ("No tests were found!!!").
run_ctest() {
  (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error -j"$jobs" "$@")
}

if [ $# -ne 0 ]; then
  run_ctest "$@"
  exit
fi

# The thread tests once more in a small ThreadSanitizer build (it cannot be
# combined with AddressSanitizer); run first so the main run's summary ends
# the output.
tsan=build-tsan
tsan_tests=(EngThreadTest EngInternetThreadNetTest EngProgramThreadTest CurlInterfaceNetTest AudioVorbisStreamTest AudioOutputTest)
# Configured on every run, with its options; a tree copied from another
# clone, whose cache CMake refuses, is configured afresh.
fresh=()
[ -f "$tsan/CMakeCache.txt" ] && [ "$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$tsan/CMakeCache.txt")" != "$PWD/$tsan" ] &&
  fresh=(--fresh)
cmake "${fresh[@]}" -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHW_TSAN=ON -DHW_TESTS=ON "${clang[@]}" >/dev/null
cmake --build "$tsan" --target "${tsan_tests[@]}"
for t in "${tsan_tests[@]}"; do
  TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/$t" --gtest_brief=1
done

# The fuzz targets (clang, a build of their own in build-fuzz): each over
# its seeds and a few seconds more. tests/fuzz/run.sh runs them long.
tests/fuzz/run.sh 3

# Two minutes of the soak (tests/soak) beside the others: it brings its own
# X server and mostly waits on the program it drives.
HW_SOAK_PROGRAM="$PWD/$build/tests/soak/hw_soak" tests/soak/run.sh 2 >"$build/soak.log" 2>&1 &
soak=$!
status=0
run_ctest -LE 'soak|quiet' || status=$?
if wait "$soak"; then
  grep '^soak:' "$build/soak.log"
else
  echo "The soak failed:"
  cat "$build/soak.log"
  status=1
fi
exit "$status"
