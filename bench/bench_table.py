#!/usr/bin/env python3
"""One table of every benchmark's figure and its ratio to the plain baseline that the
same program measured in the same run.

    bench/bench_table.py DIR

DIR holds one Google Benchmark JSON file per program (bench_x.json, written with
--benchmark_out=DIR/bench_x.json --benchmark_out_format=json). A benchmark that times
its own baseline in the same run gives the ratio as its counter "ratio" (or
"ratio_to_..."); any other is compared with its program's baseline benchmark of the
same arguments (the same grid size), or with the baseline's only figure when the
baseline takes no arguments.
"""
import json
import pathlib
import sys

# The plain yardstick of each program, and of single benchmarks where a program has
# more than one. A program not named here takes the benchmark with "plain" in its name.
BASELINES = {
    "bench_class_blocks": {"class_blocks": "plain_parse", "basin_numbers": "plain_basin_pass"},
    "bench_dem_statistics": "plain_parse",
    "bench_end_of_run": "BM_PlainFrame",
    "bench_extraction": "BM_GatherReceivers",
    "bench_fetch_2d": {"BM_fetch_2d_square_lake": "BM_plain_eight_sweeps"},
    "bench_land_cover": "read_class_blocks",
    "bench_map_block": "plain_parse",
    "bench_network": "BM_SortFloats",
    "bench_templates": "BM_plain_static_template",
    "bench_non_da": "BM_plain_parse_pixels",
    "bench_watershed_file": {"BM_watershed_file_frames": "BM_plain_to_chars_frames",
                             "BM_listings": "BM_plain_to_chars_listings"},
}

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def split_name(name):
    parts = name.split("/")
    return parts[0], tuple(p for p in parts[1:] if p.isdigit())


def load(path):
    runs = {}
    for b in json.loads(path.read_text()).get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        base, args = split_name(b["name"])
        ratio = next((v for k, v in b.items() if k == "ratio" or k.startswith("ratio_to_")), None)
        runs[(base, args)] = (b["real_time"] * TO_MS[b.get("time_unit", "ns")], ratio)
    return runs


def baseline_of(program, base, bases):
    spec = BASELINES.get(program)
    if isinstance(spec, dict):
        return spec.get(base)
    if isinstance(spec, str):
        return spec
    plain = [b for b in bases if "plain" in b.lower()]
    return plain[0] if plain else None


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench/results")
    rows = []
    for path in sorted(folder.glob("bench_*.json")):
        program = path.stem
        runs = load(path)
        bases = list(dict.fromkeys(base for base, _ in runs))
        baselines = {baseline_of(program, b, bases) for b in bases}
        for (base, args), (ms, own_ratio) in runs.items():
            if base in baselines:
                continue
            name = base + ("/" + "/".join(args) if args else "")
            if own_ratio:
                ref, ref_ms = "timed within", ms / own_ratio
            else:
                ref = baseline_of(program, base, bases)
                ref_ms = runs.get((ref, args), (None,))[0]
                if ref_ms is None:
                    candidates = [v for (b, a), (v, _) in runs.items() if b == ref]
                    ref_ms = candidates[0] if len(candidates) == 1 else None
            ratio = f"{ms / ref_ms:8.2f}" if ref_ms else "       -"
            ref_text = f"{ref_ms:12.2f}" if ref_ms else "           -"
            rows.append((program, name, f"{ms:12.2f}", ref or "-", ref_text, ratio))
    if not rows:
        print(f"bench_table: no benchmark results in {folder}", file=sys.stderr)
        return 1
    head = ("program", "benchmark", "time (ms)", "baseline", "baseline (ms)", "ratio")
    widths = [max(len(str(r[k])) for r in rows + [head]) for k in range(len(head))]
    line = lambda r: "  ".join(str(v).ljust(w) if k in (0, 1, 3) else str(v).rjust(w)
                               for k, (v, w) in enumerate(zip(r, widths)))
    print(line(head))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 0


if __name__ == "__main__":
    sys.exit(main())
