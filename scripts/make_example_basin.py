#!/usr/bin/env python3
"""Build the example basin of wpp from a real 30 m DEM of the Snake River canyon.

    python3 scripts/make_example_basin.py

Reads  examples/data/snake_river_canyon_30m.asc  (ESRI ASCII grid, UTM zone 11 N,
30 m cells, north row first) and writes, replacing what is there:

    examples/snake_river/          keyword (EnSim-style) map file snake_river.map
    examples/snake_river_legacy/   the same basin as a fixed-column map file
                                   snake_river_legacy.map
    examples/snake_river.input, examples/snake_river_legacy.input
                                   console input for `make demo`

Each basin folder also holds wpp_responses.txt (naming its own map file and
the parameter file), class_combine.csv, nca.r2s, dem.r2s and the parameter file
snake_river_par.csv.  The parameter file is written by hand, not derived from the
DEM: the script keeps the one in examples/snake_river/ and copies it to the
legacy folder.  Python 3 standard library only; the
output depends on the DEM alone (no clock, no randomness), so running the script
twice gives identical files.

How the basin is made
---------------------
* Basin grid: 3 x 3 DEM cells make one 90 m cell whose elevation is their mean
  (the DEM's northernmost row and easternmost column are left out), surrounded
  by a ring of blank cells, so the basin grid's lower-left corner lies 90 m
  south-west of the DEM's.
* Drainage: priority-flood pit filling from the DEM's edge cells, then D8
  steepest descent on the filled surface; a cell without a lower neighbour
  (a filled pit or a flat) drains to the cell the flood reached it from, which
  leads across every flat to its spill point.  The Snake River flows west, but
  its water surface is one flat level in the DEM: river cells on the other
  edges are therefore inflow cells and not spill points, otherwise the flat
  would split between the east and west edges.
* Elevations as written: the filled elevation rounded to the file's precision
  and raised where needed, in flood order, to one step above the receiving
  cell, so every cell drains to a strictly lower value as printed and as read
  in single precision.  The keyword map has centimetres; the fixed-column map
  has whole numbers of quarter metres in its 4-column fields (converted by
  ":elevConversion 0.25").
* Basin: the watershed of the interior cell with the largest drainage area (on
  the river near the western edge).  Its receiving cell keeps its elevation
  (the lowest positive one) with fraction 0 and direction 0; every other cell
  outside the basin is 0 in every block.  Basin cells have fraction 100, except
  cells that jut out of the basin (4 or more of their neighbours lie outside
  it): 50.
* Land cover per 30 m pixel, counted into whole percentages per cell:
  water (the river surface), wetland (up to 3 m above it), impervious (a farm
  road along one DEM column on the upland), crops (level upland), forest
  (steep slopes), grass (the rest).  A cell that would be all water outside the
  lake gets 10 % wetland.
* River classes, channel counts and bankfull areas grow with drainage area;
  contour counts are the 10 m contours crossing the cell's pixels; a lake of
  three cells on the main channel has reach number 1 (90 % water).
* nca.r2s marks as non-contributing (0) the upland pixels whose 3 x 3
  neighbourhood is perfectly level (runoff ponds there); all other pixels are 1.

The script then reads every file it wrote back, checks it (strict drainage in
the program's ranking order, one receiving cell, blank margin, class sums,
fractions, the twins agreeing) and prints a short summary; it exits non-zero
when a check fails.
"""

import heapq
import math
import shutil
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEM_FILE = ROOT / "examples" / "data" / "snake_river_canyon_30m.asc"
KEYWORD_DIR = ROOT / "examples" / "snake_river"
LEGACY_DIR = ROOT / "examples" / "snake_river_legacy"
KEYWORD_MAP = "snake_river.map"
LEGACY_MAP = "snake_river_legacy.map"
PAR_FILE = "snake_river_par.csv"

AGG = 3                      # DEM cells per basin cell side
PROJECTION, ELLIPSOID, ZONE = "UTM", "WGS84", 11
CONTOUR_INTERVAL = 10.0      # m
IMPERVIOUS_AREA = 40.0       # % of the impervious class that is truly impervious
INITIALS = "example"
CLASSES = ["grass", "crops", "forest", "wetland", "water", "impervious"]
LAKE_CELLS = 3
KEYWORD_STEPS_PER_M = 100    # centimetres
LEGACY_STEPS_PER_M = 4       # quarter metres, read back with :elevConversion 0.25
CONSOLE_LINES = 300

# Direction codes 1..8 = NE, E, SE, S, SW, W, NW, N as (row step, column step);
# rows count from the south, columns from the west.
STEPS = {1: (1, 1), 2: (0, 1), 3: (-1, 1), 4: (-1, 0),
         5: (-1, -1), 6: (0, -1), 7: (1, -1), 8: (1, 0)}


def f32(x):
    """The value a single-precision reader holds for x."""
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------- DEM input

def read_asc(path):
    """ESRI ASCII grid: header dict, rows of value texts and of floats, south row first."""
    with open(path) as f:
        lines = f.read().split("\n")
    header = {}
    for line in lines[:6]:
        key, value = line.split()
        header[key.lower()] = value
    ncols, nrows = int(header["ncols"]), int(header["nrows"])
    texts = [line.split() for line in lines[6:] if line.strip()]
    if len(texts) != nrows or any(len(r) != ncols for r in texts):
        sys.exit(f"{path}: expected {nrows} rows of {ncols} values")
    texts.reverse()
    values = [[float(v) for v in r] for r in texts]
    nodata = float(header.get("nodata_value", "-9999"))
    if any(v == nodata for r in values for v in r):
        sys.exit(f"{path}: nodata values are not supported")
    return header, texts, values


# ---------------------------------------------------------- drainage network

def flood_and_drain(elev, inflow):
    """Priority-flood fill and D8 receivers on a grid of rows (south first).

    Returns the filled elevations, the receiver of each cell (None for a spill
    point) and the order in which the flood reached the cells, in which every
    cell comes after its receiver.
    """
    nr, nc = len(elev), len(elev[0])
    filled = [[None] * nc for _ in range(nr)]
    parent = {}
    heap, counter = [], 0
    for i in range(nr):
        for j in range(nc):
            if (i in (0, nr - 1) or j in (0, nc - 1)) and not inflow(i, j):
                filled[i][j] = elev[i][j]
                heapq.heappush(heap, (elev[i][j], counter, i, j))
                counter += 1
    order = []
    while heap:
        e, _, i, j = heapq.heappop(heap)
        order.append((i, j))
        for di, dj in STEPS.values():
            a, b = i + di, j + dj
            if 0 <= a < nr and 0 <= b < nc and filled[a][b] is None:
                filled[a][b] = max(elev[a][b], e)
                parent[(a, b)] = (i, j)
                heapq.heappush(heap, (filled[a][b], counter, a, b))
                counter += 1
    receiver = {}
    for i, j in order:
        best = None
        for code, (di, dj) in STEPS.items():
            a, b = i + di, j + dj
            if 0 <= a < nr and 0 <= b < nc:
                drop = (filled[i][j] - filled[a][b]) / (math.sqrt(2.0) if di and dj else 1.0)
                if drop > 0 and (best is None or drop > best[0]):
                    best = (drop, (a, b))
        receiver[(i, j)] = best[1] if best else parent.get((i, j))
    return filled, receiver, order


def quantise(filled, receiver, order, steps_per_m):
    """Whole numbers of steps, each cell at least one step above its receiver."""
    level = {}
    for c in order:
        q = round(filled[c[0]][c[1]] * steps_per_m)
        r = receiver[c]
        if r is not None:
            q = max(q, level[r] + 1)
        level[c] = q
    return level


def direction_code(frm, to):
    step = (to[0] - frm[0], to[1] - frm[1])
    return next(code for code, s in STEPS.items() if s == step)


# ------------------------------------------------------------ land cover etc.

def pixel_slope(dem, i, j):
    nr, nc = len(dem), len(dem[0])
    a, b = max(i - 1, 0), min(i + 1, nr - 1)
    c, d = max(j - 1, 0), min(j + 1, nc - 1)
    dy = (dem[b][j] - dem[a][j]) / ((b - a) * 30.0)
    dx = (dem[i][d] - dem[i][c]) / ((d - c) * 30.0)
    return math.hypot(dx, dy)


def pixel_class(dem, i, j, river, road_col):
    """Index into CLASSES of one 30 m pixel."""
    v = dem[i][j]
    s = pixel_slope(dem, i, j)
    if v <= river:
        return CLASSES.index("water")
    if v <= river + 3.0:
        return CLASSES.index("wetland")
    if j == road_col and v >= 940.0 and s < 0.08:
        return CLASSES.index("impervious")
    if v >= 940.0 and s < 0.08:
        return CLASSES.index("crops")
    if s >= 0.25:
        return CLASSES.index("forest")
    return CLASSES.index("grass")


def percentages(counts):
    """Whole percentages summing to 100 (largest remainder, ties in class order)."""
    total = sum(counts)
    exact = [n * 100 / total for n in counts]
    pct = [int(x) for x in exact]
    rest = sorted(range(len(counts)), key=lambda k: (-(exact[k] - pct[k]), k))
    for k in rest[:100 - sum(pct)]:
        pct[k] += 1
    return pct


def level_upland(dem, i, j):
    nr, nc = len(dem), len(dem[0])
    vals = [dem[a][b] for a in range(i - 1, i + 2) for b in range(j - 1, j + 2)
            if 0 <= a < nr and 0 <= b < nc]
    return dem[i][j] > 900.0 and max(vals) == min(vals)


# ------------------------------------------------------------------- model

class Basin:
    """Every block of the map on the basin grid, 1-based (row 1 south)."""

    def __init__(self, ny, nx):
        self.ny, self.nx = ny, nx
        z = lambda: [[0] * (nx + 1) for _ in range(ny + 1)]
        self.kw_elev = z()      # centimetres
        self.lg_elev = z()      # quarter metres
        self.frac = z()
        self.ddir = z()
        self.rivclass = z()
        self.contours = z()
        self.channels = z()
        self.reach = z()
        self.bankfull = [[0.0] * (nx + 1) for _ in range(ny + 1)]
        self.classes = [z() for _ in CLASSES]


def build():
    header, dem_texts, dem = read_asc(DEM_FILE)
    cell = float(header["cellsize"])
    xll, yll = float(header["xllcorner"]), float(header["yllcorner"])
    nr, nc = len(dem) // AGG, len(dem[0]) // AGG     # DEM-covered basin cells
    mean = [[sum(dem[AGG * i + a][AGG * j + b] for a in range(AGG) for b in range(AGG))
             / (AGG * AGG) for j in range(nc)] for i in range(nr)]
    river = min(v for r in dem for v in r)

    def inflow(i, j):
        return j != 0 and mean[i][j] <= river + 6.0

    filled, receiver, order = flood_and_drain(mean, inflow)
    kw_level = quantise(filled, receiver, order, KEYWORD_STEPS_PER_M)
    lg_level = quantise(filled, receiver, order, LEGACY_STEPS_PER_M)

    upstream = {}
    for c, r in receiver.items():
        if r is not None:
            upstream.setdefault(r, []).append(c)
    count = {}
    for c in reversed(order):
        count[c] = 1 + sum(count[u] for u in upstream.get(c, []))
    interior = [c for c in order if 0 < c[0] < nr - 1 and 0 < c[1] < nc - 1]
    outlet = max(interior, key=lambda c: (count[c], -kw_level[c]))
    recv = receiver[outlet]
    basin, stack = set(), [outlet]
    while stack:
        c = stack.pop()
        basin.add(c)
        stack.extend(upstream.get(c, []))

    # Basin grid: one blank ring around the DEM-covered cells.
    ny, nx = nr + 2, nc + 2
    g = Basin(ny, nx)
    g.xorigin, g.yorigin = xll - AGG * cell, yll - AGG * cell
    g.delta = AGG * cell
    cell_area_km2 = g.delta * g.delta * 1.0e-6

    def at(c):            # DEM-covered cell -> basin grid (row, col)
        return c[0] + 2, c[1] + 2

    for c in basin:
        i, j = at(c)
        outside = sum(1 for di, dj in STEPS.values()
                      if 0 <= c[0] + di < nr and 0 <= c[1] + dj < nc
                      and (c[0] + di, c[1] + dj) not in basin)
        g.frac[i][j] = 50 if outside >= 4 and c != outlet else 100
        g.ddir[i][j] = direction_code(c, receiver[c])
        g.kw_elev[i][j] = kw_level[c]
        g.lg_elev[i][j] = lg_level[c]
    ri, rj = at(recv)
    g.kw_elev[ri][rj], g.lg_elev[ri][rj] = kw_level[recv], lg_level[recv]

    # Drainage areas in km2 over the basin, upstream cells first.
    da = {}
    for c in reversed(order):
        if c in basin:
            i, j = at(c)
            da[c] = g.frac[i][j] * 0.01 * cell_area_km2 + sum(
                da[u] for u in upstream.get(c, []) if u in basin)

    # Main channel upwards from the outlet; the lake is the first run of
    # LAKE_CELLS stem cells, five or more cells above the outlet, that are
    # mostly river surface.
    stem = [outlet]
    while True:
        ups = [u for u in upstream.get(stem[-1], []) if u in basin]
        if not ups:
            break
        stem.append(max(ups, key=lambda u: (da[u], -u[0], -u[1])))

    def water_pixels(c):
        return sum(1 for a in range(AGG) for b in range(AGG)
                   if dem[AGG * c[0] + a][AGG * c[1] + b] <= river)

    lake = None
    for k in range(5, len(stem) - LAKE_CELLS):
        run = stem[k:k + LAKE_CELLS]
        if all(water_pixels(c) * 2 > AGG * AGG for c in run):
            lake = run
            break
    if lake is None:
        sys.exit("no lake site found on the main channel")

    road_col = (len(dem[0]) * 2) // 3
    for c in list(basin) + [recv]:
        i, j = at(c)
        src = outlet if c == recv else c
        a = da[src]
        g.rivclass[i][j] = 1 if a < 0.05 else 2 if a < 0.5 else 3
        g.channels[i][j] = 1 + sum(a >= t for t in (0.03, 0.1, 0.5, 2.0))
        g.bankfull[i][j] = round(2.0 * a ** 0.7, 3)
        pix = [dem[AGG * c[0] + p][AGG * c[1] + q] for p in range(AGG) for q in range(AGG)]
        crossed = math.floor(max(pix) / CONTOUR_INTERVAL) - math.floor(min(pix) / CONTOUR_INTERVAL)
        g.contours[i][j] = max(1, crossed)
        counts = [0] * len(CLASSES)
        for p in range(AGG):
            for q in range(AGG):
                counts[pixel_class(dem, AGG * c[0] + p, AGG * c[1] + q, river, road_col)] += 1
        pct = percentages(counts)
        w, wet = CLASSES.index("water"), CLASSES.index("wetland")
        if c in lake:
            pct = [0] * len(CLASSES)
            pct[w], pct[wet] = 90, 10
            g.reach[i][j] = 1
        elif pct[w] == 100:
            pct[w], pct[wet] = 90, 10
        for k, p in enumerate(pct):
            g.classes[k][i][j] = p

    nca = [[0 if level_upland(dem, i, j) else 1 for j in range(len(dem[0]))]
           for i in range(len(dem))]

    info = {
        "header": header, "dem_texts": dem_texts, "dem": dem, "nca": nca,
        "outlet": at(outlet), "receiver": (ri, rj), "basin_cells": len(basin),
        "lake": [at(c) for c in lake], "river": river,
        "partial": sum(1 for c in basin if g.frac[at(c)[0]][at(c)[1]] < 100),
        "da_outlet": da[outlet],
    }
    return g, info


# ------------------------------------------------------------------ writers

def write_lines(path, lines):
    """Text lines ending in carriage return and line feed, as the suite's files do."""
    with open(path, "w", newline="\r\n") as f:
        for line in lines:
            f.write(line + "\n")


def map_header(g, lines_before, elev_conversion):
    return lines_before + [
        f":Projection          {PROJECTION}",
        f":Ellipsoid           {ELLIPSOID}",
        f":Zone                {ZONE}",
        "#",
        f":xOrigin             {g.xorigin:.3f}",
        f":yOrigin             {g.yorigin:.3f}",
        "#",
        f":xCount              {g.nx}",
        f":yCount              {g.ny}",
        f":xDelta              {g.delta:.3f}",
        f":yDelta              {g.delta:.3f}",
        "#",
        f":contourInterval     {CONTOUR_INTERVAL:.3f}",
        f":imperviousArea      {IMPERVIOUS_AREA:.3f}",
        f":classCount          {len(CLASSES)}",
        f":elevConversion      {elev_conversion}",
        "#",
        ":endHeader",
    ]


def block(g, grid, cell_text, row_join=" "):
    """Rows from north (row ny) to south (row 1)."""
    return [row_join.join(cell_text(grid[i][j]) for j in range(1, g.nx + 1))
            for i in range(g.ny, 0, -1)]


SEPARATORS = {
    "elev": "Elevation (m)",
    "frac": "Basin fraction (%)",
    "ddir": "Drainage direction (1=NE 2=E 3=SE 4=S 5=SW 6=W 7=NW 8=N)",
    "rivclass": "River class",
    "contours": "Contours crossing the cell",
    "channels": "Channels",
    "reach": "Reach number",
    "bankfull": "Bankfull cross-section area (m2)",
}


def keyword_map(g, info):
    head = [
        "#" * 72,
        "# Snake River canyon, Idaho: example basin of wpp",
        "# Built by scripts/make_example_basin.py from snake_river_canyon_30m.asc",
        "# (30 m DEM, UTM 11N), one cell = 3 x 3 DEM cells, elevations in metres",
        "#" * 72,
        ":FileType map  ASCII  EnSim 1.0",
        "#",
    ]
    out = map_header(g, head, "1.0")
    out += [SEPARATORS["elev"]]
    out += block(g, g.kw_elev, lambda v: f"{v / KEYWORD_STEPS_PER_M:7.2f}")
    out += [SEPARATORS["frac"]] + block(g, g.frac, lambda v: f"{v:3d}")
    out += [SEPARATORS["ddir"]] + block(g, g.ddir, lambda v: f"{v}")
    for key, grid in (("rivclass", g.rivclass), ("contours", g.contours),
                      ("channels", g.channels), ("reach", g.reach)):
        out += [SEPARATORS[key]] + block(g, grid, lambda v: f"{v}")
    for name, grid in zip(CLASSES, g.classes):
        out += [name] + block(g, grid, lambda v: f"{v:3d}")
    out += [SEPARATORS["bankfull"]] + block(g, g.bankfull, lambda v: f"{v:.3f}")
    return out


def legacy_map(g, info):
    head = [
        "Snake River canyon, Idaho: example basin of wpp, fixed-column layout",
        "# Built by scripts/make_example_basin.py from snake_river_canyon_30m.asc",
        "# elevations in quarter metres, converted by :elevConversion 0.25",
        "#",
    ]
    out = map_header(g, head, "0.25")
    i4 = lambda v: f"{v:4d}"
    i2 = lambda v: f"{v:2d}"
    out += ["Elevation (0.25 m)"] + block(g, g.lg_elev, i4, "")
    out += [SEPARATORS["frac"]] + block(g, g.frac, i4, "")
    out += [SEPARATORS["ddir"]] + block(g, g.ddir, i2, "")
    for key, grid in (("rivclass", g.rivclass), ("contours", g.contours),
                      ("channels", g.channels), ("reach", g.reach)):
        out += [SEPARATORS[key]] + block(g, grid, i2, "")
    for name, grid in zip(CLASSES, g.classes):
        out += [name] + block(g, grid, i4, "")
    out += [SEPARATORS["bankfull"]] + block(g, g.bankfull, lambda v: f"{v:.3f}")
    return out


def responses(map_name, par_name):
    """The fourteen records as the question dialogue writes them (version 4)."""
    key = lambda k: k.ljust(30)
    text = lambda t, w: t.ljust(w)[:w]
    return [
        key("version_#")[:26] + f"{4:5d}",
        key("map_file_name") + text(map_name, 40),
        key("par_file_name") + text(par_name, 40),
        key("initial") + text(INITIALS, 40),
        key("no_outlets_&_locations")[:23] + f"{0:8d}",
        key("no_inlets_&_locations")[:23] + f"{0:8d}",
        key("wetland_split_%") + f"{f32(0.0):12.7f}",
        key("split_type_1~2") + "1",
        key("min_allowed_slope") + f"{f32(0.0001):12.7f}",
        key("adjust_frac_y|n") + "y",
        key("nca_choice_1|2")[:26] + f"{1:5d}",
        key("%_to_use(choice_1)") + f"{f32(50.0):12.7f}",
        key("nca_classes(1-3)(choice_2)")[:26] + f"{0:5d}",
        key("create_max|mean.r2c_y~n") + "y",
    ]


def class_combine():
    lines = ["class_combine_version,2",
             "old_class_name,new_class_name,old_class,new_class,new_class_name"]
    for k, name in enumerate(CLASSES, 1):
        lines.append(f"{name},{name},{k},{k},{name}")
    return lines


def r2s(header, name, rows_south_first):
    """r2s grid file; the projection stands on record 13 where the nca reader expects it."""
    return [
        "#" * 40,
        ":FileType r2s  ASCII  EnSim 1.0",
        "#",
        "# DataType               2D Rect Cell",
        "#",
        ":Application             make_example_basin.py",
        ":Version                 1.0",
        f":WrittenBy          {INITIALS}",
        f":Name               {name}",
        "#",
        "#" + "-" * 39,
        "#",
        f":Projection         {PROJECTION}",
        f":Ellipsoid          {ELLIPSOID}",
        f":Zone               {ZONE}",
        "#",
        f":xOrigin            {float(header['xllcorner']):.6f}",
        f":yOrigin            {float(header['yllcorner']):.6f}",
        "#",
        f":xCount             {int(header['ncols'])}",
        f":yCount             {int(header['nrows'])}",
        f":xDelta             {float(header['cellsize']):.6f}",
        f":yDelta             {float(header['cellsize']):.6f}",
        "#",
        ":EndHeader",
    ] + [" ".join(r) for r in rows_south_first]


# ----------------------------------------------------------------- checking

class CheckFailed(Exception):
    pass


def require(cond, what):
    if not cond:
        raise CheckFailed(what)


def read_back(path, legacy):
    """Reads a map file written above the way the program does: header up to
    ":endHeader", then per block a separator (or class name) line and the rows
    north to south, fixed columns in the legacy layout."""
    lines = Path(path).read_bytes().decode("ascii").split("\r\n")
    require(lines[-1] == "" and all("\n" not in l and "\r" not in l for l in lines[:-1]),
            f"{path}: lines end in CR LF")
    require(all(len(l) <= 80 for l in lines[:lines.index(":endHeader") + 1]),
            f"{path}: header lines fit 80 columns")
    first = lines[0][:1]
    require((first not in "#:") == legacy, f"{path}: first character marks the layout")
    hdr = {}
    pos = 0
    while True:
        line = lines[pos]
        pos += 1
        if line.startswith(":endHeader"):
            break
        if line.startswith(":"):
            parts = line.split()
            hdr[parts[0]] = parts[1]
    nx, ny = int(hdr[":xCount"]), int(hdr[":yCount"])
    conv = f32(float(hdr[":elevConversion"]))

    def rows(width, kind):
        nonlocal pos
        grid = [[0] * (nx + 1) for _ in range(ny + 1)]
        for i in range(ny, 0, -1):
            line = lines[pos]
            pos += 1
            if width:
                require(len(line) == width * nx, f"{path}: fixed row width")
                vals = [line[k * width:(k + 1) * width] for k in range(nx)]
            else:
                vals = line.split()
                require(len(vals) == nx, f"{path}: {nx} values per row")
            for j, v in enumerate(vals, 1):
                grid[i][j] = kind(v)
        return grid

    def sep():
        nonlocal pos
        pos += 1
        return lines[pos - 1]

    integer = lambda v: int(v)
    m = {"hdr": hdr, "nx": nx, "ny": ny}
    sep()
    m["elev"] = rows(4 if legacy else 0, lambda v: f32(f32(float(v)) * conv))
    sep()
    m["frac"] = rows(4 if legacy else 0, lambda v: f32(float(v)))
    for key in ("ddir", "rivclass", "contours", "channels", "reach"):
        sep()
        m[key] = rows(2 if legacy else 0, integer)
    m["names"], m["classes"] = [], []
    for _ in range(int(float(hdr[":classCount"]))):
        m["names"].append(sep().split()[0])
        m["classes"].append(rows(4 if legacy else 0, integer))
    sep()
    m["bankfull"] = rows(0, lambda v: f32(float(v)))
    require(lines[pos:] == [""], f"{path}: nothing after the bankfull block")
    return m


def check_map(m, path):
    nx, ny = m["nx"], m["ny"]
    cells = [(i, j) for i in range(1, ny + 1) for j in range(1, nx + 1)]
    elev, frac, ddir = m["elev"], m["frac"], m["ddir"]
    ints = ["ddir", "rivclass", "contours", "channels", "reach"]

    # The program's element order: elevation descending, then row, then column.
    ranked = sorted((c for c in cells if elev[c[0]][c[1]] > 0),
                    key=lambda c: (-elev[c[0]][c[1]], c[0], c[1]))
    rank = {c: n for n, c in enumerate(ranked, 1)}
    outlets = [c for c in ranked if frac[c[0]][c[1]] <= 0]
    require(len(outlets) == 1, f"{path}: exactly one receiving cell")
    recv = outlets[0]
    require(ranked[-1] == recv and all(elev[c[0]][c[1]] > elev[recv[0]][recv[1]]
                                       for c in ranked[:-1]),
            f"{path}: the receiving cell is the single lowest positive elevation")
    require(ddir[recv[0]][recv[1]] == 0, f"{path}: the receiving cell has no direction")
    drains_into_recv = 0
    for c in ranked[:-1]:
        i, j = c
        require(frac[i][j] > 0, f"{path}: basin cell {c} has a positive fraction")
        code = ddir[i][j]
        require(code in STEPS, f"{path}: basin cell {c} has a direction")
        to = (i + STEPS[code][0], j + STEPS[code][1])
        require(to in rank and rank[to] > rank[c] and elev[to[0]][to[1]] < elev[i][j],
                f"{path}: {c} drains to a strictly lower, later element")
        drains_into_recv += to == recv
        require(1 <= m["rivclass"][i][j] <= 16 and m["contours"][i][j] >= 1
                and 1 <= m["channels"][i][j] <= 5, f"{path}: {c} has its codes")
        require(i not in (1, ny) and j not in (1, nx), f"{path}: {c} off the margin")
    require(drains_into_recv == 1, f"{path}: only the outlet drains into the receiving cell")
    for c in ranked:
        i, j = c
        pct = [k[i][j] for k in m["classes"]]
        require(sum(pct) == 100 and min(pct) >= 0, f"{path}: classes of {c} sum to 100")
        require(pct[m["names"].index("water")] < 100 or m["reach"][i][j] > 0,
                f"{path}: no all-water cell outside the lake")
        require(m["bankfull"][i][j] > 0, f"{path}: bankfull of {c}")
    for c in cells:
        if c in rank:
            continue
        i, j = c
        require(elev[i][j] == 0 and frac[i][j] == 0 and m["bankfull"][i][j] == 0
                and all(m[k][i][j] == 0 for k in ints)
                and all(k[i][j] == 0 for k in m["classes"]),
                f"{path}: cell {c} outside the basin is blank")
    lake = [c for c in ranked if m["reach"][c[0]][c[1]] == 1]
    require(len(lake) >= 2 and all(m["reach"][c[0]][c[1]] in (0, 1) for c in ranked),
            f"{path}: one lake reach of a few cells")
    lake_set = set(lake)
    ends = 0
    for c in lake:
        code = ddir[c[0]][c[1]]
        to = (c[0] + STEPS[code][0], c[1] + STEPS[code][1])
        ends += to not in lake_set
        require(m["classes"][m["names"].index("water")][c[0]][c[1]] >= 50,
                f"{path}: lake cell {c} mostly water")
    require(ends == 1, f"{path}: the lake cells form one stretch of channel")
    return {"ranked": ranked, "recv": recv}


def check_r2s(path, header, expect_rows):
    lines = Path(path).read_bytes().decode("ascii").split("\r\n")
    require(lines[-1] == "", f"{path}: CR LF lines")
    lines = lines[:-1]
    # The nca reader takes its header by position.
    require(lines[12].split()[:2] == [":Projection", PROJECTION]
            and lines[13].split()[0] == ":Ellipsoid"
            and lines[14].split()[:2] == [":Zone", str(ZONE)]
            and lines[15].split()[0] == "#"
            and lines[16].split()[0] == ":xOrigin" and lines[17].split()[0] == ":yOrigin"
            and [l.split()[0] for l in lines[19:23]] == [":xCount", ":yCount", ":xDelta", ":yDelta"],
            f"{path}: positional header")
    end = next(k for k, l in enumerate(lines) if l.startswith(":EndHeader"))
    require(all(len(l) <= 80 for l in lines[:end + 1]), f"{path}: header lines fit 80 columns")
    data = [l.split() for l in lines[end + 1:]]
    require(data == expect_rows, f"{path}: values, south row first")
    require(float(lines[16].split()[1]) == float(header["xllcorner"])
            and float(lines[17].split()[1]) == float(header["yllcorner"]),
            f"{path}: origin of the DEM")


def check_responses(path, map_name, par_name):
    lines = Path(path).read_bytes().decode("ascii").split("\r\n")
    require(len(lines) == 15 and lines[-1] == "", f"{path}: fourteen records")
    require(lines[0] == "version_#                     4", f"{path}: version record")
    require(lines[1].split()[1] == map_name and len(lines[1]) == 70, f"{path}: map record")
    require(lines[2].split()[1] == par_name and len(lines[2]) == 70, f"{path}: parameter file record")
    require(lines[4] == "no_outlets_&_locations        0", f"{path}: outlet record")
    require(lines[11].endswith("  50.0000000") and lines[8].endswith("   0.0001000"),
            f"{path}: real fields")


def verify(g, info):
    kw = read_back(KEYWORD_DIR / KEYWORD_MAP, legacy=False)
    lg = read_back(LEGACY_DIR / LEGACY_MAP, legacy=True)
    kw_res = check_map(kw, KEYWORD_MAP)
    lg_res = check_map(lg, LEGACY_MAP)
    for key in ("frac", "ddir", "rivclass", "contours", "channels", "reach", "bankfull",
                "classes", "names"):
        require(kw[key] == lg[key], f"the two maps agree on {key}")
    require(kw_res["recv"] == lg_res["recv"] == info["receiver"], "same receiving cell")
    for (i, j) in kw_res["ranked"]:
        require(abs(kw["elev"][i][j] - lg["elev"][i][j]) < 6.0,
                "the two maps' elevations stay close")
    h = info["header"]
    dem_rows = info["dem_texts"]
    nca_rows = [[str(v) for v in r] for r in info["nca"]]
    for d in (KEYWORD_DIR, LEGACY_DIR):
        check_r2s(d / "dem.r2s", h, dem_rows)
        check_r2s(d / "nca.r2s", h, nca_rows)
        require((d / "class_combine.csv").read_bytes() == (KEYWORD_DIR / "class_combine.csv").read_bytes(),
                "class_combine.csv twins")
    require((LEGACY_DIR / PAR_FILE).read_bytes() == (KEYWORD_DIR / PAR_FILE).read_bytes(),
            "parameter file twins")
    check_responses(KEYWORD_DIR / "wpp_responses.txt", KEYWORD_MAP, PAR_FILE)
    check_responses(LEGACY_DIR / "wpp_responses.txt", LEGACY_MAP, PAR_FILE)
    return kw, kw_res


# --------------------------------------------------------------------- main

def main():
    g, info = build()
    h = info["header"]
    par_path = KEYWORD_DIR / PAR_FILE
    if not par_path.is_file():
        sys.exit(f"{par_path} is missing: the parameter file is kept, not made")
    par_text = par_path.read_bytes()
    for d, name, lines in ((KEYWORD_DIR, KEYWORD_MAP, keyword_map(g, info)),
                           (LEGACY_DIR, LEGACY_MAP, legacy_map(g, info))):
        if d.exists():
            shutil.rmtree(d)
        d.mkdir(parents=True)
        write_lines(d / name, lines)
        write_lines(d / "wpp_responses.txt", responses(name, PAR_FILE))
        (d / PAR_FILE).write_bytes(par_text)
        write_lines(d / "class_combine.csv", class_combine())
        write_lines(d / "dem.r2s", r2s(h, "dem", info["dem_texts"]))
        write_lines(d / "nca.r2s", r2s(h, "nca", [[str(v) for v in r] for r in info["nca"]]))
    # Pauses take any line; the one console question of a replayed run (cropping)
    # reads a character and must find one, so every line is the answer n.
    for name in ("snake_river.input", "snake_river_legacy.input"):
        with open(ROOT / "examples" / name, "w") as f:
            f.write("n\n" * CONSOLE_LINES)

    try:
        kw, res = verify(g, info)
    except CheckFailed as e:
        sys.exit(f"check failed: {e}")
    oi, oj = info["outlet"]
    ri, rj = info["receiver"]
    nca_zero = sum(r.count(0) for r in info["nca"])
    print(f"basin grid      {g.nx} x {g.ny} cells of {g.delta:.0f} m, "
          f"origin {g.xorigin:.0f} {g.yorigin:.0f} (UTM {ZONE}N)")
    print(f"basin cells     {info['basin_cells']} ({info['partial']} at 50 %), "
          f"drainage area {info['da_outlet']:.3f} km2")
    print(f"outlet          row {oi} col {oj}, elevation {kw['elev'][oi][oj]:.2f} m")
    print(f"receiving cell  row {ri} col {rj}, elevation {kw['elev'][ri][rj]:.2f} m "
          f"(lowest positive; element {len(res['ranked'])})")
    print(f"lake (reach 1)  " + ", ".join(f"row {i} col {j}" for i, j in info["lake"]))
    print(f"nca pixels      {nca_zero} of {sum(len(r) for r in info['nca'])} non-contributing")
    print("checks          passed (both maps, side files, response files)")


if __name__ == "__main__":
    main()
