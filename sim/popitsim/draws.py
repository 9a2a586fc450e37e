"""Seeds and drawn values.

Every random choice of an experiment comes from a seed derived from the experiment's seed by name
(`derive(seed, "player", 7)`), hashed, so the same file gives the same players on any machine and
Python version, and adding a variant or a player leaves the others' draws as they were.

A drawn value in the experiment file is a mapping with one member:
  {"choose": [{"value": V, "weight": W}, ...]}   a weighted choice (weight defaults to 1)
  {"choose": {V1: W1, V2: W2}}                   the same, values as keys
  {"uniform": [LO, HI]}                          a number between LO and HI
Anything else is a literal; drawn values may nest inside literals and inside chosen values.
"""
import hashlib
import math
import random

from .errors import ExperimentError

DRAWS = ("choose", "uniform")


def derive(*parts):
    """A 48-bit seed from the parts' texts: stable everywhere, and within popit's --seed range."""
    digest = hashlib.sha256("/".join(str(p) for p in parts).encode("utf-8")).digest()
    return int.from_bytes(digest[:6], "big")


def rng(*parts):
    return random.Random(derive(*parts))


def is_draw(node):
    return isinstance(node, dict) and len(node) == 1 and next(iter(node)) in DRAWS


def _number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def check(node, field):
    """Raises ExperimentError for a malformed drawn value anywhere in node."""
    if is_draw(node):
        kind, body = next(iter(node.items()))
        if kind == "uniform":
            if not (isinstance(body, list) and len(body) == 2 and all(_number(v) for v in body) and body[0] <= body[1]):
                raise ExperimentError(f"{field}.uniform", "must be [LOW, HIGH], two numbers with LOW <= HIGH")
            return
        for i, (value, weight) in enumerate(choices(body, f"{field}.choose")):
            if not _number(weight) or weight < 0:
                raise ExperimentError(f"{field}.choose[{i}].weight", "must be a number from 0 up")
            check(value, f"{field}.choose[{i}].value")
        if sum(w for _, w in choices(body, field)) <= 0:
            raise ExperimentError(f"{field}.choose", "needs a choice with a weight above 0")
    elif isinstance(node, dict):
        for key, value in node.items():
            check(value, f"{field}.{key}")
    elif isinstance(node, list):
        for i, value in enumerate(node):
            check(value, f"{field}[{i}]")


def choices(body, field):
    """The (value, weight) pairs of a choose node."""
    if isinstance(body, dict):
        if not body:
            raise ExperimentError(field, "needs at least one choice")
        return list(body.items())
    if not isinstance(body, list) or not body:
        raise ExperimentError(field, "must be a list of {value, weight} or a mapping of value: weight")
    pairs = []
    for i, item in enumerate(body):
        if not isinstance(item, dict) or "value" not in item or set(item) - {"value", "weight"}:
            raise ExperimentError(f"{field}[{i}]", "must be {value: V, weight: W}")
        pairs.append((item["value"], item.get("weight", 1)))
    return pairs


def draw(node, r):
    """The node with every drawn value replaced by a draw from r, in document order."""
    if is_draw(node):
        kind, body = next(iter(node.items()))
        if kind == "uniform":
            return body[0] + (body[1] - body[0]) * r.random()
        pairs = choices(body, "")
        total = sum(w for _, w in pairs)
        pick = r.random() * total
        for value, weight in pairs:
            pick -= weight
            if pick < 0:
                return draw(value, r)
        return draw(next(v for v, w in reversed(pairs) if w > 0), r)
    if isinstance(node, dict):
        return {key: draw(value, r) for key, value in node.items()}
    if isinstance(node, list):
        return [draw(value, r) for value in node]
    return node
