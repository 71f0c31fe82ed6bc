#!/usr/bin/env bash
# Installs the Debian packages of one purpose. Quick when all are there.
#   scripts/deps.sh game    what building and running the game needs
#   scripts/deps.sh tests   that, and what the tests add
# The lists are scripts/packages/*.txt. Run as root, it installs what is
# missing; run as a user, through sudo (asked once), and when that cannot be
# done it names the packages and stops without installing anything. While
# another install or update is running, it says so and waits for it to end,
# and says so too while apt waits for one that started after. When apt
# cannot install them, it says why and what to do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# dpkg's database, as for dpkg.
admin=${DPKG_ADMINDIR:-/var/lib/dpkg}

case "${1:-}" in
  game) lists=(build run) ;;
  tests) lists=(build run tests) ;;
  *)
    echo "usage: scripts/deps.sh game|tests" >&2
    exit 2
    ;;
esac

wanted=()
for list in "${lists[@]}"; do
  while read -r p _; do
    [[ -z "$p" || "$p" == \#* ]] && continue
    wanted+=("$p")
  done <"$root/scripts/packages/$list.txt"
done
# One query for all (it fails when one is unknown to the machine), answered
# for each instance dpkg knows: a package of several architectures has a
# line for each. A package is there when dpkg has it configured for this
# machine's architecture or for all: its status ("selection flag state")
# has the flag "ok" and the state "installed", or "triggers-pending" or
# "triggers-awaited" (a run broke off before its triggers ran: the package
# is usable, and apt asked for it changes nothing). So whether it is
# selected for install or held by the owner (a held one must not be handed
# to apt, which refuses to touch it); one removed with its configuration
# left reads "deinstall ok config-files". One held and not installed, or
# with only its configuration left, apt refuses to install: that would
# change what is held.
arch=$(dpkg --print-architecture)
# Sets missing and held.
query() {
  local p a status want flag state
  local -A installed=()
  held=()
  while IFS=$'\t' read -r p a status; do
    read -r want flag state <<<"$status"
    [[ "$a" == "$arch" || "$a" == all ]] || continue
    [ "$flag" = ok ] || continue
    case "$state" in
      installed | triggers-pending | triggers-awaited) installed[$p]=1 ;;
      not-installed | config-files) if [ "$want" = hold ]; then held+=("$p"); fi ;;
    esac
  done < <(dpkg-query -W -f='${Package}\t${Architecture}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
  missing=()
  for p in "${wanted[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
}
query
[ ${#missing[@]} -ne 0 ] || exit 0

# The locks that apt and dpkg hold while they work, by kind: dpkg's
# lock-frontend, held through an install (and by dpkg run by hand); the
# package lists' lock, held through an update; the download folder's, held
# while packages are fetched (a desktop's updater fetches them on its own).
# Each is a POSIX (fcntl) lock, which the kernel drops when its holder ends.
# /proc/locks names the file by its file system's device, the one the mount
# table shows, and its inode, and the holder by its process id (0 when it
# is out of sight, in another PID namespace; newer kernels leave such a
# lock out of the list, and then apt's own wait is all there is). stat
# shows a device of its own for a file on a btrfs subvolume or on an
# overlay over other file systems, so both devices are looked for. Worked
# out once, here: the waits below read /proc/locks every second.
declare -A locks=()
# watch_lock KIND FILE
watch_lock() {
  local id major minor inode
  id=$(stat -L -c '%Hd %Ld %i' "$2" 2>/dev/null) || return 0
  read -r major minor inode <<<"$id"
  printf -v id '%02x:%02x:%s' "$major" "$minor" "$inode"
  locks[$id]=$1
  IFS=': ' read -r major minor _ < <(findmnt -n -o MAJ:MIN -T "$2" 2>/dev/null) || return 0
  printf -v id '%02x:%02x:%s' "$major" "$minor" "$inode"
  locks[$id]=$1
}
if [ -r /proc/locks ]; then
  apt_lists=/var/lib/apt/lists/
  apt_archives=/var/cache/apt/archives/
  eval "$(apt-config shell apt_lists Dir::State::lists/d apt_archives Dir::Cache::archives/d 2>/dev/null)"
  watch_lock dpkg "$admin/lock-frontend"
  watch_lock lists "${apt_lists}lock"
  watch_lock archives "${apt_archives}lock"
fi
# Sets holder to the process holding a lock of KIND (of any kind when none
# is named), or to nothing when none is held.
find_holder() {
  local class pid file kind
  holder=
  [ ${#locks[@]} -ne 0 ] || return 0
  while read -r _ class _ _ pid file _; do
    kind=${locks[$file]:-}
    if [ "$class" = POSIX ] && [ -n "$kind" ] && [ "${1:-$kind}" = "$kind" ]; then
      holder=$pid
      return
    fi
  done </proc/locks
}
# Says that another run holds a lock, by name where it can be seen, and
# that WHO waits for it.
say_waiting() {
  local program=
  [ "$holder" -eq 0 ] || read -r program 2>/dev/null <"/proc/$holder/comm" || true
  echo "Another install or update is running${program:+ ($program, process $holder)}; $1 for it to end (Ctrl-C stops waiting: then run this again once it has ended)."
}
# Another install or update (the automatic one a desktop starts soon after
# boot, say) is running: apt installs nothing until it ends, and dpkg's
# journal is that run's, not one that broke off. The player who started the
# game wants it once the other run ends, so this waits rather than stops,
# and then looks again at what that run left.
find_holder
if [ -n "$holder" ]; then
  said=
  while [ -n "$holder" ]; do
    [ "$holder" = "$said" ] || say_waiting waiting
    said=$holder
    sleep 1
    find_holder
  done
  echo "It has ended."
  query
  [ ${#missing[@]} -ne 0 ] || exit 0
fi

# Whether process PID is seen to be another's than this script's: out of
# sight in another PID namespace (0), or with a line of parents that does
# not lead here. One that cannot be read (gone, or hidden from this user by
# /proc's hidepid) is not taken for another's.
foreign() {
  local pid=$1 stat
  while [ "$pid" -gt 1 ]; do
    [ "$pid" -ne $$ ] || return 1
    read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
    # The fields after the program's name, which may hold spaces.
    read -r _ pid _ <<<"${stat##*) }"
  done
}
# apt, told to, waits for a run that takes dpkg's lock after the wait above,
# and very quiet it says nothing of it: this says it, for as long as apt
# runs. Ended by TERM, at once: the sleep is waited for as a job, so that
# the trap runs without waiting for it to end.
watch_apt() {
  local seen='' waiting=''
  trap 'kill $! 2>/dev/null; exit 0' TERM
  while :; do
    sleep 1 &
    wait $!
    find_holder dpkg
    [ "$holder" != "$seen" ] || continue
    seen=$holder
    if [ -n "$holder" ] && foreign "$holder"; then
      say_waiting "apt is waiting"
      waiting=1
    elif [ -n "$waiting" ]; then
      echo "It has ended; apt goes on."
      waiting=
    fi
  done
}
# run_apt COMMAND...: runs COMMAND, the install, with the watch above.
run_apt() {
  local status=0
  watch_apt &
  watcher=$!
  trap 'kill "$watcher" 2>/dev/null' EXIT
  "$@" || status=$?
  kill "$watcher"
  wait "$watcher" || true
  trap - EXIT
  return "$status"
}

# COMMAND run as root through su, in a login shell: root's own PATH, with
# the sbin folders dpkg needs (su alone keeps the user's).
su_form() {
  echo "su - -c '$1'"
}
# COMMAND as whoever runs this can run it as root. sudo may refuse the user
# (not every user may use it): su is named beside it.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    echo "$1"
  elif command -v sudo >/dev/null; then
    echo "sudo $1, or where sudo refuses you: $(su_form "$1")"
  else
    su_form "$1"
  fi
}
# stop LINE...: names the missing packages, says why they cannot be
# installed and what to do, and ends.
stop() {
  echo "These Debian packages are missing: ${missing[*]}" >&2
  printf '%s\n' "$@" >&2
  exit 1
}
# What the user can run instead: no more than the script installs.
by_hand() {
  echo "apt-get install --no-install-recommends ${missing[*]}"
}
# Stops where apt would refuse, saying what to run first. A run of dpkg
# leaves its journal, files named by a number, in the updates folder of
# dpkg's database while it works, and after it only when it broke off (the
# lock, free, says it is not working); apt installs nothing until that run
# is finished.
refusals() {
  local f
  find_holder dpkg
  if [ -z "$holder" ]; then
    for f in "$admin"/updates/*; do
      if [[ "${f##*/}" =~ ^[0-9]+$ ]]; then
        stop "dpkg was interrupted, and apt installs nothing until its run is finished." \
          "Finish it ($(as_root 'dpkg --configure -a')), then run this again."
      fi
    done
  fi
  if [ ${#held[@]} -ne 0 ]; then
    stop "apt will not install what is held: ${held[*]}" \
      "Lift the hold ($(as_root "apt-mark unhold ${held[*]}")), then run this again."
  fi
}
# Sets needed_held to the held packages among those that a dry run's
# lines of unmet dependencies, DRY, name: " PACKAGE : Depends: NEEDED (...)
# but ...", each further one on a line of its own.
held_needed() {
  local line p status unmet=
  local re='^ +([^ ]+ : )?([A-Za-z-]+: )?([^ :]+)'
  local -A named=() found=()
  while IFS= read -r line; do
    if [ -n "$unmet" ] && [[ "$line" =~ $re ]]; then
      named[${BASH_REMATCH[3]}]=1
    fi
    [[ "$line" != *"unmet dependencies:" ]] || unmet=1
  done <<<"$1"
  if [ ${#named[@]} -ne 0 ]; then
    while IFS=$'\t' read -r p status; do
      [ "${status%% *}" != hold ] || found[$p]=1
    done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${!named[@]}" 2>/dev/null || true)
  fi
  needed_held=("${!found[@]}")
}
# apt has failed, run through PREFIX (sudo, or nothing): its own messages
# say why. It may have installed ours and failed on another package, so
# this looks again at what is missing. Told to be very quiet, apt says
# nothing of a package it cannot work out how to install (the dependency
# it cannot meet): a dry run, which any user may make, says it then, and
# names what is held in the way.
apt_failed() {
  local dry
  needed_held=()
  query
  if [ ${#missing[@]} -eq 0 ]; then
    echo "apt failed on other packages (its messages above say which); every package this needs is installed." >&2
    return
  fi
  refusals
  if ! dry=$(apt-get install -s -q --no-install-recommends "${missing[@]}" 2>&1); then
    echo "$dry" >&2
    held_needed "$dry"
  fi
  echo "apt could not install them; its messages above say why." >&2
  if [ ${#needed_held[@]} -ne 0 ]; then
    echo "They need what is held: ${needed_held[*]}. Lift the hold first ($(as_root "apt-mark unhold ${needed_held[*]}"))." >&2
  fi
  echo "When that is put right, run this again, or install them with: $1$(by_hand)" >&2
  exit 1
}

refusals
install="apt-get update -qq || true; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=-1 --no-install-recommends"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  run_apt sh -c "$install \"\$@\"" sh "${missing[@]}" || apt_failed ""
  exit 0
fi
if ! command -v sudo >/dev/null; then
  stop "Install them as root (for example: $(su_form "$(by_hand)")), then run this again."
fi
echo "Hive Watcher needs these Debian packages, which are missing: ${missing[*]}"
echo "Installing them with sudo (it may ask for your password)."
status=0
run_apt sudo sh -c "$install \"\$@\"" sh "${missing[@]}" || status=$?
# sudo ends with 1 when it runs nothing (refused, or no password given);
# apt-get ends with 100 when it fails.
if [ "$status" -eq 1 ]; then
  echo "sudo could not install them." >&2
  echo "Install them as root (for example: $(su_form "$(by_hand)")), then run this again." >&2
  exit 1
fi
[ "$status" -eq 0 ] || apt_failed "sudo "
