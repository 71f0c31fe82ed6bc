#!/usr/bin/env bash
# ./test.sh's configure of the test tree, with the real CMake, Ninja, CTest
# and compilers on a tiny project in a copy of the script: the first run
# configures it with the script's options, a later run does not, and a tree
# in any other state (configured with the default compiler, without its
# cache, whose configure broke off, copied from another clone) is configured
# once more, from an empty cache, and then taken as it is. A selection that
# matches no test fails. tests/soak/run.sh, started from a link to the tree,
# configures it as ./test.sh does, at its real path, and the two, run one
# after the other, neither configure nor build again.
#   tests/scripts/test_sh_test.sh PROJECT_DIR
project=${1:?usage: test_sh_test.sh PROJECT_DIR}
source "$(dirname "$0")/cases.sh"

# make_tree DIR: the scripts beside a project that notes each configure
# (its compiler and the options test.sh gives) and has one test, a stand-in
# soak program, and packages taken as installed. With TEST_SH_BREAK_OFF set
# in the environment, a configure with clang is killed right after its
# compiler check.
make_tree() {
  mkdir -p "$1/scripts" "$1/tests/soak"
  cp "$project/test.sh" "$1/"
  cp "$project/tests/tree.sh" "$1/tests/"
  cp "$project/tests/soak/run.sh" "$1/tests/soak/"
  printf '#!/bin/sh\nexit 0\n' >"$1/scripts/deps.sh"
  chmod +x "$1/test.sh" "$1/scripts/deps.sh"
  echo 'int main() { return 0; }' >"$1/soak.cpp"
  cat >"$1/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(TestShTree CXX)
option(HW_SANITIZE "" OFF)
option(HW_TESTS "" OFF)
file(APPEND ${CMAKE_SOURCE_DIR}/configures.log
  "${CMAKE_CXX_COMPILER_ID} ${CMAKE_BUILD_TYPE} ${HW_SANITIZE} ${HW_TESTS} ${CMAKE_EXE_LINKER_FLAGS}\n")
if(DEFINED ENV{TEST_SH_BREAK_OFF} AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND sh -c "kill -KILL $PPID")
endif()
add_executable(hw_soak soak.cpp)
set_target_properties(hw_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/soak)
enable_testing()
add_test(NAME OneTest COMMAND ${CMAKE_COMMAND} -E true)
CMAKE
}
tree="$work/tree"
make_tree "$tree"
# The line a configure with test.sh's options notes.
with_options="Clang Debug ON ON -fuse-ld=lld"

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

# configures_in DIR: the number of configures of that tree so far.
configures_in() {
  wc -l <"$1/configures.log" 2>/dev/null || echo 0
}
# run [ARGS]: ./test.sh ARGS (-R OneTest when none) in the tree; sets
# status, out, configures (the number so far) and last (the last
# configure's line).
run() {
  [ $# -ne 0 ] || set -- -R OneTest
  PATH="$work/bin:$PATH" "$tree/test.sh" "$@" >"$work/out" 2>&1
  status=$?
  out=$(cat "$work/out")
  configures=$(configures_in "$tree")
  last=$(tail -n1 "$tree/configures.log" 2>/dev/null)
}
# configured_once BEFORE: the run passed after one configure, with the
# options, and the next run takes the tree as it is.
configured_once() {
  [ "$status" -eq 0 ] || fail "exit $status: $out"
  grep -q "100% tests passed" <<<"$out" || fail "the test did not run: $out"
  [ "$configures" -eq $(($1 + 1)) ] || fail "$((configures - $1)) configures"
  [ "$last" = "$with_options" ] || fail "configured as: $last"
  run
  [ "$status" -eq 0 ] || fail "the next run: exit $status: $out"
  [ "$configures" -eq $(($1 + 1)) ] || fail "the next run configured again"
}
# The tree configured with the default compiler, GCC here (CC and CXX name
# it), and the other options: by hand, or by an older tests/soak/run.sh.
default_compiler() {
  CC=gcc CXX=g++ cmake -S "$tree" -B "$tree/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHW_SANITIZE=ON \
    -DHW_TESTS=ON >"$work/cmake.out" 2>&1 || fail "cmake: $(cat "$work/cmake.out")"
  [ "$(tail -n1 "$tree/configures.log")" = "GNU Debug ON ON " ] ||
    fail "configured as: $(tail -n1 "$tree/configures.log")"
}

case_name="the first run configures with the options"
run
configured_once 0

case_name="the second and third runs do not configure"
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
[ "$configures" -eq 1 ] || fail "$configures configures"

case_name="a selection that matches no test fails"
run -R NoSuchTest
[ "$status" -ne 0 ] || fail "exit 0: $out"
grep -q "No tests were found!!!" <<<"$out" || fail "no line saying so: $out"

# (Told of clang, CMake would throw that cache away by itself and configure
# again without the options.)
case_name="a tree configured with the default compiler"
rm -rf "$tree/build-tests"
default_compiler
before=$(configures_in "$tree")
run
configured_once "$before"

case_name="a tree without its cache"
rm "$tree/build-tests/CMakeCache.txt"
before=$(configures_in "$tree")
run
configured_once "$before"

# CMake, told of clang, has thrown the GCC tree's cache away: left are the
# GCC build files and clang's compiler check.
case_name="a tree whose configure with clang broke off"
rm -rf "$tree/build-tests"
default_compiler
{ TEST_SH_BREAK_OFF=1 cmake -S "$tree" -B "$tree/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DHW_SANITIZE=ON -DHW_TESTS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld; } >/dev/null 2>&1 &&
  fail "the configure did not break off"
[ -f "$tree/build-tests/build.ninja" ] && [ ! -f "$tree/build-tests/CMakeCache.txt" ] ||
  fail "not the state of a broken-off configure: $(ls "$tree/build-tests")"
before=$(configures_in "$tree")
run
configured_once "$before"

case_name="a tree whose build files are missing"
rm "$tree/build-tests/build.ninja"
before=$(configures_in "$tree")
run
configured_once "$before"

case_name="a tree copied from another clone"
other="$work/other"
make_tree "$other"
PATH="$work/bin:$PATH" "$other/test.sh" -R OneTest >"$work/other.out" 2>&1 ||
  fail "the other clone: $(cat "$work/other.out")"
rm -rf "$tree/build-tests"
cp -a "$other/build-tests" "$tree/"
before=$(configures_in "$tree")
other_before=$(configures_in "$other")
run
configured_once "$before"
[ "$(configures_in "$other")" -eq "$other_before" ] || fail "the other clone's tree was configured"

# soak_from_link: tests/soak/run.sh started from a shell in a link to the
# tree, as CMake would name a path under it by the link; sets status and
# out.
ln -s "$tree" "$work/link"
soak_from_link() {
  (cd "$work/link" && tests/soak/run.sh 0) >"$work/out" 2>&1
  status=$?
  out=$(cat "$work/out")
}

# The soak configures an empty tree as ./test.sh does, at its real path (or
# ./test.sh would next take it for another clone's), and the next ./test.sh
# neither configures nor builds it again.
case_name="tests/soak/run.sh from a link, then ./test.sh"
rm -rf "$tree/build-tests"
before=$(configures_in "$tree")
soak_from_link
[ "$status" -eq 0 ] || fail "tests/soak/run.sh: exit $status: $out"
[ "$(configures_in "$tree")" -eq $((before + 1)) ] || fail "$(($(configures_in "$tree") - before)) configures"
[ "$(tail -n1 "$tree/configures.log")" = "$with_options" ] || fail "configured as: $(tail -n1 "$tree/configures.log")"
cache_dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$tree/build-tests/CMakeCache.txt")
[ "$cache_dir" = "$tree/build-tests" ] || fail "the cache is of $cache_dir"
before=$(configures_in "$tree")
run
[ "$status" -eq 0 ] || fail "exit $status: $out"
[ "$configures" -eq "$before" ] || fail "./test.sh configured again"
grep -q "ninja: no work to do" <<<"$out" || fail "./test.sh built again: $out"

case_name="./test.sh, then tests/soak/run.sh from a link"
before=$(configures_in "$tree")
soak_from_link
[ "$status" -eq 0 ] || fail "tests/soak/run.sh: exit $status: $out"
[ "$(configures_in "$tree")" -eq "$before" ] || fail "tests/soak/run.sh configured again"
grep -q "ninja: no work to do" <<<"$out" || fail "tests/soak/run.sh built again: $out"

finish
