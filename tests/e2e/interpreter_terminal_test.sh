#!/usr/bin/env bash
# At a terminal, the interpreter named by COMSPEC runs with the terminal in
# its normal mode, shows its output where the program's cursor stood, and
# the run ends normally once it returns.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

cat >ci <<'SCRIPT'
#!/bin/sh
stty -a >ci-stty
printf 'interpreter ran\n'
[ "$1 $2" = "/C del" ] && rm -f "$3"
SCRIPT
chmod +x ci

start_session env "COMSPEC=$WORK/ci" "$VORNHELM" --seed "$SEED"
wait_row 4 "4 - Exit Program"
send 3
answer_prompts home Sol Terra 0 1 2 0 0 1 1 0 0
expect_eq 0 "$(wait_exit)" "exit status with COMSPEC at the terminal"
wait_row 13 "interpreter ran"
grep -qw icanon ci-stty || fail "the terminal was not in its normal mode: $(cat ci-stty)"
grep -qw echo ci-stty || fail "the terminal did not echo while the interpreter ran"
banners 3 home >one.txt
expect_bytes home.ssc one.txt "catalog written with COMSPEC at the terminal"
[ -e mysys.txt ] && fail "the interpreter did not delete the work file"
pass
