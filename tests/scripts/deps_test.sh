#!/usr/bin/env bash
# scripts/deps.sh against a machine where the package queries answer as the
# case says: which packages each purpose asks for, and how they are
# installed as root, as a user through sudo, and as a user who cannot; and
# what it says when apt cannot install them.
#   tests/scripts/deps_test.sh PROJECT_DIR
project=${1:?usage: deps_test.sh PROJECT_DIR}
source "$(dirname "$0")/cases.sh"

# A copy of the script and its lists.
mkdir -p "$work/tree/scripts"
cp -r "$project/scripts/deps.sh" "$project/scripts/packages" "$work/tree/scripts/"

# Only these programs are on the path, so that sudo is there only when a
# case puts it there.
tools="$work/tools"
mkdir -p "$tools"
for t in bash sh grep cat dirname; do
  ln -s "$(command -v "$t")" "$tools/$t"
done
# dpkg-query answers from the list in $INSTALLED: an instance of a package
# a line, "name" for this machine's architecture (amd64, as dpkg says) or
# "name:arch" for another or for all, with its status after a tab when it
# is not "install ok installed". apt-get and sudo record their calls in
# $CALLS; id answers $USER_ID. dpkg's database is $DPKG_ADMINDIR: a file
# named by a number in its updates folder is the journal of a dpkg run that
# broke off.
cat >"$tools/dpkg" <<'SH'
#!/bin/sh
# --print-architecture
echo amd64
SH
cat >"$tools/dpkg-query" <<'SH'
#!/bin/bash
# -W -f=FORMAT PACKAGE...: a line for each instance of each package dpkg
# knows, with the fields of FORMAT filled in.
format=${2#-f=}
shift 2
status=0
for p; do
  found=
  while IFS=$'\t' read -r name st; do
    [ "${name%%:*}" = "$p" ] || continue
    arch=amd64
    [[ "$name" == *:* ]] && arch=${name#*:}
    line=${format//'${Package}'/$p}
    line=${line//'${Architecture}'/$arch}
    printf '%b' "${line//'${Status}'/${st:-install ok installed}}"
    found=1
  done <"$INSTALLED"
  if [ -z "$found" ]; then
    echo "dpkg-query: no packages found matching $p" >&2
    status=1
  fi
done
exit $status
SH
# apt-get refuses an install as the real one does, with its message and
# exit code: while a dpkg run is unfinished, when a package asked for is
# held and not installed, and with APT_FAILS set (no network, say).
cat >"$tools/apt-get" <<'SH'
#!/bin/bash
if [ "$1" = install ]; then
  for f in "$DPKG_ADMINDIR"/updates/*; do
    if [[ "${f##*/}" =~ ^[0-9]+$ ]]; then
      echo "E: dpkg was interrupted, you must manually run 'sudo dpkg --configure -a' to correct the problem." >&2
      exit 100
    fi
  done
  for p; do
    if grep -q "^$p"$'\t'"hold ok \(not-installed\|config-files\)$" "$INSTALLED"; then
      echo "E: Held packages were changed and -y was used without --allow-change-held-packages." >&2
      exit 100
    fi
  done
  if [ -n "$APT_FAILS" ]; then
    echo "E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?" >&2
    exit 100
  fi
fi
echo "apt-get $*" >>"$CALLS"
SH
cat >"$tools/id" <<'SH'
#!/bin/sh
echo "$USER_ID"
SH
cat >"$work/sudo" <<'SH'
#!/bin/sh
echo "sudo" >>"$CALLS"
if [ -n "${SUDO_REFUSES:-}" ]; then
  echo "Sorry, user ann may not run sudo on this machine." >&2
  exit 1
fi
exec "$@"
SH
chmod +x "$tools"/* "$work/sudo"

# The packages of the lists, in order.
packages() {
  for list; do
    grep -v '^[[:space:]]*\(#\|$\)' "$project/scripts/packages/$list.txt"
  done
}

# run PURPOSE: runs the script with INSTALLED, USER_ID and the extra
# programs (sudo) in EXTRA; sets status, out, err and calls.
run() {
  : >"$work/calls"
  local path="$tools"
  for e in $EXTRA; do
    mkdir -p "$work/extra-$e" && ln -sf "$work/$e" "$work/extra-$e/$e"
    path="$work/extra-$e:$path"
  done
  PATH="$path" CALLS="$work/calls" bash "$work/tree/scripts/deps.sh" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  calls=$(cat "$work/calls")
}

# The packages the one apt-get install call asked for, one a line.
installed_by_call() {
  grep '^apt-get install' "$work/calls" | sed 's/^apt-get install -y -qq --no-install-recommends //' | tr ' ' '\n'
}

export INSTALLED="$work/installed" DPKG_ADMINDIR="$work/dpkg" APT_FAILS=
: >"$INSTALLED"
mkdir -p "$DPKG_ADMINDIR/updates"

case_name="each package is named once, in one list"
dupes=$(packages build run tests | sort | uniq -d)
[ -z "$dupes" ] || fail "named twice: $dupes"

case_name="the game's packages as root"
USER_ID=0 EXTRA="" run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "$(packages build run)" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"
# Packages the game needs that others only recommend.
for p in xdg-utils ca-certificates; do
  grep -qx "$p" <(installed_by_call) || fail "$p not asked for"
done
for t in $(packages tests); do
  grep -qx "$t" <(installed_by_call) && fail "a test tool asked for: $t"
done
grep -q '^sudo' <<<"$calls" && fail "sudo used as root"

case_name="the tests' packages as root"
USER_ID=0 EXTRA="" run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "$(packages build run tests)" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="a user with sudo: asked once, with a line saying why"
USER_ID=1000 EXTRA="sudo" run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(grep -c '^sudo' <<<"$calls")" -eq 1 ] || fail "sudo calls: $calls"
grep -q "Installing them with sudo" <<<"$out" || fail "no line saying why: $out"
[ "$(installed_by_call)" = "$(packages build run)" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="a user without sudo: the packages named, nothing installed"
USER_ID=1000 EXTRA="" run game
[ "$status" -ne 0 ] || fail "exit 0"
[ -z "$calls" ] || fail "installed: $calls"
grep -q "These Debian packages are missing: .*xdg-utils" <<<"$err" || fail "packages not named: $err"
grep -q "su -c 'apt-get install" <<<"$err" || fail "no way to install them: $err"

case_name="a user whom sudo refuses: the packages named, nothing installed"
USER_ID=1000 EXTRA="sudo" SUDO_REFUSES=1 run game
[ "$status" -ne 0 ] || fail "exit 0"
grep -q '^apt-get' <<<"$calls" && fail "installed: $calls"
grep -q "su -c 'apt-get install .*xdg-utils" <<<"$err" || fail "no way to install them: $err"

case_name="only what is missing is asked for"
packages build run | grep -v '^xdg-utils$' >"$INSTALLED"
USER_ID=0 EXTRA="" run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "xdg-utils" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="nothing from npm: the game's packages bring the flags"
packages build run tests | grep -qx 'npm\|nodejs' && fail "npm or nodejs asked for"
packages build | grep -qx iso-flags-svg || fail "iso-flags-svg not among the build's packages"

# dpkg's status of a package the owner holds, and of ones that are not there
# though dpkg remembers them: removed with the configuration left, or
# unpacked by an install that broke off (held or not: apt sets up a held
# one that is unpacked, since that changes no version).
case_name="a held package is there; a removed or half-installed one is missing"
packages build run tests | sed 's/$/\thold ok installed/' >"$INSTALLED"
sed -i 's/^libsdl2-dev\t.*/libsdl2-dev\tdeinstall ok config-files/; s/^xdg-utils\t.*/xdg-utils\tinstall ok unpacked/' "$INSTALLED"
sed -i 's/^libx11-dev\t.*/libx11-dev\thold ok unpacked/' "$INSTALLED"
USER_ID=0 EXTRA="" run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call | sort | tr '\n' ' ')" = "libsdl2-dev libx11-dev xdg-utils " ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

# A run of dpkg that broke off before the triggers ran leaves the package
# configured and usable: apt, asked for it, changes nothing.
for state in triggers-pending triggers-awaited; do
  case_name="a package $state is there: neither sudo nor apt is run"
  packages build run tests | sed "s/^libsdl2-dev\$/libsdl2-dev\tinstall ok $state/" >"$INSTALLED"
  grep -q "install ok $state\$" "$INSTALLED" || fail "no package $state"
  USER_ID=1000 EXTRA="sudo" run game
  [ "$status" -eq 0 ] || fail "exit $status: $err"
  [ -z "$calls" ] || fail "called: $calls"
done

# dpkg answers for each architecture a package is known for.
case_name="only this machine's architecture, or all, counts"
packages build run tests >"$INSTALLED"
sed -i 's/^libsdl2-dev$/libsdl2-dev\tdeinstall ok config-files/; s/^xdg-utils$/xdg-utils:all/' "$INSTALLED"
printf 'libsdl2-dev:i386\nlibcurl4-openssl-dev:i386\tdeinstall ok config-files\n' >>"$INSTALLED"
USER_ID=0 EXTRA="" run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "libsdl2-dev" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="every package held: neither sudo nor apt is run"
packages build run tests | sed 's/$/\thold ok installed/' >"$INSTALLED"
USER_ID=1000 EXTRA="sudo" run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ -z "$calls" ] || fail "called: $calls"

case_name="everything there: nothing asked, for a user without sudo either"
packages build run tests >"$INSTALLED"
USER_ID=1000 EXTRA="" run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ -z "$calls" ] || fail "called: $calls"

# machine STATE: every package there but what STATE takes away, and apt
# refusing for STATE's cause.
machine() {
  packages build run tests >"$INSTALLED"
  rm -f "$DPKG_ADMINDIR"/updates/*
  APT_FAILS=
  case $1 in
    # dpkg killed while it set up xdg-utils: its journal is left.
    interrupted)
      sed -i 's/^xdg-utils$/xdg-utils\tinstall ok half-configured/' "$INSTALLED"
      printf 'Package: xdg-utils\nStatus: install ok half-configured\n' >"$DPKG_ADMINDIR/updates/0004"
      : >"$DPKG_ADMINDIR/updates/tmp.i"
      ;;
    # Two held and not installed; ca-certificates missing and not held.
    held)
      sed -i 's/^libsdl2-dev$/libsdl2-dev\thold ok not-installed/; s/^xdg-utils$/xdg-utils\thold ok config-files/' "$INSTALLED"
      sed -i 's/^ca-certificates$/ca-certificates\tdeinstall ok config-files/' "$INSTALLED"
      ;;
    failing)
      sed -i 's/^xdg-utils$/xdg-utils\tdeinstall ok config-files/' "$INSTALLED"
      APT_FAILS=1
      ;;
    # dpkg's temporary file alone, which is no journal: apt installs.
    temporary-file)
      sed -i 's/^xdg-utils$/xdg-utils\tdeinstall ok config-files/' "$INSTALLED"
      : >"$DPKG_ADMINDIR/updates/tmp.i"
      ;;
  esac
}

# When apt cannot install the missing packages, the script says why and a
# command that mends it, as the one who ran it can run it as root (and says
# nothing that does not fit: no sudo for root, no blame on sudo when apt
# refused), and nothing is installed. A command that installs names
# --no-install-recommends, to install no more than the script would.
# STATE;WHO;the cause said;the command;what must not be said (a regex)
while IFS=';' read -r state who cause command never; do
  case_name="apt refuses ($state), run by $who"
  machine "$state"
  case $who in
    root) USER_ID=0 EXTRA="" run game ;;
    "a user with sudo") USER_ID=1000 EXTRA="sudo" run game ;;
    "a user without sudo") USER_ID=1000 EXTRA="" run game ;;
    "a user whom sudo refuses") USER_ID=1000 EXTRA="sudo" SUDO_REFUSES=1 run game ;;
  esac
  [ "$status" -ne 0 ] || fail "exit 0"
  grep -q '^apt-get install' <<<"$calls" && fail "installed: $calls"
  # The script's own words, not apt's.
  said=$(grep -v '^E: ' <<<"$err")
  grep -qF "$cause" <<<"$said" || fail "not said: $cause: $said"
  grep -qF "$command" <<<"$said" || fail "no $command: $said"
  grep -qE "$never|apt-get install [^-]" <<<"$said" && fail "said: $(grep -E "$never|apt-get install [^-]" <<<"$said")"
done <<'CASES'
interrupted;root;dpkg was interrupted;dpkg --configure -a;sudo|su -c|apt-get install
interrupted;a user with sudo;dpkg was interrupted;sudo dpkg --configure -a;sudo could not|su -c|apt-get install
interrupted;a user without sudo;dpkg was interrupted;su -c 'dpkg --configure -a';sudo|apt-get install
held;root;held: libsdl2-dev xdg-utils;apt-mark unhold libsdl2-dev xdg-utils;sudo|su -c|apt-get install|held: .*ca-cert|unhold.*ca-cert
held;a user with sudo;held: libsdl2-dev xdg-utils;sudo apt-mark unhold libsdl2-dev xdg-utils;sudo could not|su -c|apt-get install|held: .*ca-cert|unhold.*ca-cert
held;a user without sudo;held: libsdl2-dev xdg-utils;su -c 'apt-mark unhold libsdl2-dev xdg-utils';sudo|apt-get install|held: .*ca-cert|unhold.*ca-cert
failing;root;apt could not install them;apt-get install --no-install-recommends xdg-utils;sudo|su -c
failing;a user with sudo;apt could not install them;sudo apt-get install --no-install-recommends xdg-utils;sudo could not|su -c
failing;a user without sudo;missing: xdg-utils;su -c 'apt-get install --no-install-recommends xdg-utils';sudo|apt could not
failing;a user whom sudo refuses;sudo could not install them;su -c 'apt-get install --no-install-recommends xdg-utils';apt could not
CASES

case_name="dpkg's temporary file is no run broken off"
machine temporary-file
USER_ID=0 EXTRA="" run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "xdg-utils" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="no purpose named"
USER_ID=0 EXTRA="" run
[ "$status" -eq 2 ] || fail "exit $status"
grep -q "usage: scripts/deps.sh game|tests" <<<"$err" || fail "no usage line: $err"

finish
