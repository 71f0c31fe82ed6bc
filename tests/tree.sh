# The test tree, build-tests, as ./test.sh builds the tests: with clang,
# under AddressSanitizer and UndefinedBehaviorSanitizer. Sourced by test.sh
# and tests/soak/run.sh, so that the two keep one tree and neither
# configures it again for the other; both call configure_test_tree from the
# project's real folder (cd -P): CMake writes a path it is given under the
# shell's folder as the shell names it, a link's path where it went through
# one.

# The sanitized builds use clang and its linker: they build in about half
# the time GCC and its linker take. The game itself builds with GCC.
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)

# The whole test build, even for a selection: the display and end-to-end
# programs name their cases, and take their labels, only once built.
# Configured once (the build configures itself again when a CMakeLists.txt
# changes): each configure makes CTest list every display and end-to-end
# program's cases anew, several seconds before the first test starts.
build=build-tests
options=(-DCMAKE_BUILD_TYPE=Debug -DHW_SANITIZE=ON -DHW_TESTS=ON "${clang[@]}")
# The value the tree's cache holds for a variable, whatever its type.
cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
# The tree is taken as configured only when its cache is this folder's own
# and holds the options above, and its build files are written. Any other
# tree is configured afresh, from an empty cache: one configured with the
# default compiler (by hand, or by an older tests/soak/run.sh; CMake, told
# of another, throws its cache away and configures again without the
# options), one without its cache or whose configure broke off, one copied
# from another clone. A compiler is named as given or by its full path.
configured() {
  [ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] &&
    [ "$(cached CMAKE_CACHEFILE_DIR)" = "$PWD/$build" ] &&
    [ "$(cached CMAKE_HOME_DIRECTORY)" = "$PWD" ] || return 1
  local option name value have
  for option in "${options[@]}"; do
    name=${option#-D}
    name=${name%%=*}
    value=${option#*=}
    have=$(cached "$name")
    [ "$have" = "$value" ] || [[ "$name" == *_COMPILER && "$have" == */"$value" ]] || return 1
  done
}
configure_test_tree() {
  configured || cmake --fresh -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
}
