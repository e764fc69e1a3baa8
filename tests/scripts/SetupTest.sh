#!/usr/bin/env bash
# scripts/setup and scripts/build on a machine where the user is not root and has no sudo: setup
# installs nothing, names the one command to run as root and lets the build go on; the build
# repeats that command when its configure step fails. Also the scopes: `game` asks for nothing
# only the suites need. Commands are stubs on a PATH of their own, so nothing is installed.
# Usage: SetupTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A copy of the scripts, so that what they write lands in the scratch folder.
mkdir -p "$work/clone/scripts/lib"
cp "$source_dir/scripts/setup" "$source_dir/scripts/build" "$work/clone/scripts/"
cp "$source_dir/scripts/lib/ccache.sh" "$work/clone/scripts/lib/"

# The real tools the scripts use, and stubs for what decides the outcome. No sudo, no apt-get.
bin=$work/bin
mkdir -p "$bin"
for tool in bash env dirname grep mkdir rm cat awk nproc tr sed head printf pwd; do
  real=$(command -v "$tool") && ln -s "$real" "$bin/$tool"
done
stub() {
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" > "$bin/$1"
  chmod +x "$bin/$1"
}
stub id 'echo "${STUB_UID:-1000}"'
stub locale 'echo C; echo C.UTF-8; [ "${STUB_LOCALE:-0}" = 1 ] && echo de_DE.utf8; exit 0'
stub dpkg-query '[ "${STUB_INSTALLED:-0}" = 1 ] && printf "install ok installed"; exit 0'
stub apt-get 'echo "apt-get called: $*" >> "$STUB_LOG"; exit 0'
stub cmake 'echo "CMake Error: Could not find a package configuration file provided by GTest" >&2; exit 1'

run() {  # run SCRIPT ARGS...: PATH holds the stubs only; output in $out, status in $status
  out=$(cd "$work/clone" && env -i PATH="$bin" HOME="$work" STUB_LOG="$work/apt.log" \
    STUB_UID="${STUB_UID:-1000}" STUB_INSTALLED="${STUB_INSTALLED:-0}" STUB_LOCALE="${STUB_LOCALE:-0}" \
    "$(command -v bash)" "$@" 2>&1)
  status=$?
}

# Nothing installed, not root, no sudo: one line to run as root, then exit 0 for the build.
rm -f "$work/clone/build/setup-advice.txt" "$work/apt.log"
run scripts/setup game
[ "$status" = 0 ] || fail "setup game without sudo exits $status: $out"
line=$(grep 'as root run: apt-get install -y --no-install-recommends cmake ' <<<"$out")
[ -n "$line" ] || fail "setup game without sudo names no apt-get line: $out"
grep -q 'libgtest-dev\|nats-server\|clang-format\|localedef' <<<"$line" && fail "setup game asks for what only the suites need: $line"
grep -q 'libimgui-dev' <<<"$line" || fail "setup game leaves out a package the game needs: $line"
grep -q 'sudo: command not found' <<<"$out" && fail "setup game ran a missing sudo: $out"
[ -f "$work/apt.log" ] && fail "setup called apt-get without root: $(cat "$work/apt.log")"
[ -f "$work/clone/build/setup-advice.txt" ] || fail "setup left no advice for the build"

# The suites' scope adds their libraries and the locale to the same line.
run scripts/setup all
[ "$status" = 0 ] || fail "setup all without sudo exits $status: $out"
grep -q 'libgtest-dev.*nats-server.* && localedef -i de_DE -f UTF-8 de_DE.UTF-8' <<<"$out" ||
  fail "setup all without sudo does not name the test packages and the locale: $out"

# The build whose configure then fails ends with the command to run as root.
run scripts/build release game
[ "$status" = 1 ] || fail "a failed configure exits $status, not 1: $out"
last=$(tail -n 2 <<<"$out" | head -n 1)
grep -q '^setup: not root and no sudo.*as root run: apt-get install' <<<"$last" ||
  fail "a failed configure does not repeat set-up's command: $out"

# Everything present: silent, and the advice from before is gone.
STUB_INSTALLED=1 STUB_LOCALE=1 run scripts/setup all
[ "$status" = 0 ] && [ -z "$out" ] || fail "setup with everything installed is not quiet ($status): $out"
[ -f "$work/clone/build/setup-advice.txt" ] && fail "setup with everything installed kept stale advice"

# As root with packages missing it installs them.
rm -f "$work/apt.log"
STUB_UID=0 run scripts/setup game
[ "$status" = 0 ] || fail "setup as root exits $status: $out"
grep -q 'install -y -qq --no-install-recommends cmake' "$work/apt.log" 2>/dev/null ||
  fail "setup as root did not install: $out"

run scripts/setup tests
[ "$status" = 2 ] || fail "setup with an unknown scope exits $status, not 2"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "setup without root: all cases pass"
