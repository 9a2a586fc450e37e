"""Checks an event stream: every line is a JSON object with "t" and "type", and at least one
event satisfies the condition (a Python expression over e, the event, and i, its index)."""
import json
import sys

path, condition = sys.argv[1], sys.argv[2]
events = []
with open(path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        e = json.loads(line)
        if not isinstance(e, dict) or "t" not in e or "type" not in e:
            sys.exit(f"{path}:{number}: not an event line: {line.strip()}")
        events.append(e)
check = compile("(" + condition + ")", "condition", "eval")
# One namespace, so nested generators in the condition see e too.
sys.exit(0 if any(eval(check, {"events": events, "e": e, "i": i}) for i, e in enumerate(events)) else 1)
