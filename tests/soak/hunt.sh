#!/usr/bin/env bash
# Hunts a rare heap fault of the optimised game: RUNS runs of its way into
# play and out (see HeapHunt.cpp), JOBS at a time (default 1), each under
# glibc's heap checks unless HW_HUNT_PLAIN=1, with Mesa's rasterizer threads
# on, in a folder of its own, kept when the run fails, with the backtrace of
# every thread from its core.
#   HW_HUNT_PROGRAM  the game to run (default: the optimised build in
#                    build-release, built first)
#   HW_HUNT_WRAPPER  a command the game runs under ("valgrind ...")
#   HW_HUNT_DRIVER   a built hw_heap_hunt (default: built in the test tree)
set -euo pipefail
runs=${1:?usage: tests/soak/hunt.sh RUNS [JOBS]}
jobs=${2:-1}
root=$(cd -P "$(dirname "$0")/../.." && pwd)
# A command's output shown only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1) || { printf '%s\n' "$output" >&2; return 1; }
}

driver=${HW_HUNT_DRIVER:-}
if [ -z "$driver" ]; then
  source "$root/tests/tree.sh"
  (cd -P "$root" && configure_test_tree && quietly cmake --build "$build" --target hw_heap_hunt)
  driver="$root/$build/tests/soak/hw_heap_hunt"
fi
driver=$(realpath "$driver")
program=${HW_HUNT_PROGRAM:-}
if [ -z "$program" ]; then
  (cd -P "$root" && quietly cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    quietly cmake --build build-release --target HiveWatcher)
  program="$root/build-release/HiveWatcher"
fi
program=$(realpath "$program")

unset LP_NUM_THREADS
export SDL_AUDIODRIVER=dummy
checks=(LD_PRELOAD=libc_malloc_debug.so.0 GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.perturb=165)
[ "${HW_HUNT_PLAIN:-}" = 1 ] && checks=()

# A relative core pattern puts the core in the crashing program's working
# folder, which the game makes its own folder: each run runs a copy of the
# game in the run's folder, beside links to what lies beside the game.
ulimit -c unlimited 2>/dev/null || echo "hunt: cores are limited to $(ulimit -c) blocks here"
pattern=$(cat /proc/sys/kernel/core_pattern)
case $pattern in
  '|'*) echo "hunt: cores go to a handler ($pattern), not into the runs' folders" ;;
  /*) echo "hunt: cores go to $(dirname "$pattern") ($pattern), not into the runs' folders" ;;
esac

# One run, in the background in a session of its own, so an interrupt of
# the hunt reaches the driver alone, which then stops what it started.
declare -A number_of=() folder_of=() load_of=() start_of=()
start_run() {
  local n=$1 folder load
  folder=$(mktemp -d -t hw-hunt-XXXXXX)
  cp "$program" "$folder/"
  for beside in Data HiveWatcherMessageBox; do
    if [ -e "$(dirname "$program")/$beside" ]; then
      ln -s "$(dirname "$program")/$beside" "$folder/$beside"
    fi
  done
  read -r load _ </proc/loadavg
  (cd "$folder" && exec env "${checks[@]}" HW_HUNT_PROGRAM="$folder/$(basename "$program")" \
    setsid "$driver" --gtest_brief=1 >hunt.log 2>&1) &
  number_of[$!]=$n folder_of[$!]=$folder load_of[$!]=$load start_of[$!]=${EPOCHREALTIME/./}
  loads+=("$load")
}

runs_done=0 aborts=0 reports=0 failed=0 loads=()
# Waits for the next run to end and tells how it went.
finish_run() {
  local pid status=0 folder tenths what core
  wait -n -p pid || status=$?
  folder=${folder_of[$pid]}
  tenths=$(((${EPOCHREALTIME/./} - ${start_of[$pid]}) / 100000))
  what=$(sed -n 's/^heap-hunt: \(.* s of play\)$/\1/p' "$folder/hunt.log")
  echo "run ${number_of[$pid]} ($((tenths / 10)).$((tenths % 10)) s, load ${load_of[$pid]}):" \
    "${what:-the driver ended with $status}"
  runs_done=$((runs_done + 1))
  if ((status & 1)); then aborts=$((aborts + 1)); fi
  if ((status & 2)); then reports=$((reports + 1)); fi
  if ((status == 0)); then
    rm -rf "$folder"
  else
    failed=$((failed + 1))
    echo "  kept $folder; its hunt.log:"
    grep -v '^\[==========\]\|^\[  PASSED  \]' "$folder/hunt.log" | sed 's/^/  /'
    for core in "$folder"/core* "$folder"/vgcore.*; do
      [ -f "$core" ] || continue
      gdb -batch -nx -ex 'thread apply all bt' "$folder/$(basename "$program")" "$core" >"$folder/backtrace.txt" 2>&1 || true
      echo "  backtrace of $core (whole in $folder/backtrace.txt):"
      sed -n '/^Program terminated/p; /^Thread /,$p' "$folder/backtrace.txt" | grep '^[PT#]' | sed 's/^/    /'
    done
  fi
  unset "number_of[$pid]" "folder_of[$pid]" "load_of[$pid]" "start_of[$pid]"
}

stop() {
  for pid in "${!folder_of[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  while ((${#folder_of[@]} > 0)); do finish_run; done
  echo "hunt: stopped"
  exit 130
}
trap stop INT TERM

for ((n = 1; n <= runs; n++)); do
  ((${#folder_of[@]} >= jobs)) && finish_run
  start_run "$n"
done
while ((${#folder_of[@]} > 0)); do finish_run; done

range=$(printf '%s\n' "${loads[@]}" | sort -g | sed -n '1p;$p' | paste -sd' ')
echo "hunt: $runs_done runs, $aborts aborts, $reports reports, load ${range% *}..${range#* }"
((failed == 0))
