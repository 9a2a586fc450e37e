# Every launch schedules the three reminders (1, 3 and 7 days on; at 22:00 of those days when
# launched from 02:00 to 07:59), read here from the journal of the notification stand-in; a
# reminder delivered while the game was closed is cleared at the next start, and on focus.
source "$(dirname "$0")/lib/common.bash"

d="$work/data"
echo "0 consent accept" >"$work/consent.txt"
printf '1 focus lost\n2 sleep 172800\n3 focus gained\n' >"$work/focus.txt"
launch() {  # launch NAME NOW SCRIPT
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$d" --now "$2" --seconds 4 --script "$3" \
        --events "$work/$1.jsonl" || fail "the $1 launch failed: $(cat "$work/$1.err")"
}
launch afternoon "2026-01-10T14:30:00+01:00" "$work/consent.txt"
launch night "2026-01-30T03:10:00+01:00" "$work/focus.txt"
launch morning "2026-01-30T08:00:00+01:00" "$work/focus.txt"

python3 - "$work" <<'PY' || fail "the reminders were not as expected"
import json, sys
work = sys.argv[1]
def journal(name):
    return [e for e in map(json.loads, open(f"{work}/{name}.jsonl")) if e["type"] == "journal" and e["target"] == "LocalNotifications"]
def sends(name):
    return [(a[0]["int"], a[3]["string"], a[6]["string"][:19]) for a in (e["args"] for e in journal(name) if e["method"] == "Send")]
heart = "\u2764\ufe0f"
assert sends("afternoon") == [
    (1001, "Honey, it's time to come back" + heart, "2026-01-11T14:30:00"),
    (1003, "Miss me? Kiss me" + heart, "2026-01-13T14:30:00"),
    (1007, "Kiss me as if it were the last time\U0001F618", "2026-01-17T14:30:00"),
], sends("afternoon")
assert [s[2] for s in sends("night")] == ["2026-01-31T22:00:00", "2026-02-02T22:00:00", "2026-02-06T22:00:00"], sends("night")
assert [s[2] for s in sends("morning")] == ["2026-01-31T08:00:00", "2026-02-02T08:00:00", "2026-02-06T08:00:00"], sends("morning")
channel = next(e["args"] for e in journal("afternoon") if e["method"] == "RegisterChannel")
assert [a.get("string", a.get("int")) for a in channel] == ["zom_noti", "Brindlewick", "Notification of ZOM", 3], channel
# The afternoon's reminders had all come by the night launch: cleared at its start.
night = journal("night")
first_send = next(i for i, e in enumerate(night) if e["method"] == "Send")
cancelled = [e["args"][0]["int"] for e in night[:first_send] if e["method"] == "Cancel"]
assert cancelled == [1001, 1003, 1007], cancelled
# Two days asleep: the night's day-1 reminder came meanwhile and goes when the focus is back.
later = [e["args"][0]["int"] for e in night[first_send:] if e["method"] == "Cancel"]
assert later == [1001], later
PY
