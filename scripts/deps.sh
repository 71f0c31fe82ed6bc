#!/usr/bin/env bash
# Installs the Debian packages of one purpose, and the flag pictures the
# data generator renders. Quick when all are there.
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
    # A machine with a Node.js of its own has npm without Debian's package.
    [ "$p" = npm ] && command -v npm >/dev/null && continue
    wanted+=("$p")
  done <"$root/scripts/packages/$list.txt"
done
# One query for all (it fails when one is unknown to the machine).
declare -A installed=()
while IFS=$'\t' read -r p status; do
  [ "$status" = "install ok installed" ] && installed[${p%%:*}]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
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

# The country flags that the data generator renders: the npm package pinned
# in tools/datagen/flags/package-lock.json, installed beside it once per
# change of the lock file.
flags="$root/tools/datagen/flags"
if ! cmp -s "$flags/package-lock.json" "$flags/node_modules/.hw-installed-lock"; then
  echo "Installing the flag pictures (npm ci in $flags)"
  # One retry: a dropped connection to the registry should not fail a build.
  (cd "$flags" && { npm ci --no-audit --no-fund --no-update-notifier --ignore-scripts --loglevel=error ||
                    npm ci --no-audit --no-fund --no-update-notifier --ignore-scripts --loglevel=error; })
  cp "$flags/package-lock.json" "$flags/node_modules/.hw-installed-lock"
fi
