#!/usr/bin/env bash
# ./test.sh's configure of the test tree, with the real CMake, Ninja, CTest
# and clang on a tiny project in a copy of the script: configured by the
# first run only, and again only when the tree was configured with another
# compiler or its configure broke off before it wrote the build files.
#   tests/scripts/test_sh_test.sh PROJECT_DIR
project=${1:?usage: test_sh_test.sh PROJECT_DIR}
source "$(dirname "$0")/cases.sh"

# The script, beside a project that notes each configure and has one test,
# and packages taken as installed.
tree="$work/tree"
mkdir -p "$tree/scripts"
cp "$project/test.sh" "$tree/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/deps.sh"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(TestShTree CXX)
file(APPEND ${CMAKE_SOURCE_DIR}/configures.log "${CMAKE_CXX_COMPILER_ID}\n")
enable_testing()
add_test(NAME OneTest COMMAND ${CMAKE_COMMAND} -E true)
CMAKE
chmod +x "$tree/test.sh" "$tree/scripts/deps.sh"
# No X server is needed for a test that draws nothing.
mkdir -p "$work/bin"
cat >"$work/bin/xvfb-run" <<'SH'
#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in
    -s) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
exec "$@"
SH
chmod +x "$work/bin/xvfb-run"

# run: ./test.sh -R OneTest; sets status and out, and configures to the
# number of configures so far.
run() {
  PATH="$work/bin:$PATH" "$tree/test.sh" -R OneTest >"$work/out" 2>&1
  status=$?
  out=$(cat "$work/out")
  configures=$(wc -l <"$tree/configures.log" 2>/dev/null || echo 0)
}

case_name="the first run configures with clang"
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
grep -q "100% tests passed" <<<"$out" || fail "the test did not run: $out"
[ "$configures" -eq 1 ] || fail "$configures configures"
[ "$(tail -n1 "$tree/configures.log")" = Clang ] || fail "configured with $(tail -n1 "$tree/configures.log")"

case_name="the second and third runs do not configure"
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
[ "$configures" -eq 1 ] || fail "$configures configures"

case_name="a tree configured with the default compiler is configured again"
cmake -S "$tree" -B "$tree/build-tests" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null 2>&1 ||
  fail "could not configure with g++"
[ "$(tail -n1 "$tree/configures.log")" = GNU ] || fail "the tree was not configured with g++"
# (CMake, told of another compiler, throws the cache away and configures
# once more on its own.)
before=$(wc -l <"$tree/configures.log")
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
[ "$configures" -gt "$before" ] || fail "not configured"
[ "$(tail -n1 "$tree/configures.log")" = Clang ] || fail "configured with $(tail -n1 "$tree/configures.log")"

case_name="a configure that broke off before the build files is done again"
rm "$tree/build-tests/build.ninja"
before=$(wc -l <"$tree/configures.log")
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
[ "$configures" -eq $((before + 1)) ] || fail "$((configures - before)) configures"

finish
