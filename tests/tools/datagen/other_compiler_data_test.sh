#!/usr/bin/env bash
# The data generator built by another compiler, optimised as ./play.sh
# builds the game, writes the same Data folder as this tree's generator:
# every file, byte for byte. Its tree is kept, so a later run builds again
# only what changed.
#   other_compiler_data_test.sh PROJECT_DIR DATA_DIR TREE C_COMPILER CXX_COMPILER
set -u
project=${1:?usage: other_compiler_data_test.sh PROJECT_DIR DATA_DIR TREE C_COMPILER CXX_COMPILER}
data=$2 tree=$3 cc=$4 cxx=$5
if ! command -v "$cxx" >/dev/null; then
  echo "skipped: $cxx is not installed"
  exit 77
fi
# A tree without its build files, or copied from another clone (whose cache
# CMake refuses), is configured afresh.
if ! [ -f "$tree/build.ninja" ] ||
  [ "$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$tree/CMakeCache.txt")" != "$tree" ]; then
  out=$(cmake --fresh -S "$project" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" 2>&1) || { echo "$out"; exit 1; }
fi
# Two jobs: the other tests run beside it.
out=$(cmake --build "$tree" --target hw_data -- -j2 2>&1) || { echo "$out"; exit 1; }
if ! diff -r "$data" "$tree/Data"; then
  echo "The generator built by $cxx writes other data than this tree's"
  exit 1
fi
echo "$(find "$data" -type f | wc -l) files the same from $cxx"
