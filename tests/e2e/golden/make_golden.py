#!/usr/bin/env python3
"""Expected outputs of a whole run on each example basin, for the golden end-to-end test.

    python3 tests/e2e/golden/make_golden.py [path/to/wpp]      (default build/wpp)

Runs the program on a copy of examples/<basin>/ with the console input
examples/<basin>.input, and writes every file the run writes, and its console output
(console.txt), into tests/e2e/golden/<basin>/ with the dates and times masked as the
test masks them. Then it checks the files apart from the program and prints, for each
file, how it was checked and the result:

* the keyword basin's network point files and non-contributing areas: byte for byte
  against the independent computation of tests/e2e/data/make_expected_points.py; the
  rank and next frames of its new_shd.r2c against the same computation, and the
  element pairs against those frames (the legacy basin holds whole-metre elevations,
  so its ranking breaks ties otherwise and these do not apply to it);
* frac_sum.r2c: with the last (impervious) class frame of new_shd.r2c, which it leaves
  out, 1 in every cell of the basin, 0 elsewhere;
* elv_max.r2c and elv_means.r2c: every cell with DEM points has a maximum that is a
  value of dem.r2s and not below its mean;
* the river walks (riverNN.xyz, profilNN.dat): each step goes to a neighbouring cell,
  the chainage falls, the elevation never rises downstream;
* the legacy-layout basin: which files are equal to the keyword basin's once the
  map's name is masked;
* the rest (the info file, the listings, the templates, the console) is compared only
  with the expected files of earlier reviews where they exist, and otherwise stands
  as the program wrote it: those lines say so.

Exits non-zero when a check fails; the expected files are written all the same, so
that the differences can be looked at with git diff.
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


def frames_of_network():
    rows = [l.split() for l in (DATA / "snake_river" / "network_frames.txt").read_text().splitlines() if l.strip()]
    half = len(rows) // 2
    return rows[:half], rows[half:]


# ---------------------------------------------------------------- checks

def check_points(name, content):
    expected = (DATA / "snake_river" / name).read_bytes()
    return content == expected, "byte for byte against make_expected_points.py"


def check_network_frames(content):
    _, frames = r2c_frames(content)
    rank, nxt = frames_of_network()
    ok = [list(map(int, r)) for r in frames[0]] == [list(map(int, r)) for r in rank] and \
         [list(map(int, r)) for r in frames[1]] == [list(map(int, r)) for r in nxt]
    return ok, "rank and next frames against make_expected_points.py"


def check_pairs(content):
    rank, nxt = frames_of_network()
    expected = {}
    for rr, nr in zip(rank, nxt):
        for a, b in zip(rr, nr):
            if int(a) > 0 and int(b) > 0:
                expected[int(a)] = int(b)
    got = {}
    for l in content.decode().splitlines():
        if l.strip():
            a, b = map(int, l.split()[:2])
            got[a] = b
    return got == expected, f"{len(got)} element pairs against the rank and next frames"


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


def compare_earlier(basin, name, content):
    earlier = DATA / basin / name
    if not earlier.exists():
        return None, "not checked apart from the program"
    return mask(earlier.read_bytes()) == content, f"against tests/e2e/data/{basin}/{name} (earlier review)"


def check(basin, files, keyword_files):
    failed = False
    for name in sorted(files):
        content = files[name]
        result, how = None, "not checked apart from the program"
        keyword = basin == "snake_river"
        if keyword and name in ("next.xyz", "rank_n2.xyz", "nca.xyz"):
            result, how = check_points(name, content)
        elif keyword and name == "new_shd.r2c":
            result, how = check_network_frames(content)
            r2, how2 = compare_earlier(basin, name, content)
            if r2 is not None:
                result, how = result and r2, how + "; " + how2
        elif keyword and name == "wpp_element_pairs.txt":
            result, how = check_pairs(content)
        elif name == "frac_sum.r2c":
            result, how = check_frac_sum(files)
        elif name in ("elv_max.r2c", "elv_means.r2c"):
            result, how = check_elevations(files)
        elif re.fullmatch(r"(river|profil)\d\d\.(xyz|dat)", name):
            result, how = check_walk(content)
        else:
            result, how = compare_earlier(basin, name, content)
        if keyword_files is not None and name in keyword_files:
            same = content.replace(b"snake_river_legacy.map", b"snake_river.map") == keyword_files[name]
            how += "; same as the keyword basin's" if same else "; differs from the keyword basin's"
        mark = {True: "ok  ", False: "FAIL", None: "    "}[result]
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
        if out.exists():
            shutil.rmtree(out)
        out.mkdir(parents=True)
        for name, content in files.items():
            (out / name).write_bytes(content)
        print(f"{basin}: {len(files)} files written to {out.relative_to(ROOT)}")
        failed |= check(basin, files, keyword_files)
        if basin == "snake_river":
            keyword_files = files
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
