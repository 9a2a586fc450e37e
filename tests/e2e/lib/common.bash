# Shared by the end-to-end tests: arguments, a temporary folder per test, and checks that say
# what went wrong.
set -euo pipefail

popit="$1"
source_dir="$2"
# What a test leaves to look at goes to the build folder of the binary unless told otherwise.
artifacts="${3:-$(cd "$(dirname "$popit")/.." && pwd)/tests/e2e/artifacts}"
lib="$source_dir/tests/e2e/lib"
# Every run passes an explicit wall clock.
now="2026-01-01T10:00:00+00:00"

work="$(mktemp -d "${TMPDIR:-/tmp}/popit-e2e.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run_popit OUT ERR ARGS...: runs popit, keeps its output, returns its exit status.
run_popit() {
    local out="$1" err="$2"
    shift 2
    set +e
    "$popit" "$@" >"$out" 2>"$err"
    local status=$?
    set -e
    return $status
}

# expect_exit STATUS TEXT ARGS...: popit exits with STATUS and says TEXT (on one line of stderr).
expect_exit() {
    local want="$1" text="$2"
    shift 2
    local status=0
    run_popit "$work/out" "$work/err" "$@" || status=$?
    [ "$status" -eq "$want" ] || fail "popit $* exited $status, not $want; stderr: $(cat "$work/err")"
    grep -qF -- "$text" "$work/err" || fail "popit $* did not say '$text'; stderr: $(cat "$work/err")"
}

# has_event FILE PYTHON-CONDITION: some event line e satisfies the condition.
has_event() {
    python3 "$lib/events.py" "$1" "$2" || fail "no event in $1 with $2; events: $(cat "$1")"
}

# sanitized: the binary is built with the address sanitizer (and runs several times slower).
# grep reads all of ldd's output: with -q it may stop early, and pipefail would count ldd's SIGPIPE.
sanitized() {
    ldd "$popit" 2>/dev/null | grep libasan >/dev/null
}
