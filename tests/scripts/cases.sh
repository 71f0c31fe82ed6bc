# The frame of the script tests, sourced by each: a scratch folder removed
# at exit, fail for a case that went wrong (it names $case_name), and
# finish to report and set the exit code.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $case_name: $*"
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "all cases passed"
}
