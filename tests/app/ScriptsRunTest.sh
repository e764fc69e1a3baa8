#!/usr/bin/env bash
# scripts/run's forms, without building anything: the program it starts is a stand-in that records
# its arguments, writes the report files a chapter play writes and exits with the code asked of it,
# except for --help, which goes to the real program.
# Usage: ScriptsRunTest.sh SOURCE_DIR HALVANE_PROGRAM
set -uo pipefail
source_dir=$1
real_program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The stand-in: "ARGS: ..." on its own line; with --report DIR, the two report files in DIR naming
# the stage; its exit code from STUB_CODE.
stub=$work/halvane
cat > "$stub" <<'EOF'
#!/usr/bin/env bash
echo "ARGS: $*"
report=
while [ $# -gt 0 ]; do
  if [ "$1" = --report ] && [ $# -gt 1 ]; then report=$2; shift; fi
  shift
done
if [ -n "$report" ]; then
  mkdir -p "$report"
  printf '== pass 1: Chapter1_Stage1 ==\nwon or lost: %s\n' "${STUB_RESULT:-Win}" > "$report/auto-test-report.txt"
  echo '{"passes": []}' > "$report/auto-test-report.json"
fi
exit "${STUB_CODE:-0}"
EOF
chmod +x "$stub"

# The script runs in a clone of its own, so the data folders it makes under the clone are the
# test's.
mkdir -p "$work/clone/scripts"
cp "$source_dir/scripts/run" "$work/clone/scripts/run"
chmod +x "$work/clone/scripts/run"
script=$work/clone/scripts/run

export HALVANE_RUN_NO_BUILD=1 HALVANE_PROGRAM="$stub"
# scripts/run with the environment given before the arguments; its output in $work/out.
run() {
  (cd "$work" && env "$@" > "$work/out" 2>&1)
}

expect_line() {
  grep -qxF -- "$1" "$work/out" || fail "$2: no line \"$1\" in: $(cat "$work/out")"
}

# Without a display: the chapter play on the default folder, its report printed, its code kept.
run -u DISPLAY -u WAYLAND_DISPLAY "$script"
code=$?
[ "$code" = 0 ] || fail "headless: exit $code"
expect_line "ARGS: --data-dir halvane-data --auto-test 1 --stage-by-stage --seed 20260101 --report halvane-data/report" \
  headless
expect_line "Text report: halvane-data/report/auto-test-report.txt" headless
expect_line "JSON report: halvane-data/report/auto-test-report.json" headless
# The program printed each pass's report already: the file's text is not printed a second time.
if grep -qxF "won or lost: Win" "$work/out"; then fail "headless: the report's text printed again: $(cat "$work/out")"; fi

# A lost stage: exit 1, the report files still named.
run -u DISPLAY -u WAYLAND_DISPLAY STUB_CODE=1 STUB_RESULT=Lose "$script"
code=$?
[ "$code" = 1 ] || fail "lost: exit $code"
expect_line "Text report: halvane-data/report/auto-test-report.txt" lost

# With a display: the window, unless --headless asks for the chapter play (with the rest passed on).
run DISPLAY=:99 "$script"
expect_line "ARGS: --window" display
run DISPLAY=:99 "$script" --headless --data-dir mine --no-equip
expect_line "ARGS: --data-dir mine --auto-test 1 --stage-by-stage --seed 20260101 --report mine/report --data-dir mine --no-equip" \
  "display --headless"
expect_line "JSON report: mine/report/auto-test-report.json" "display --headless"

# Other arguments go to the program unchanged, with or without a display.
run -u DISPLAY -u WAYLAND_DISPLAY "$script" --test-stage Chapter1_Stage2 --seed 3
expect_line "ARGS: --test-stage Chapter1_Stage2 --seed 3" "other arguments"
run DISPLAY=:99 STUB_CODE=2 "$script" --window-size 10x10
code=$?
expect_line "ARGS: --window-size 10x10" "other arguments, display"
[ "$code" = 2 ] || fail "other arguments: exit $code"

# --help is the program's own.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY HALVANE_PROGRAM="$real_program" "$script" --help \
  > "$work/out" 2>&1)
code=$?
[ "$code" = 0 ] || fail "--help: exit $code"
grep -q "^Usage: halvane " "$work/out" || fail "--help: no usage in: $(cat "$work/out")"

[ "$failures" = 0 ] && echo "scripts/run: every form as expected"
exit "$((failures > 0))"
