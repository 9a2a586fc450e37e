"""Helpers for the SDK end-to-end checks: load a run's events, state and preferences."""
import hashlib
import json
import os


def load(prefix, data=None):
    """The events (list), the state (dict) and the preferences (dict) a run left behind."""
    events = [json.loads(line) for line in open(prefix + ".jsonl", encoding="utf-8")]
    state = json.load(open(prefix + ".state.json", encoding="utf-8")) if os.path.exists(prefix + ".state.json") else {}
    prefs = {}
    if data and os.path.exists(os.path.join(data, "preferences.json")):
        prefs = json.load(open(os.path.join(data, "preferences.json"), encoding="utf-8"))
    return events, state, prefs


def journal(events, target, method=None):
    return [e for e in events if e["type"] == "journal" and e["target"] == target and (method is None or e["method"] == method)]


def analytics(events, name):
    return [e for e in events if e["type"] == "analytics" and (e.get("event") == name or e.get("property") == name)]


def first_time(events, target, method):
    calls = journal(events, target, method)
    return calls[0]["t"] if calls else None


def redacted(secret):
    return "[redacted sha256:" + hashlib.sha256(secret.encode()).hexdigest()[:8] + "]"


ANALYTICS = "com.talvane.sdk.firebase.core.Analytics"
CRASH = "com.talvane.sdk.firebase.FCrashlytics"
REMOTE = "com.talvane.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig"
ATTRIBUTION = "AppsFlyerSdk"
FACEBOOK = "FacebookSdk"
