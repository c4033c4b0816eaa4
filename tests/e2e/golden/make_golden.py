#!/usr/bin/env python3
"""Expected outputs of a whole run on each example basin, for the golden end-to-end test.

    python3 tests/e2e/golden/make_golden.py [path/to/wpp]      (default build/wpp)

Runs the program on a copy of examples/<basin>/ with the console input
examples/<basin>.input, and writes every file the run writes, and its console output
(console.txt), into tests/e2e/golden/<basin>/ with the dates and times masked as the
test masks them: the one copy of each expected file. Then it checks the files apart
from the program and prints, for each file, how it was checked and the result:

* the network point files (next.xyz, rank_n2.xyz), the non-contributing areas
  (nca.xyz) and the element pairs: byte for byte against the independent computation
  of tests/e2e/data/make_expected_points.py, for both basins;
* new_shd.r2c: its rank, next, drainage-area, channel-slope and channel-length frames
  line for line against the same computation;
* frac_sum.r2c: with the last (impervious) class frame of new_shd.r2c, which it leaves
  out, 1 in every cell of the basin, 0 elsewhere;
* elv_max.r2c and elv_means.r2c: every cell with DEM points has a maximum that is a
  value of dem.r2s and not below its mean;
* the river walks (riverNN.xyz, profilNN.dat): each step goes to a neighbouring cell,
  the chainage falls, the elevation never rises downstream;
* the legacy-layout basin: which files are equal to the keyword basin's once the
  map's name is masked.

Everything else (the rest of new_shd.r2c, the info file, the listings, the
templates, the console, and the bytes of the files whose properties alone are
checked above) is compared only with the golden file the run replaces, which was the
program's own reviewed output: those lines say "regression only", and whether the
file changed.

Exits non-zero when a check apart from the program fails; the expected files are
written all the same, so that the differences can be looked at with git diff.
"""

import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
GOLDEN = Path(__file__).resolve().parent
DATA = ROOT / "tests" / "e2e" / "data"
BASINS = ["snake_river", "snake_river_legacy"]

sys.path.insert(0, str(DATA))
import make_expected_points as independent  # noqa: E402

DATE_TIME = re.compile(rb"\d{4}-\d\d-\d\d  ?\d\d:\d\d(:\d\d(\.\d+)?)?")
CLOCK_DATE = re.compile(rb"\d\d:\d\d:\d\d  \d\d-\d\d-\d{4}")


def mask(b):
    """The masking of the golden test (tests/support/test_support.hpp, mask_run_dates)."""
    return CLOCK_DATE.sub(b"hh:mm:ss  DD-MM-YYYY", DATE_TIME.sub(b"YYYY-MM-DD hh:mm", b))


def run(wpp, basin, folder):
    shutil.copytree(ROOT / "examples" / basin, folder, dirs_exist_ok=True)
    inputs = {p.name: p.read_bytes() for p in folder.iterdir()}
    console = (ROOT / "examples" / (basin + ".input")).read_bytes()
    r = subprocess.run([str(wpp)], cwd=folder, input=console, capture_output=True)
    if r.returncode != 0 or r.stderr:
        sys.exit(f"{basin}: the run ended with status {r.returncode}: {r.stderr.decode()}")
    for name, content in inputs.items():
        if (folder / name).read_bytes() != content:
            sys.exit(f"{basin}: the run changed its input {name}")
    outputs = {p.name: mask(p.read_bytes()) for p in folder.iterdir() if p.name not in inputs}
    outputs["console.txt"] = mask(r.stdout)
    return outputs


# ---------------------------------------------------------------- r2c grids

def r2c_frames(text):
    """Header keywords and the frames (lists of rows, south row first) of an r2c file."""
    lines = text.decode().splitlines()
    head = {}
    k = 0
    while not lines[k].lower().startswith(":endheader"):
        parts = lines[k].split()
        if parts and parts[0].startswith(":") and len(parts) > 1:
            head.setdefault(parts[0], parts[1])
        k += 1
    ny = int(head[":yCount"])
    rows = [l.split() for l in lines[k + 1:] if l.strip() and not l.startswith("#")]
    frames = [rows[i:i + ny] for i in range(0, len(rows), ny)]
    return head, frames


def frame_rows(text):
    """The frames of an r2c file as lists of their records, in file order."""
    lines = text.decode().split("\r\n")
    k = next(i for i, l in enumerate(lines) if l.startswith(":EndHeader"))
    frames = []
    for line in lines[k + 1:]:
        if line.startswith("#"):
            frames.append([])
        elif line:
            frames[-1].append(line)
    return frames


# ---------------------------------------------------------------- checks

def check_points(name, content, model):
    return content == model.point_files()[name], "byte for byte against make_expected_points.py"


def check_watershed_frames(content, model):
    frames = frame_rows(content)
    expected = model.watershed_frames()
    ok = all(frames[n - 1] == rows for n, rows in expected.items())
    return ok, "rank, next, drainage-area, channel-slope and channel-length frames against make_expected_points.py"


def check_frac_sum(files):
    _, frames = r2c_frames(files["frac_sum.r2c"])
    _, shd = r2c_frames(files["new_shd.r2c"])
    rank, impervious = shd[0], shd[-1]
    ok = True
    for vr, rr, ir in zip(frames[0], rank, impervious):
        for v, r, imp in zip(vr, rr, ir):
            want = 1.0 if int(r) > 0 else 0.0
            ok &= abs(float(v) + (float(imp) if int(r) > 0 else 0.0) - want) <= 0.006
    return ok, "with the impervious frame of new_shd.r2c 1 in every basin cell, 0 elsewhere"


def dem_values():
    _, frames = r2c_frames((ROOT / "examples" / "snake_river" / "dem.r2s").read_bytes())
    return {round(float(v), 2) for row in frames[0] for v in row}


def check_elevations(files):
    _, mx = r2c_frames(files["elv_max.r2c"])
    _, mean = r2c_frames(files["elv_means.r2c"])
    values = dem_values()
    ok = True
    for rm, ra in zip(mx[0], mean[0]):
        for m, a in zip(rm, ra):
            m, a = float(m), float(a)
            if m <= -999.0:  # no DEM point in the cell
                continue
            ok &= m >= a - 0.01 and any(abs(m - v) <= 0.011 for v in values)
    return ok, "each maximum a value of dem.r2s, never below the cell's mean"


def check_walk(content):
    pts = [list(map(float, l.split())) for l in content.decode().splitlines() if l.strip()]
    ok = True
    for p, q in zip(pts, pts[1:]):
        dx, dy = abs(q[0] - p[0]), abs(q[1] - p[1])
        ok &= dx <= 90.5 and dy <= 90.5 and dx + dy > 0
        ok &= q[3] < p[3]
        ok &= q[4] <= p[4] + 1e-3
    return ok, f"{len(pts)} points: neighbouring cells, chainage falls, no rise"


def regression(content, previous):
    """The comparison with the golden file the run replaces: the program's own output."""
    if previous is None:
        return "regression only (new: no golden file before this run)", False
    if previous == content:
        return "regression only (as the golden file before this run)", False
    return "regression only: CHANGED from the golden file before this run (review with git diff)", True


def check(basin, files, previous, keyword_files):
    model = independent.Basin(basin)
    failed = False
    for name in sorted(files):
        content = files[name]
        result, how = None, ""
        if name in ("next.xyz", "rank_n2.xyz", "nca.xyz", "wpp_element_pairs.txt"):
            result, how = check_points(name, content, model)
        elif name == "new_shd.r2c":
            result, how = check_watershed_frames(content, model)
        elif name == "frac_sum.r2c":
            result, how = check_frac_sum(files)
        elif name in ("elv_max.r2c", "elv_means.r2c"):
            result, how = check_elevations(files)
        elif re.fullmatch(r"(river|profil)\d\d\.(xyz|dat)", name):
            result, how = check_walk(content)
        changed = False
        if result is None or name in ("new_shd.r2c", "frac_sum.r2c", "elv_max.r2c", "elv_means.r2c") or \
                name.startswith(("river", "profil")):
            # what the checks above leave open stands only against the earlier output
            said, changed = regression(content, previous.get(name))
            how = said if result is None else how + "; the rest " + said
        if keyword_files is not None and name in keyword_files:
            same = content.replace(b"snake_river_legacy.map", b"snake_river.map") == keyword_files[name]
            how += "; same as the keyword basin's" if same else "; differs from the keyword basin's"
        mark = {True: "ok  ", False: "FAIL", None: "diff" if changed else "    "}[result]
        failed |= result is False
        print(f"  {mark} {name:26} {how}")
    return failed


def main():
    wpp = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "wpp").resolve()
    failed = False
    keyword_files = None
    for basin in BASINS:
        with tempfile.TemporaryDirectory(prefix="wpp-golden-") as tmp:
            files = run(wpp, basin, Path(tmp))
        out = GOLDEN / basin
        previous = {p.name: p.read_bytes() for p in out.iterdir()} if out.exists() else {}
        if out.exists():
            shutil.rmtree(out)
        out.mkdir(parents=True)
        for name, content in files.items():
            (out / name).write_bytes(content)
        print(f"{basin}: {len(files)} files written to {out.relative_to(ROOT)}")
        for name in sorted(set(previous) - set(files)):
            print(f"  diff {name:26} no longer written by the run")
        failed |= check(basin, files, previous, keyword_files)
        if basin == "snake_river":
            keyword_files = files
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
