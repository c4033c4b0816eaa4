#!/usr/bin/env python3
"""Expected point files of the example basin, worked out apart from the program.

    python3 tests/e2e/data/make_expected_points.py

Reads examples/snake_river/ (the keyword map, nca.r2s, wpp_responses.txt) and writes
tests/e2e/data/snake_river/next.xyz, rank_n2.xyz and nca.xyz as the program must
write them, and network_frames.txt: the rows of the rank and next frames of
new_shd.r2c (the whole grid, south row first, each value under I5):

* elements: every cell with a positive elevation, highest first; equal elevations
  by row from the south, then by column from the west;
* receiving element from the drainage direction; an element whose receiver is not a
  later element is repaired to the next element;
* nca: pixels of nca.r2s counted into the basin cell of their north-east corner,
  the share of pixels whose value is not 1;
* single-precision arithmetic as the program does it, and the free-form record
  layout (a blank, reals in 15 columns with 7 significant digits, integers in 12).

The end-to-end test compares the program's files with these, byte for byte.
"""

import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
BASIN = ROOT / "examples" / "snake_river"
OUT = Path(__file__).resolve().parent / "snake_river"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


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


def read_map(path):
    lines = path.read_text().splitlines()
    head = {}
    k = 0
    while not lines[k].startswith(":endHeader"):
        parts = lines[k].split()
        if parts and parts[0].startswith(":") and len(parts) > 1:
            head[parts[0]] = parts[1]
        k += 1
    k += 1
    nx, ny = int(head[":xCount"]), int(head[":yCount"])
    tokens_after = []

    def block(k, conv):
        # one separator line, then ny rows of nx values, north row first
        k += 1
        rows = []
        for _ in range(ny):
            vals = []
            while len(vals) < nx:
                vals += lines[k].split()
                k += 1
            rows.append([conv(v) for v in vals[:nx]])
        rows.reverse()  # rows[0] is row 1, the southern row
        return k, rows

    k, elv = block(k, lambda s: f32(float(s)))
    k, frac = block(k, lambda s: f32(float(s)))
    k, ddir = block(k, int)
    geo = {key: f32(float(head[key])) for key in (":xOrigin", ":yOrigin", ":xDelta", ":yDelta")}
    return nx, ny, elv, frac, ddir, geo


def main():
    nx, ny, elv, frac, ddir, geo = read_map(BASIN / "snake_river.map")
    xo, yo, dx, dy = geo[":xOrigin"], geo[":yOrigin"], geo[":xDelta"], geo[":yDelta"]
    conv = 1.0  # :elevConversion of the example
    assert all(v >= 0 for r in elv for v in r)

    cells = [(i, j) for i in range(ny) for j in range(nx) if elv[i][j] > 0]
    cells.sort(key=lambda c: (-elv[c[0]][c[1]], c[0], c[1]))
    rank = [[0] * nx for _ in range(ny)]
    for n, (i, j) in enumerate(cells, start=1):
        rank[i][j] = n
    na = len(cells)
    naa = na - sum(1 for (i, j) in cells if frac[i][j] <= 0)

    step = {1: (1, 1), 2: (0, 1), 3: (-1, 1), 4: (-1, 0), 5: (-1, -1), 6: (0, -1), 7: (1, -1), 8: (1, 0)}
    nxt = [[0] * nx for _ in range(ny)]
    for n in range(1, naa + 1):
        i, j = cells[n - 1]
        d = ddir[i][j]
        if d in step:
            ri, rj = i + step[d][0], j + step[d][1]
            if 0 <= ri < ny and 0 <= rj < nx:
                nxt[i][j] = rank[ri][rj]
        if n >= nxt[i][j]:
            nxt[i][j] = n + 1

    def x_of(j):  # ((j - 1) + 0.5) * xdelta + xorigin, j counted from 1
        return f32(f32(f32(j + 0.5) * dx) + xo)

    def y_quarter(i):
        return f32(f32(f32(i + 0.25) * dy) + yo)

    OUT.mkdir(parents=True, exist_ok=True)
    with open(OUT / "next.xyz", "w", newline="") as f:
        for i in range(ny):
            for j in range(nx):
                f.write(record(real_field(x_of(j)), real_field(y_quarter(i)), int_field(rank[i][j]),
                               int_field(nxt[i][j]), int_field(0)))
    with open(OUT / "rank_n2.xyz", "w", newline="") as f:
        for n in range(1, naa + 1):
            i, j = cells[n - 1]
            f.write(record(real_field(x_of(j)), real_field(y_quarter(i)), int_field(rank[i][j]),
                           int_field(nxt[i][j]), int_field(0)))

    # the rank and next frames of the watershed file: every element is kept and no
    # margin is cropped, so the frames are the whole grids
    with open(OUT / "network_frames.txt", "w", newline="") as f:
        for grid in (rank, nxt):
            for i in range(ny):
                f.write("".join("%5d" % grid[i][j] for j in range(nx)) + "\r\n")

    # nca.r2s: positional header values, pixel rows after :EndHeader, south row first
    lines = (BASIN / "nca.r2s").read_text().splitlines()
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
    inv_dy, inv_dx = f32(1.0 / dy), f32(1.0 / dx)
    ones = [[0.0] * nx for _ in range(ny)]
    other = [[0.0] * nx for _ in range(ny)]
    for i in range(1, pyc + 1):
        r = int(f32(f32(f32(f32(i * pdy) + pyo) - yo) * inv_dy))
        for j in range(1, pxc + 1):
            c = int(f32(f32(f32(f32(j * pdx) + pxo) - xo) * inv_dx))
            if 0 <= r < ny and 0 <= c < nx:
                v = int(tokens[(i - 1) * pxc + (j - 1)])
                if v == 1:
                    ones[r][c] += 1.0
                else:
                    other[r][c] += 1.0
    with open(OUT / "nca.xyz", "w", newline="") as f:
        for i in range(ny):
            for j in range(nx):
                total = f32(other[i][j] + ones[i][j])
                share = f32(other[i][j] / total) if total > 0 else 0.0
                x = f32(f32(f32(j + 1 - 0.5) * dx) + xo)
                y = f32(f32(f32(i + 1 - 0.5) * dy) + yo)
                f.write(record(real_field(x), real_field(y), real_field(share)))
    print(f"na {na}, naa {naa}; wrote {OUT}")


if __name__ == "__main__":
    main()
