#!/usr/bin/env bash
# scripts/deps.sh against a machine where the package queries answer as the
# case says: which packages each purpose asks for, and how they are
# installed as root, as a user through sudo, and as a user who cannot; what
# it says when apt cannot install them, and that each su command it prints
# works as printed; and how it waits, and says so, while another install or
# update holds one of apt's and dpkg's locks.
#   tests/scripts/deps_test.sh PROJECT_DIR
project=${1:?usage: deps_test.sh PROJECT_DIR}
source "$(dirname "$0")/cases.sh"

# A copy of the script and its lists.
mkdir -p "$work/tree/scripts"
cp -r "$project/scripts/deps.sh" "$project/scripts/packages" "$work/tree/scripts/"

# Only these programs are on a user's path, so that sudo is there only when
# a case puts it there; root's path has the sbin folder too, where ldconfig
# is, which dpkg run by hand needs.
tools="$work/tools"
sbin="$work/sbin"
mkdir -p "$tools" "$sbin"
for t in bash sh grep cat dirname stat sleep findmnt apt-config; do
  ln -s "$(command -v "$t")" "$tools/$t"
done
printf '#!/bin/sh\n' >"$sbin/ldconfig"
# The locks are taken as dpkg and apt take them, by python3 (the program
# itself, which needs no path): lock.py FILE takes a POSIX lock on FILE and
# ends, or fails as apt does while another holds it; with "wait", it waits
# for it; with "hold", it says "held" and keeps it until it is stopped.
PYTHON=$(python3 -c 'import sys; print(sys.executable)')
LOCK="$work/lock.py"
cat >"$LOCK" <<'PY'
import fcntl, signal, sys
lock = open(sys.argv[1], "a")
mode = sys.argv[2] if len(sys.argv) > 2 else ""
try:
    fcntl.lockf(lock, fcntl.LOCK_EX | (0 if mode == "wait" else fcntl.LOCK_NB))
except BlockingIOError:
    sys.exit("E: Could not get lock " + sys.argv[1] + ". It is held by another process")
if mode == "hold":
    print("held", flush=True)
    signal.pause()
PY
# apt's folders, as its configuration (APT_CONFIG) names them to apt-config.
APT_DIR="$work/apt"
mkdir -p "$APT_DIR/lists" "$APT_DIR/archives"
: >"$APT_DIR/lists/lock"
: >"$APT_DIR/archives/lock"
printf 'Dir::State::lists "%s/lists/";\nDir::Cache::archives "%s/archives/";\n' "$APT_DIR" "$APT_DIR" >"$work/apt.conf"
# stat as on a btrfs subvolume or an overlay over other file systems: each
# file on a device of its own (0:99), not that of its file system, which the
# mount table and /proc/locks show.
cat >"$work/other-device-stat" <<SH
#!/bin/bash
args=("\${@//%Hd/0}")
args=("\${args[@]//%Ld/99}")
args=("\${args[@]//%d/99}")
exec $(command -v stat) "\${args[@]//%D/63}"
SH
# dpkg-query answers from the list in $INSTALLED: an instance of a package
# a line, "name" for this machine's architecture (amd64, as dpkg says) or
# "name:arch" for another or for all, with its status after a tab when it
# is not "install ok installed". apt-get, apt-mark, dpkg, sudo and su
# record their calls in $CALLS; id answers $USER_ID. dpkg's database is
# $DPKG_ADMINDIR: a file named by a number in its updates folder is the
# journal of a dpkg run, which holds lock-frontend there with a POSIX lock
# while it works.
cat >"$tools/dpkg" <<'SH'
#!/bin/bash
# --print-architecture, or --configure -a, which fails as the real one does
# without ldconfig on the path.
if [ "$1" = --print-architecture ]; then
  echo amd64
  exit
fi
if ! command -v ldconfig >/dev/null; then
  echo "dpkg: warning: 'ldconfig' not found in PATH or not executable" >&2
  echo "dpkg: error: 1 expected program not found in PATH or not executable" >&2
  exit 2
fi
echo "dpkg $*" >>"$CALLS"
SH
cat >"$tools/apt-mark" <<'SH'
#!/bin/sh
echo "apt-mark $*" >>"$CALLS"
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
# exit code: while another holds dpkg's lock (unless told to wait for it)
# or the download folder's, while a dpkg run is unfinished, when a package
# asked for is held and not installed, with APT_FAILS set (no network,
# say), and with UNMET set to the reason it cannot work out what to
# install (a package of another list that cannot be installed, or is held),
# which it says only when not told to be very quiet. With OTHERS_FAIL set,
# it installs the packages asked for and fails on another. A dry run (-s)
# takes no lock and installs nothing: it says what it would do, or why it
# cannot. An update fails while another holds the lists' lock; with GATE
# set, it first writes a line to GATE.in and waits for one on GATE.out.
# (It runs dpkg with a path of its own, which has the sbin folders.)
cat >"$tools/apt-get" <<'SH'
#!/bin/bash
if [ "$1" = update ]; then
  if [ -n "$GATE" ]; then
    echo updating >"$GATE.in"
    read -r _ <"$GATE.out"
  fi
  if ! "$PYTHON" "$LOCK" "$APT_DIR/lists/lock"; then
    echo "E: Unable to lock directory $APT_DIR/lists/" >&2
    exit 100
  fi
fi
if [ "$1" = install ]; then
  quiet=0
  wait=
  dry=
  for a; do
    case $a in
      -q) quiet=$((quiet + 1)) ;;
      -qq) quiet=$((quiet + 2)) ;;
      -s) dry=1 ;;
      DPkg::Lock::Timeout=-1) wait=wait ;;
    esac
  done
  if [ -n "$dry" ]; then
    echo "NOTE: This is only a simulation!"
    if [ -n "$UNMET" ]; then
      echo "The following packages have unmet dependencies:"
      echo " $UNMET"
      echo "E: Unable to correct problems, you have held broken packages." >&2
      exit 100
    fi
    exit 0
  fi
  "$PYTHON" "$LOCK" "$DPKG_ADMINDIR/lock-frontend" $wait || exit 100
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
  if ! "$PYTHON" "$LOCK" "$APT_DIR/archives/lock"; then
    echo "E: Unable to lock directory $APT_DIR/archives/" >&2
    exit 100
  fi
  if [ -n "$APT_FAILS" ]; then
    echo "E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?" >&2
    exit 100
  fi
  if [ -n "$UNMET" ]; then
    if [ "$quiet" -lt 2 ]; then
      echo "The following packages have unmet dependencies:"
      echo " $UNMET"
    fi
    echo "E: Unable to correct problems, you have held broken packages." >&2
    exit 100
  fi
  if [ -n "$OTHERS_FAIL" ]; then
    for p; do
      case $p in
        install | -* | *=*) ;;
        *) echo "$p" >>"$INSTALLED" ;;
      esac
    done
    echo "apt-get $*" >>"$CALLS"
    echo "dpkg: error processing package libc6-dev (--configure):" >&2
    echo "E: Sub-process /usr/bin/dpkg returned an error code (1)" >&2
    exit 100
  fi
fi
echo "apt-get $*" >>"$CALLS"
SH
cat >"$tools/id" <<'SH'
#!/bin/sh
echo "$USER_ID"
SH
# sudo runs the command as root with root's path, as Debian's does.
cat >"$work/sudo" <<SH
#!/bin/sh
echo "sudo" >>"\$CALLS"
if [ -n "\${SUDO_REFUSES:-}" ]; then
  echo "Sorry, user ann may not run sudo on this machine." >&2
  exit 1
fi
USER_ID=0 PATH="$sbin:$tools" exec "\$@"
SH
# su [-|-l|--login] -c COMMAND: COMMAND as root (su asks no password here),
# with root's path only in a login shell.
cat >"$tools/su" <<SH
#!/bin/bash
echo "su \$*" >>"\$CALLS"
login=
while [ \$# -gt 1 ]; do
  case \$1 in
    - | -l | --login) login=1 ;;
    -c) command=\$2; shift ;;
  esac
  shift
done
[ -z "\$login" ] || PATH="$sbin:$tools"
USER_ID=0 exec sh -c "\$command"
SH
chmod +x "$tools"/* "$sbin"/* "$work/sudo" "$work/other-device-stat"

# The packages of the lists, in order.
packages() {
  for list; do
    grep -v '^[[:space:]]*\(#\|$\)' "$project/scripts/packages/$list.txt"
  done
}

# A user's path, with the extra programs (sudo) in EXTRA; root's has sbin.
user_path() {
  local path="$tools" e
  [ "$USER_ID" -ne 0 ] || path="$sbin:$path"
  for e in $EXTRA; do
    mkdir -p "$work/extra-$e" && ln -sf "$work/$e" "$work/extra-$e/$e"
    path="$work/extra-$e:$path"
  done
  echo "$path"
}
# launch PURPOSE: starts the script in the background with INSTALLED,
# USER_ID and EXTRA, its output to OUT (a file by default) and to err; sets
# pid.
launch() {
  : >"$work/calls"
  PATH="$(user_path)" CALLS="$work/calls" bash "$work/tree/scripts/deps.sh" "$@" >"${OUT:-$work/out}" 2>"$work/err" &
  pid=$!
}
# ended: waits for the script; sets status, out, err and calls.
ended() {
  wait "$pid"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  calls=$(cat "$work/calls")
}
# run PURPOSE: runs the script to its end.
run() {
  launch "$@"
  ended
}
# as WHO: the one who runs the script next, and the su commands it prints.
as() {
  SUDO_REFUSES=
  case $1 in
    root) USER_ID=0 EXTRA="" ;;
    "a user with sudo") USER_ID=1000 EXTRA="sudo" ;;
    "a user without sudo") USER_ID=1000 EXTRA="" ;;
    "a user whom sudo refuses") USER_ID=1000 EXTRA="sudo" SUDO_REFUSES=1 ;;
  esac
}

# The packages the one apt-get install call asked for, one a line.
installed_by_call() {
  grep '^apt-get install' "$work/calls" | sed 's/^apt-get install .*--no-install-recommends //' | tr ' ' '\n'
}

# Every su command in TEXT, run as printed by the same user from a shell
# once what stopped apt is put right, must end well.
su_commands_work() {
  local command
  while read -r command; do
    APT_FAILS= UNMET= PATH="$(user_path)" CALLS="$work/su-calls" bash -c "$command" >"$work/su-out" 2>&1 ||
      fail "$command: $(cat "$work/su-out")"
  done < <(grep -o "\bsu [^']*'[^']*'" <<<"$1")
}

export INSTALLED="$work/installed" DPKG_ADMINDIR="$work/dpkg" APT_CONFIG="$work/apt.conf" APT_DIR LOCK PYTHON
export APT_FAILS= UNMET= OTHERS_FAIL= GATE= USER_ID=0 EXTRA= SUDO_REFUSES=
: >"$INSTALLED"
# dpkg's lock is there, and free, unless a case holds it.
mkdir -p "$DPKG_ADMINDIR/updates"
: >"$DPKG_ADMINDIR/lock-frontend"

case_name="each package is named once, in one list"
dupes=$(packages build run tests | sort | uniq -d)
[ -z "$dupes" ] || fail "named twice: $dupes"

case_name="the game's packages as root"
as root
run game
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
as root
run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "$(packages build run tests)" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="a user with sudo: asked once, with a line saying why"
as "a user with sudo"
run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(grep -c '^sudo' <<<"$calls")" -eq 1 ] || fail "sudo calls: $calls"
grep -q "Installing them with sudo" <<<"$out" || fail "no line saying why: $out"
[ "$(installed_by_call)" = "$(packages build run)" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="a user without sudo: the packages named, nothing installed"
as "a user without sudo"
run game
[ "$status" -ne 0 ] || fail "exit 0"
[ -z "$calls" ] || fail "installed: $calls"
grep -q "These Debian packages are missing: .*xdg-utils" <<<"$err" || fail "packages not named: $err"
grep -q "su - -c 'apt-get install" <<<"$err" || fail "no way to install them: $err"
su_commands_work "$err"

case_name="a user whom sudo refuses: the packages named, nothing installed"
as "a user whom sudo refuses"
run game
[ "$status" -ne 0 ] || fail "exit 0"
grep -q '^apt-get' <<<"$calls" && fail "installed: $calls"
grep -q "su - -c 'apt-get install .*xdg-utils" <<<"$err" || fail "no way to install them: $err"
su_commands_work "$err"

case_name="only what is missing is asked for"
packages build run | grep -v '^xdg-utils$' >"$INSTALLED"
as root
run game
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
as root
run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call | sort | tr '\n' ' ')" = "libsdl2-dev libx11-dev xdg-utils " ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

# A run of dpkg that broke off before the triggers ran leaves the package
# configured and usable: apt, asked for it, changes nothing.
for state in triggers-pending triggers-awaited; do
  case_name="a package $state is there: neither sudo nor apt is run"
  packages build run tests | sed "s/^libsdl2-dev\$/libsdl2-dev\tinstall ok $state/" >"$INSTALLED"
  grep -q "install ok $state\$" "$INSTALLED" || fail "no package $state"
  as "a user with sudo"
  run game
  [ "$status" -eq 0 ] || fail "exit $status: $err"
  [ -z "$calls" ] || fail "called: $calls"
done

# dpkg answers for each architecture a package is known for.
case_name="only this machine's architecture, or all, counts"
packages build run tests >"$INSTALLED"
sed -i 's/^libsdl2-dev$/libsdl2-dev\tdeinstall ok config-files/; s/^xdg-utils$/xdg-utils:all/' "$INSTALLED"
printf 'libsdl2-dev:i386\nlibcurl4-openssl-dev:i386\tdeinstall ok config-files\n' >>"$INSTALLED"
as root
run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "libsdl2-dev" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="every package held: neither sudo nor apt is run"
packages build run tests | sed 's/$/\thold ok installed/' >"$INSTALLED"
as "a user with sudo"
run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ -z "$calls" ] || fail "called: $calls"

case_name="everything there: nothing asked, for a user without sudo either"
packages build run tests >"$INSTALLED"
as "a user without sudo"
run tests
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ -z "$calls" ] || fail "called: $calls"

# machine STATE: every package there but what STATE takes away, and apt
# refusing for STATE's cause; sets reason to the line where apt says why,
# when it does.
machine() {
  packages build run tests >"$INSTALLED"
  rm -f "$DPKG_ADMINDIR"/updates/*
  APT_FAILS=
  UNMET=
  OTHERS_FAIL=
  reason=
  case $1 in
    missing)
      sed -i 's/^xdg-utils$/xdg-utils\tdeinstall ok config-files/' "$INSTALLED"
      ;;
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
      reason="E: Unable to fetch some archives"
      ;;
    # A package of no list of ours, which libsdl2-dev needs, cannot be
    # installed (it conflicts with another, say), or is held: apt cannot
    # work out what to install.
    unmet | held-need)
      sed -i 's/^libsdl2-dev$/libsdl2-dev\tdeinstall ok config-files/' "$INSTALLED"
      UNMET="libsdl2-dev : Depends: libasound2-dev but it is not going to be installed"
      reason=$UNMET
      [ "$1" = unmet ] || printf 'libasound2-dev\thold ok not-installed\n' >>"$INSTALLED"
      ;;
    # dpkg killed while it unpacked libc6-dev, and then finished by hand:
    # apt installs what it is asked for, and fails on libc6-dev.
    others-fail)
      sed -i 's/^xdg-utils$/xdg-utils\tdeinstall ok config-files/' "$INSTALLED"
      OTHERS_FAIL=1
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
# --no-install-recommends, to install no more than the script would. Each
# su command works as printed: a login shell, with root's path (su -c
# alone keeps the user's, without the sbin folders dpkg run by hand needs).
# Where apt says why, its words reach the user.
# STATE;WHO;the cause said;the command;what must not be said (a regex)
while IFS=';' read -r state who cause command never; do
  case_name="apt refuses ($state), run by $who"
  machine "$state"
  as "$who"
  run game
  [ "$status" -ne 0 ] || fail "exit 0"
  grep -q '^apt-get install' <<<"$calls" && fail "installed: $calls"
  # The script's own words, not apt's.
  said=$(grep -v '^E: ' <<<"$err")
  grep -qF "$cause" <<<"$said" || fail "not said: $cause: $said"
  grep -qF "$command" <<<"$said" || fail "no $command: $said"
  grep -qE "$never|apt-get install [^-]|\bsu -c" <<<"$said" &&
    fail "said: $(grep -E "$never|apt-get install [^-]|\bsu -c" <<<"$said")"
  su_commands_work "$said"
  if [ -n "$reason" ] && [[ "$who" == root || "$who" == "a user with sudo" ]]; then
    grep -qF "$reason" <<<"$out$err" || fail "apt's reason not shown: $out$err"
  fi
done <<'CASES'
interrupted;root;dpkg was interrupted;dpkg --configure -a;sudo|\bsu |apt-get install
interrupted;a user with sudo;dpkg was interrupted;sudo dpkg --configure -a;sudo could not|apt-get install
interrupted;a user whom sudo refuses;dpkg was interrupted;su - -c 'dpkg --configure -a';sudo could not|apt-get install
interrupted;a user without sudo;dpkg was interrupted;su - -c 'dpkg --configure -a';sudo|apt-get install
held;root;held: libsdl2-dev xdg-utils;apt-mark unhold libsdl2-dev xdg-utils;sudo|\bsu |apt-get install|held: .*ca-cert|unhold.*ca-cert
held;a user with sudo;held: libsdl2-dev xdg-utils;sudo apt-mark unhold libsdl2-dev xdg-utils;sudo could not|apt-get install|held: .*ca-cert|unhold.*ca-cert
held;a user whom sudo refuses;held: libsdl2-dev xdg-utils;su - -c 'apt-mark unhold libsdl2-dev xdg-utils';sudo could not|apt-get install|held: .*ca-cert|unhold.*ca-cert
held;a user without sudo;held: libsdl2-dev xdg-utils;su - -c 'apt-mark unhold libsdl2-dev xdg-utils';sudo|apt-get install|held: .*ca-cert|unhold.*ca-cert
failing;root;apt could not install them;apt-get install --no-install-recommends xdg-utils;sudo|\bsu 
failing;a user with sudo;apt could not install them;sudo apt-get install --no-install-recommends xdg-utils;sudo could not|\bsu 
failing;a user without sudo;missing: xdg-utils;su - -c 'apt-get install --no-install-recommends xdg-utils';sudo|apt could not
failing;a user whom sudo refuses;sudo could not install them;su - -c 'apt-get install --no-install-recommends xdg-utils';apt could not
unmet;root;apt could not install them;apt-get install --no-install-recommends libsdl2-dev;sudo|\bsu |unhold
unmet;a user with sudo;apt could not install them;sudo apt-get install --no-install-recommends libsdl2-dev;sudo could not|\bsu |unhold
held-need;root;need what is held: libasound2-dev;apt-mark unhold libasound2-dev;sudo|\bsu |held: .*libsdl2-dev
held-need;a user with sudo;need what is held: libasound2-dev;sudo apt-mark unhold libasound2-dev, or where sudo refuses you: su - -c 'apt-mark unhold libasound2-dev';sudo could not|held: .*libsdl2-dev
CASES

# apt, after it has installed ours, fails on another package: the script
# says so, and goes on.
for who in root "a user with sudo"; do
  case_name="apt fails on another package once ours are installed, run by $who"
  machine others-fail
  as "$who"
  run game
  [ "$status" -eq 0 ] || fail "exit $status: $err"
  [ "$(installed_by_call)" = "xdg-utils" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"
  grep -q "apt failed on other packages (its messages above say which); every package this needs is installed" <<<"$err" ||
    fail "not said: $err"
  grep -q "could not install\|apt-get install" <<<"$err" && fail "said: $err"
done

# hold_lock FILE: another install or update at work, a process that holds
# the lock FILE as dpkg and apt do, until it is stopped; sets holder once it
# holds it.
hold_lock() {
  rm -f "$work/held"
  mkfifo "$work/held"
  "$PYTHON" "$LOCK" "$1" hold >"$work/held" &
  holder=$!
  read -r _ <"$work/held"
}
# The run ends, and the kernel drops its lock.
release_lock() {
  kill "$holder"
  wait "$holder"
}
declare -A lock_file=(
  ["dpkg's lock"]="$DPKG_ADMINDIR/lock-frontend"
  ["the lists' lock"]="$APT_DIR/lists/lock"
  ["the download folder's lock"]="$APT_DIR/archives/lock"
)

# While another install or update holds one of the locks, dpkg's journal is
# that run's: the script says that it runs, and waits; nothing is run until
# the lock is free. Then it looks at what that run left: its journal, if the
# run broke off, or the packages it installed. The lock is found where stat
# shows a device of the file's own, as on a btrfs subvolume, too. A run
# that takes dpkg's lock once the script's apt has started (while it
# updates) is waited for by apt, and the script says so; where that run
# breaks off, it says dpkg was interrupted once apt has given up.
# WHO;the lock;held when;what stat shows;its journal while it runs;what it leaves;what follows
while IFS=';' read -r who lock when device journal left outcome; do
  case_name="$lock held $when ($device; $journal its journal; $left), run by $who"
  machine missing
  as "$who"
  [ "$device" = "stat showing its device" ] || ln -sf "$work/other-device-stat" "$tools/stat"
  rm -f "$work/out.fifo" "$work/gate.in" "$work/gate.out"
  mkfifo "$work/out.fifo" "$work/gate.in" "$work/gate.out"
  GATE=
  waiter=waiting
  if [ "$when" = "while apt updates" ]; then
    GATE="$work/gate"
    waiter="apt is waiting"
    exec 7<>"$work/gate.in" 8<>"$work/gate.out"
  else
    [ "$journal" = without ] || printf 'Package: libc6\n' >"$DPKG_ADMINDIR/updates/0001"
    hold_lock "${lock_file[$lock]}"
  fi
  OUT="$work/out.fifo" launch game
  exec 9<"$work/out.fifo"
  if [ -n "$GATE" ]; then
    read -r -t 60 _ <&7 || fail "apt-get update not run"
    [ "$journal" = without ] || printf 'Package: libc6\n' >"$DPKG_ADMINDIR/updates/0001"
    hold_lock "${lock_file[$lock]}"
    echo go >&8
  fi
  # The script's lines up to the one that says who waits.
  said=
  while read -r -t 60 line <&9; do
    said+=$line$'\n'
    [[ "$line" != "Another install"* ]] || break
  done
  grep -q "^Another install or update is running (${PYTHON##*/}, process $holder); $waiter for it to end" <<<"$said" ||
    fail "not said: $said $(cat "$work/err")"
  grep -q '^apt-get install' "$work/calls" && fail "installed while the lock is held: $(cat "$work/calls")"
  case $left in
    "its journal gone") rm "$DPKG_ADMINDIR/updates/0001" ;;
    "xdg-utils installed") packages build run tests >"$INSTALLED" ;;
  esac
  release_lock
  { printf '%s' "$said"; cat <&9; } >"$work/out"
  exec 7<&- 8<&- 9<&-
  ended
  GATE=
  ln -sf "$(command -v stat)" "$tools/stat"
  grep -q "Could not get lock" <<<"$err" && fail "apt's refusal shown: $err"
  case $outcome in
    installs)
      [ "$status" -eq 0 ] || fail "exit $status: $err"
      [ "$(installed_by_call)" = "xdg-utils" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"
      ;;
    interrupted)
      [ "$status" -ne 0 ] || fail "exit 0"
      # The script's own words, not apt's.
      grep -v '^E: ' <<<"$err" | grep -q "dpkg was interrupted" || fail "not said: $err"
      grep -q "^Finish it (dpkg --configure -a)" <<<"$err" || fail "no dpkg --configure -a: $err"
      grep -q "could not install" <<<"$err" && fail "said: $err"
      grep -q '^apt-get install' <<<"$calls" && fail "installed: $calls"
      ;;
    "nothing asked")
      [ "$status" -eq 0 ] || fail "exit $status: $err"
      [ -z "$calls" ] || fail "called: $calls"
      ;;
  esac
done <<'CASES'
root;dpkg's lock;before the script;stat showing its device;without;nothing;installs
root;dpkg's lock;before the script;stat showing its device;with;its journal gone;installs
a user with sudo;dpkg's lock;before the script;stat showing its device;with;its journal gone;installs
root;dpkg's lock;before the script;stat showing its device;with;its journal left, broken off;interrupted
root;dpkg's lock;before the script;stat showing its device;without;xdg-utils installed;nothing asked
root;dpkg's lock;before the script;stat showing another device;with;its journal gone;installs
root;the lists' lock;before the script;stat showing its device;without;nothing;installs
root;the download folder's lock;before the script;stat showing its device;without;nothing;installs
a user with sudo;dpkg's lock;while apt updates;stat showing its device;without;nothing;installs
root;dpkg's lock;while apt updates;stat showing its device;with;its journal left, broken off;interrupted
CASES

case_name="dpkg's temporary file is no run broken off"
machine temporary-file
as root
run game
[ "$status" -eq 0 ] || fail "exit $status: $err"
[ "$(installed_by_call)" = "xdg-utils" ] || fail "asked for: $(installed_by_call | tr '\n' ' ')"

case_name="no purpose named"
as root
run
[ "$status" -eq 2 ] || fail "exit $status"
grep -q "usage: scripts/deps.sh game|tests" <<<"$err" || fail "no usage line: $err"

finish
