"""Reading what the game left in its data folder, for the tests that kill it."""
import datetime
import json
import os
import re

# What interrupted writes may leave: "<name>.tmp<pid>_<n>" and a backup's "<name>.bak.tmp<pid>".
TEMPORARY = re.compile(r"\.tmp\d+(_\d+)?$")


def read(data, backups=False):
    """The top-level save files by name, parsed (None when one does not parse), with their backups
    when asked; temporary files are no saves. Fails on a file set aside as unreadable anywhere."""
    files = {}
    for folder, _, names in os.walk(data):
        for name in sorted(names):
            path = os.path.join(folder, name)
            assert ".corrupt" not in name, f"{path} was set aside as unreadable"
            if folder != data or TEMPORARY.search(name) or (name.endswith(".bak") and not backups):
                continue
            with open(path, "rb") as f:
                try:
                    files[name] = json.loads(f.read().decode("utf-8-sig"))
                except ValueError:
                    files[name] = None
    return files


def saved_at(text):
    """The wall clock of "login_data" (the time of the last save; seven decimals, with a zone)."""
    m = re.fullmatch(r"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(?:\.(\d+))?([+-]\d\d:\d\d)", text)
    assert m, f"login_data holds no date: {text!r}"
    when = datetime.datetime.fromisoformat(m[1] + m[3])
    return when + datetime.timedelta(microseconds=int((m[2] or "0")[:6].ljust(6, "0")))


def troubles(events):
    """Log lines of a run about errors or save files it could not use as they were."""
    return [e["text"] for e in events if e["type"] == "log" and
            (e["level"] == "error" or re.search(r"unusable|moved aside|backup|starts again", e["text"]))]
