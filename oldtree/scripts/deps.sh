#!/usr/bin/env bash
# Installs the Debian packages of one purpose. Quick when all are there.
#   scripts/deps.sh game    what building and running the game needs
#   scripts/deps.sh tests   that, and what the tests add
# The lists are scripts/packages/*.txt. Run as root, it installs what is
# missing; run as a user, through sudo (asked once), and when that cannot be
# done it names the packages and stops without installing anything. While
# another install or update is running, it waits for it to end. When apt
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

# The process holding dpkg's lock, or nothing when it is free. dpkg and apt
# hold lock-frontend in dpkg's database with a POSIX (fcntl) lock while they
# work, and the kernel drops it when they end. /proc/locks names the file
# by its device and inode, and the holder by its process id (0 when it is
# out of sight, in another PID namespace).
lock_holder() {
  local id major minor inode class pid file
  [ -r /proc/locks ] && id=$(stat -L -c '%Hd %Ld %i' "$admin/lock-frontend" 2>/dev/null) || return 0
  read -r major minor inode <<<"$id"
  printf -v id '%02x:%02x:%s' "$major" "$minor" "$inode"
  while read -r _ class _ _ pid file _; do
    if [ "$class" = POSIX ] && [ "$file" = "$id" ]; then
      echo "$pid"
      return
    fi
  done </proc/locks
}
# Another install or update (the automatic one a desktop starts soon after
# boot, say) is running: apt installs nothing until it ends, and dpkg's
# journal is that run's, not one that broke off. The player who started the
# game wants it once the other run ends, so this waits rather than stops,
# and then looks again at what that run left.
holder=$(lock_holder)
if [ -n "$holder" ]; then
  program=
  [ "$holder" -eq 0 ] || read -r program 2>/dev/null <"/proc/$holder/comm" || true
  echo "Another install or update is running${program:+ ($program, process $holder)}; waiting for it to end (Ctrl-C stops waiting: then run this again once it has ended)."
  while [ -n "$(lock_holder)" ]; do
    sleep 1
  done
  echo "It has ended."
  query
  [ ${#missing[@]} -ne 0 ] || exit 0
fi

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
by_hand="apt-get install --no-install-recommends ${missing[*]}"
# apt has failed: its own messages say why. Told to be very quiet, it says
# nothing of a package it cannot work out how to install (the dependency it
# cannot meet): a dry run, which any user may make, says it then.
apt_failed() {
  local dry
  dry=$(apt-get install -s -q --no-install-recommends "${missing[@]}" 2>&1) || echo "$dry" >&2
  echo "apt could not install them; its messages above say why." >&2
  echo "When that is put right, run this again, or install them with: $1" >&2
  exit 1
}

# A run of dpkg leaves its journal, files named by a number, in the updates
# folder of dpkg's database while it works, and after it only when it broke
# off (the lock, free, says it is not working); apt installs nothing until
# that run is finished.
for f in "$admin"/updates/*; do
  if [[ "${f##*/}" =~ ^[0-9]+$ ]]; then
    stop "dpkg was interrupted, and apt installs nothing until its run is finished." \
      "Finish it ($(as_root 'dpkg --configure -a')), then run this again."
  fi
done
if [ ${#held[@]} -ne 0 ]; then
  stop "apt will not install what is held: ${held[*]}" \
    "Lift the hold ($(as_root "apt-mark unhold ${held[*]}")), then run this again."
fi

# Another run that takes the lock after the wait above is waited for by apt.
install="apt-get update -qq || true; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=-1 --no-install-recommends"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  sh -c "$install \"\$@\"" sh "${missing[@]}" || apt_failed "$by_hand"
  exit 0
fi
if ! command -v sudo >/dev/null; then
  stop "Install them as root (for example: $(su_form "$by_hand")), then run this again."
fi
echo "Hive Watcher needs these Debian packages, which are missing: ${missing[*]}"
echo "Installing them with sudo (it may ask for your password)."
status=0
sudo sh -c "$install \"\$@\"" sh "${missing[@]}" || status=$?
# sudo ends with 1 when it runs nothing (refused, or no password given);
# apt-get ends with 100 when it fails.
if [ "$status" -eq 1 ]; then
  echo "sudo could not install them." >&2
  echo "Install them as root (for example: $(su_form "$by_hand")), then run this again." >&2
  exit 1
fi
[ "$status" -eq 0 ] || apt_failed "sudo $by_hand"
