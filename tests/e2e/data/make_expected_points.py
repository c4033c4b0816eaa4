#!/usr/bin/env python3
"""Expected network outputs of the example basins, worked out apart from the program.

    python3 tests/e2e/data/make_expected_points.py

Reads examples/<basin>/ (the map in either layout, nca.r2s, wpp_responses.txt) and
works out, with nothing taken from the program:

* elements: every cell with a positive elevation (after :elevConversion and the
  lowering of the lowest cell), highest first; equal elevations by row from the
  south, then by column from the west; the cells whose basin fraction is 0 or less
  are the receiving (outlet) elements;
* receiving element from the drainage direction, channel length (the cell side,
  times 1.4142 on a diagonal step) and slope (the fall over that length, at least
  the minimum slope); an element whose receiver is not a later element is repaired
  to drain to the next element, its slope negated;
* drainage areas: each element's own area (in km2) plus what its neighbours that
  drain into it hold at that point, in element order; with the non-contributing
  areas subtracted (option 1) the areas left after the subtraction;
* non-contributing areas: pixels of nca.r2s counted into the basin cell of their
  north-east corner, the share of pixels whose value is not 1;
* single-precision arithmetic as the program does it, the free-form record layout
  (a blank, reals in 15 columns with 7 significant digits, integers in 12) and the
  fixed-format fields of the watershed file's frames.

As a script it writes, for each example basin, the point files next.xyz,
rank_n2.xyz, nca.xyz and wpp_element_pairs.txt into tests/e2e/golden/<basin>/ (the
one copy of each expected file, which make_golden.py checks against this
computation), and, for the keyword basin, tests/e2e/data/snake_river/network_frames.txt:
the rows of the rank and next frames of new_shd.r2c (the whole grid, south row
first, each value under I5), which the watershed test reads. make_golden.py imports
it to check the program's files, the rank, next, drainage-area, channel-slope and
channel-length frames of new_shd.r2c among them.
"""

import math
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
DATA = Path(__file__).resolve().parent
GOLDEN = ROOT / "tests" / "e2e" / "golden"
BASINS = ["snake_river", "snake_river_legacy"]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------- record layouts

def real_field(v):
    """A REAL in the free-form writer's 15 columns."""
    a = abs(v)
    neg = v < 0 or (v == 0 and str(v).startswith("-"))
    if a != 0:
        e = int(("%.6e" % a).split("e")[1])
        if -1 <= e <= 6:
            body = "%.*f" % (6 - e, a)
            if e == 6:
                body += "."
            if neg:
                body = "-" + body
            return body.rjust(11) + "    "
        mant, ex = ("%.7e" % a).split("e")
        body = "%sE%s%02d" % (mant, "-" if int(ex) < 0 else "+", abs(int(ex)))
    else:
        body = "0.0000000E+00"
    if neg:
        body = "-" + body
    return body.rjust(15)


def int_field(n):
    return str(n).rjust(12)


def record(*fields):
    return " " + "".join(fields) + "\r\n"


def fixed(v, w, d):
    """Fw.d: d decimals, the zero before the point only when the field has room."""
    s = "%.*f" % (d, v)
    if d == 0:
        s += "."
    if len(s) > w and s.lstrip("-").startswith("0."):
        s = s.replace("0.", ".", 1)
    return "*" * w if len(s) > w else s.rjust(w)


def exponent(v, w, d):
    """Ew.d: 0.ddd...E+xx with d digits, the zero before the point only when there is room."""
    if v == 0:
        digits, e = "0" * d, 0
    else:
        mant, ex = ("%.*e" % (d - 1, abs(v))).split("e")
        digits, e = mant.replace(".", ""), int(ex) + 1
    body = ".%sE%s%02d" % (digits, "-" if e < 0 else "+", abs(e))
    sign = "-" if v < 0 else ""
    for s in (sign + "0" + body, sign + body):
        if len(s) <= w:
            return s.rjust(w)
    return "*" * w


# ---------------------------------------------------------------- inputs

def keyword_values(lines):
    """The header's keyword values up to :endHeader (a later line replaces an earlier
    one) and the index of the line after it."""
    head = {}
    k = 0
    while not lines[k].startswith((":endHeader", ":EndHeader")):
        parts = lines[k].split()
        if parts and parts[0].startswith(":") and len(parts) > 1:
            head[parts[0]] = parts[1]
        k += 1
    return head, k + 1


def read_map(path):
    """Header values and the elevation, fraction and direction blocks (rows[0] is
    row 1, the southern row), in either layout."""
    lines = path.read_text().splitlines()
    legacy = not lines[0].startswith(("#", ":"))
    head, k = keyword_values(lines)
    nx, ny = int(head[":xCount"]), int(head[":yCount"])

    def fields(line, width):
        line = line.ljust(nx * width)
        return [line[c * width:(c + 1) * width].replace(" ", "") for c in range(nx)]

    def block(k, conv, width):
        # one separator line, then ny rows of nx values, north row first: free-form
        # rows may go on over several lines, fixed-column rows are one line each
        k += 1
        rows = []
        for _ in range(ny):
            if legacy:
                vals = [v or "0" for v in fields(lines[k], width)]
                k += 1
            else:
                vals = []
                while len(vals) < nx:
                    vals += lines[k].split()
                    k += 1
            rows.append([conv(v) for v in vals[:nx]])
        rows.reverse()
        return k, rows

    k, elv = block(k, lambda s: f32(float(s)), 4)
    k, frac = block(k, lambda s: f32(float(s)), 4)
    k, ddir = block(k, int, 2)
    return head, nx, ny, elv, frac, ddir


def read_responses(path):
    """The answers of the response file, key -> the values after it."""
    answers = {}
    for line in path.read_text().splitlines():
        parts = line.split()
        if parts:
            answers[parts[0]] = parts[1:]
    return answers


# ---------------------------------------------------------------- the network

# direction code -> (row step, column step); row + 1 is north, column + 1 is east
STEP = {1: (1, 1), 2: (0, 1), 3: (-1, 1), 4: (-1, 0), 5: (-1, -1), 6: (0, -1), 7: (1, -1), 8: (1, 0)}


class Basin:
    """The example basin `name` as the run must see it (rows and columns from 0)."""

    def __init__(self, name):
        folder = ROOT / "examples" / name
        answers = read_responses(folder / "wpp_responses.txt")
        # the whole basin is kept and not cropped: the frames cover the whole grid
        assert answers["no_outlets_&_locations"][0] == "0" and answers["no_inlets_&_locations"][0] == "0"
        head, nx, ny, elv, frac, ddir = read_map(folder / answers["map_file_name"][0])
        self.name, self.nx, self.ny, self.ddir = name, nx, ny, ddir
        self.xo, self.yo = f32(float(head[":xOrigin"])), f32(float(head[":yOrigin"]))
        self.dx, self.dy = f32(float(head[":xDelta"])), f32(float(head[":yDelta"]))
        assert head[":Projection"] == "UTM"

        # elevations converted; the lowest cell (the first found) lowered to 0
        conv = f32(float(head.get(":elevConversion", "0"))) or 1.0
        low, at = 1.0e30, None
        for i in range(ny):
            for j in range(nx):
                elv[i][j] = f32(elv[i][j] * conv)
                if elv[i][j] < low:
                    low, at = elv[i][j], (i, j)
        if low < 0:
            low = f32(low - f32(0.001))
        elv[at[0]][at[1]] = f32(elv[at[0]][at[1]] - low)
        self.elv = elv

        # cell areas: percent to share, times the cell area
        area = f32(self.dx * self.dy)
        self.al = f32(math.sqrt(area))
        if frac[ny - 1][0] >= 0:
            frac = [[f32(v * f32(0.01)) for v in row] for row in frac]
        self.frac_2d = [[f32(v * area) for v in row] for row in frac]

        self.nca = self.non_contributing_shares(folder / "nca.r2s")
        self.min_slope = min(max(f32(float(answers["min_allowed_slope"][0])), f32(1.0e-7)), 1.0)
        self.nca_subtract = answers["adjust_frac_y|n"][0] == "y" and answers["nca_choice_1|2"][0] == "1"
        self.ncaarea = None
        if self.nca_subtract:
            fraction = f32(f32(float(answers["%_to_use(choice_1)"][0])) * f32(0.01))
            assert fraction > 0
            self.ncaarea = [[max(f32(f32(1.0 - f32(fraction * s)) * a), 1.0) for s, a in zip(srow, arow)]
                            for srow, arow in zip(self.nca, self.frac_2d)]
        self.rank_cells()
        self.da = self.drainage_areas(self.frac_2d)
        self.da_nca = self.drainage_areas(self.ncaarea) if self.nca_subtract else None
        self.link()

    def non_contributing_shares(self, path):
        """nca.r2s: header values by keyword, pixel rows after :EndHeader, south row first."""
        lines = path.read_text().splitlines()
        val = {}
        for line in lines:
            p = line.split()
            if p and p[0] in (":xOrigin", ":yOrigin", ":xCount", ":yCount", ":xDelta", ":yDelta"):
                val[p[0]] = p[1]
        start = next(k for k, l in enumerate(lines) if l.startswith(":EndHeader")) + 1
        pxc, pyc = int(val[":xCount"]), int(val[":yCount"])
        pxo, pyo = f32(float(val[":xOrigin"])), f32(float(val[":yOrigin"]))
        pdx, pdy = f32(float(val[":xDelta"])), f32(float(val[":yDelta"]))
        tokens = " ".join(lines[start:]).split()
        assert len(tokens) >= pxc * pyc
        nx, ny = self.nx, self.ny
        inv_dy, inv_dx = f32(1.0 / self.dy), f32(1.0 / self.dx)
        ones = [[0.0] * nx for _ in range(ny)]
        other = [[0.0] * nx for _ in range(ny)]
        for i in range(1, pyc + 1):
            r = int(f32(f32(f32(f32(i * pdy) + pyo) - self.yo) * inv_dy))
            for j in range(1, pxc + 1):
                c = int(f32(f32(f32(f32(j * pdx) + pxo) - self.xo) * inv_dx))
                if 0 <= r < ny and 0 <= c < nx:
                    if int(tokens[(i - 1) * pxc + (j - 1)]) == 1:
                        ones[r][c] += 1.0
                    else:
                        other[r][c] += 1.0
        shares = [[0.0] * nx for _ in range(ny)]
        for i in range(ny):
            for j in range(nx):
                total = f32(other[i][j] + ones[i][j])
                shares[i][j] = f32(other[i][j] / total) if total > 0 else 0.0
        return shares

    def rank_cells(self):
        nx, ny = self.nx, self.ny
        cells = [(i, j) for i in range(ny) for j in range(nx) if self.elv[i][j] > 0]
        cells.sort(key=lambda c: (-self.elv[c[0]][c[1]], c[0], c[1]))
        self.cells = cells
        self.rank = [[0] * nx for _ in range(ny)]
        for n, (i, j) in enumerate(cells, start=1):
            self.rank[i][j] = n
        self.na = len(cells)
        self.naa = self.na - sum(1 for (i, j) in cells if self.frac_2d[i][j] <= 0)

    def drainage_areas(self, area):
        """Each element's area in km2 plus what its neighbours draining into it hold."""
        nx, ny = self.nx, self.ny
        da = [[0.0] * nx for _ in range(ny)]
        for n in range(1, self.naa + 1):
            i, j = self.cells[n - 1]
            da[i][j] = f32(area[i][j] * f32(1.0e-6))
            if i in (0, ny - 1) or j in (0, nx - 1):
                continue  # an element on the grid's edge keeps its own area
            for code, (di, dj) in STEP.items():
                # the neighbour on the far side of the step drains into this cell
                ni, nj = i - di, j - dj
                if self.ddir[ni][nj] == code:
                    da[i][j] = f32(da[i][j] + da[ni][nj])
        return da

    def link(self):
        nx, ny = self.nx, self.ny
        self.nxt = [[0] * nx for _ in range(ny)]
        self.length = [[self.al] * nx for _ in range(ny)]
        self.slope = [[0.0] * nx for _ in range(ny)]
        self.pairs = []
        for n in range(1, self.naa + 1):
            i, j = self.cells[n - 1]
            d = self.ddir[i][j]
            s = self.slope[i][j]
            if d in STEP:
                ri, rj = i + STEP[d][0], j + STEP[d][1]
                assert 0 <= ri < ny and 0 <= rj < nx, "an element drains off the grid"
                self.nxt[i][j] = self.rank[ri][rj]
                diagonal = STEP[d][0] != 0 and STEP[d][1] != 0
                self.length[i][j] = f32(self.al * f32(1.4142)) if diagonal else self.al
                s = f32(f32(self.elv[i][j] - self.elv[ri][rj]) / self.length[i][j])
            if math.isnan(s):
                s = f32(1.0e-7)
            self.slope[i][j] = max(self.min_slope, max(s, f32(1.0e-7)))
            if n >= self.nxt[i][j]:
                self.nxt[i][j] = n + 1
                self.slope[i][j] = -self.slope[i][j]
            self.pairs.append((n, self.nxt[i][j]))

    # ------------------------------------------------------------ expected files

    def point_files(self):
        """next.xyz, rank_n2.xyz, nca.xyz and the element pairs, as bytes."""
        xo, yo, dx, dy = self.xo, self.yo, self.dx, self.dy

        def x_of(j):  # ((j - 1) + 0.5) * xdelta + xorigin, j counted from 1
            return f32(f32(f32(j + 0.5) * dx) + xo)

        def y_quarter(i):
            return f32(f32(f32(i + 0.25) * dy) + yo)

        def y_centre(i):
            return f32(f32(f32(i + 0.5) * dy) + yo)

        def point(i, j):
            return record(real_field(x_of(j)), real_field(y_quarter(i)), int_field(self.rank[i][j]),
                          int_field(self.nxt[i][j]), int_field(0))

        files = {
            "next.xyz": "".join(point(i, j) for i in range(self.ny) for j in range(self.nx)),
            "rank_n2.xyz": "".join(point(*self.cells[n - 1]) for n in range(1, self.naa + 1)),
            "nca.xyz": "".join(record(real_field(x_of(j)), real_field(y_centre(i)), real_field(self.nca[i][j]))
                               for i in range(self.ny) for j in range(self.nx)),
            "wpp_element_pairs.txt": "".join(record(int_field(n), int_field(m)) for n, m in self.pairs),
        }
        return {name: text.encode() for name, text in files.items()}

    def watershed_frames(self):
        """Frame number -> the rows of that frame of new_shd.r2c (south row first):
        rank (1), next (2), drainage area (3), channel slope (5), channel length (7).
        Every element is kept, so cells that are no element hold 0."""
        kept = [[r > 0 for r in row] for row in self.rank]

        # (999(" ", Fw.d)): the blank of the group after the last value is written too,
        # as output goes on through literal texts up to a field that needs an item
        def rows(grid, field):
            return ["".join(" " + field(v if k else 0.0) for v, k in zip(row, krow)) + " "
                    for row, krow in zip(grid, kept)]

        width = 6 if self.na >= 10000 else 5
        da = self.da_nca if self.nca_subtract else self.da
        return {
            1: ["".join(str(v).rjust(width) for v in row) for row in self.rank],
            2: ["".join(str(v).rjust(width) for v in row) for row in self.nxt],
            3: rows(da, lambda v: exponent(v, 12, 7)),
            5: rows(self.slope, lambda v: fixed(v, 10, 7)),
            7: rows(self.length, lambda v: fixed(v, 8, 0)),
        }


def main():
    for name in BASINS:
        b = Basin(name)
        out = GOLDEN / name
        out.mkdir(parents=True, exist_ok=True)
        for file, content in b.point_files().items():
            (out / file).write_bytes(content)
        print(f"{name}: na {b.na}, naa {b.naa}; point files written to {out.relative_to(ROOT)}")
        if name == "snake_river":
            frames = b.watershed_frames()
            (DATA / name).mkdir(parents=True, exist_ok=True)
            with open(DATA / name / "network_frames.txt", "w", newline="") as f:
                for row in frames[1] + frames[2]:
                    f.write(row + "\r\n")


if __name__ == "__main__":
    main()
