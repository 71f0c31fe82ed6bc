#!/usr/bin/env bash
# Installs the Debian packages of one purpose. Quick when all are there.
#   scripts/deps.sh game    what building and running the game needs
#   scripts/deps.sh tests   that, and what the tests add
# The lists are scripts/packages/*.txt. Run as root, it installs what is
# missing; run as a user, through sudo (asked once), and when that cannot be
# done it names the packages and stops without installing anything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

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
# left reads "deinstall ok config-files".
arch=$(dpkg --print-architecture)
declare -A installed=()
while IFS=$'\t' read -r p a status; do
  read -r _ flag state <<<"$status"
  [[ "$a" == "$arch" || "$a" == all ]] || continue
  [ "$flag" = ok ] || continue
  case "$state" in
    installed | triggers-pending | triggers-awaited) installed[$p]=1 ;;
  esac
done < <(dpkg-query -W -f='${Package}\t${Architecture}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
  install="apt-get update -qq || true; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends"
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    sh -c "$install \"\$@\"" sh "${missing[@]}"
  else
    how="Install them as root (for example: su -c 'apt-get install ${missing[*]}'), then run this again."
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "$how" >&2
      exit 1
    fi
    echo "Hive Watcher needs these Debian packages, which are missing: ${missing[*]}"
    echo "Installing them with sudo (it may ask for your password)."
    if ! sudo sh -c "$install \"\$@\"" sh "${missing[@]}"; then
      echo "sudo could not install them." >&2
      echo "$how" >&2
      exit 1
    fi
  fi
fi
