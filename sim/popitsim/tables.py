"""Table overrides of a variant: edits of the CSV tables in a copy of the resources folder.

In the experiment file a variant's `tables` maps a table's path inside the resources folder to a
list of edits, applied in order:
  {"where": {COLUMN: VALUE, ...}, "set": {COLUMN: VALUE, ...}}     set cells of the matching rows
  {"where": {...}, "scale": {COLUMN: FACTOR, ...}}                 multiply numbers (whole numbers
                                                                   stay whole; negative markers
                                                                   such as -1 are left alone)
Without `where` an edit applies to every row. An edit that matches no row is an error.
"""
import csv
import hashlib
import io
import json
import math
import os
import shutil
import tempfile

from .errors import ExperimentError


def _number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def cell_text(value):
    """How a value from the experiment file is written into a table."""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        return str(int(value))
    return str(value)


def _matches(row, where):
    for column, want in where.items():
        have = row[column]
        if have == cell_text(want):
            continue
        a, b = _number(have), _number(want) if not isinstance(want, bool) else None
        if a is None or b is None or a != b:
            return False
    return True


def table_path(resources, name, field):
    """The table's file inside the resources folder; never outside it."""
    if not isinstance(name, str) or not name.endswith(".csv") or os.path.isabs(name) or ".." in name.split("/"):
        raise ExperimentError(field, "must name a .csv table inside the resources folder, like TileData/tile_data.csv")
    path = os.path.join(resources, name)
    if not os.path.isfile(path):
        raise ExperimentError(field, f"there is no table {name} in {resources}")
    return path


def read(text):
    """(header, rows as dicts) of a table's text."""
    reader = csv.reader(io.StringIO(text.lstrip("\ufeff")))
    rows = list(reader)
    if not rows:
        return [], []
    header = rows[0]
    return header, [dict(zip(header, r + [""] * (len(header) - len(r)))) for r in rows[1:] if any(r)]


def write(header, rows):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    for row in rows:
        writer.writerow([row[c] for c in header])
    return out.getvalue()


def _scaled(text, factor):
    value = _number(text)
    if value is None or value < 0:
        return text
    whole = "." not in text and "e" not in text.lower()
    result = value * factor
    return str(int(math.floor(result + 0.5))) if whole else cell_text(result)


def apply(text, edits, field="tables"):
    """The table's text after the edits; ExperimentError when an edit does not fit the table."""
    header, rows = read(text)
    for i, edit in enumerate(edits):
        where = edit.get("where", {})
        for part in ("where", "set", "scale"):
            for column in edit.get(part, {}):
                if column not in header:
                    raise ExperimentError(f"{field}[{i}].{part}.{column}", f"no such column (the table has {', '.join(header)})")
        hit = [row for row in rows if _matches(row, where)]
        if not hit:
            raise ExperimentError(f"{field}[{i}].where", "matches no row of the table")
        for column, factor in edit.get("scale", {}).items():
            bad = [row[column] for row in hit if _number(row[column]) is None]
            if bad:
                raise ExperimentError(f"{field}[{i}].scale.{column}", f"the column holds text that is no number ({bad[0]!r})")
        for row in hit:
            for column, value in edit.get("set", {}).items():
                row[column] = cell_text(value)
            for column, factor in edit.get("scale", {}).items():
                row[column] = _scaled(row[column], factor)
    return write(header, rows)


def check(node, field):
    """The edits of one variant, checked for shape: {table: [edit, ...]}."""
    if node is None:
        return {}
    if not isinstance(node, dict):
        raise ExperimentError(field, "must map table paths to lists of edits")
    edits = {}
    for name, items in node.items():
        where = f"{field}.{name}"
        if not isinstance(items, list) or not items:
            raise ExperimentError(where, "must be a list of edits ({where, set} or {where, scale})")
        for i, edit in enumerate(items):
            f = f"{where}[{i}]"
            if not isinstance(edit, dict) or set(edit) - {"where", "set", "scale"} or not ({"set", "scale"} & set(edit)):
                raise ExperimentError(f, "must be {where: {...}, set: {...}} or {where: {...}, scale: {...}}")
            for part in [p for p in ("where", "set", "scale") if p in edit]:
                body = edit[part]
                if not isinstance(body, dict) or (part != "where" and not body):
                    raise ExperimentError(f"{f}.{part}", "must map column names to values")
                for column, value in body.items():
                    if part == "scale":
                        ok = isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value) and value >= 0
                        if not ok:
                            raise ExperimentError(f"{f}.scale.{column}", "must be a number from 0 up")
                    elif not isinstance(value, (str, int, float, bool)) or value is None:
                        raise ExperimentError(f"{f}.{part}.{column}", "must be a text or a number")
        edits[name] = items
    return edits


def verify(resources, edits, field):
    """Every edit applied to the real tables once, so a bad column or row is found before the run."""
    for name, items in edits.items():
        path = table_path(resources, name, f"{field}.{name}")
        with open(path, encoding="utf-8") as f:
            apply(f.read(), items, f"{field}.{name}")


def fingerprint(edits):
    return hashlib.sha256(json.dumps(edits, sort_keys=True).encode()).hexdigest()[:16]


def materialize(base, edits, parent):
    """A copy of the resources folder `base` with the edits applied, under `parent`; made once per
    set of edits and shared by every player that uses it (worker processes may race to make it)."""
    dest = os.path.join(parent, "resources-" + fingerprint(edits))
    if os.path.isdir(dest):
        return dest
    os.makedirs(parent, exist_ok=True)
    temp = tempfile.mkdtemp(prefix=".resources-", dir=parent)
    copy = os.path.join(temp, "resources")
    shutil.copytree(base, copy, symlinks=False)
    for name, items in edits.items():
        path = table_path(copy, name, name)
        with open(path, encoding="utf-8") as f:
            text = apply(f.read(), items, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    try:
        os.rename(copy, dest)
    except OSError:
        if not os.path.isdir(dest):
            raise
    shutil.rmtree(temp, ignore_errors=True)
    return dest
