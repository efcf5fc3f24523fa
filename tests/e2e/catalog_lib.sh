# Helpers for the catalog tests: answers for each mode, a run with redirected
# input and output, and the exact bytes a run with no records appends.
# Source it after lib.sh.

# answers MODE NAME: the menu digit right before the first answer, then one
# answer a line. Counts of 0 keep the records out, so the bytes are fixed.
answers() {
  case "$1" in
    1) printf '1%s\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\nRock\n0\n1\n2\n1\n2\n0\n0\n' "$2" ;;
    2) printf '2%s\nSol\nRock\n0\n1\n2\n1\n2\n0\n0\n' "$2" ;;
    3) printf '3%s\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\n' "$2" ;;
  esac
}

# The catalog tests make the system of one seed, so the credit line that
# names it is known.
SEED=4321

# run_mode MODE NAME [ENV=VALUE...]: runs without a terminal in the current
# folder; the report lands in out.txt. Sets STATUS.
run_mode() {
  local mode=$1 name=$2
  shift 2
  answers "$mode" "$name" | env "$@" setsid "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt
  STATUS=$?
}

RULE=$(printf '#%.0s' $(seq 84))
# credit_line SEED: the credit line of a run of that seed, 84 characters.
credit_line() {
  printf '%-82s #' "# This was created by VornhelmVer1.2 from seed $1 (vornhelm --seed $1)"
}
CREDIT=$(credit_line "$SEED")
# The header and trailer of one run of $SEED, CR LF after every line.
banners() {
  printf '\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n%s\r\n%s\r\n' \
    "$RULE" "$CREDIT" "$RULE" "$RULE" "$CREDIT" "$RULE"
}

# expect_report MESSAGE: the run ended through the error report with it.
expect_report() {
  expect_eq 1 "$STATUS" "exit status after '$1'"
  grep -aqF "$1 in module VORNHELM at address " out.txt ||
    fail "the report did not read '$1': $(tr -d '\r' <out.txt)"
}

# expect_bytes FILE EXPECTED-FILE WHAT
expect_bytes() {
  cmp -s "$1" "$2" || fail "$3: $1 differs from what was expected"
}
