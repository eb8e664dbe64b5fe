#!/usr/bin/env python3
"""The tables of bench/real_pairs.sh, printed and written to the output
folder, and its chart of patch sizes.

    real_tables.py <work folder> <output folder> <runs> <once MiB> <footer>
    real_tables.py --chart <work folder> <chart.png>

The work folder holds the section's figures, lines of fields separated by
tabs: pairs.tsv (pair, kind, bytes of old, bytes of new), make.tsv (pair,
tool, wall seconds, peak KiB, bytes of new, processor seconds, bytes of both
files), apply.tsv (the same without the last field) and sizes.tsv (pair,
tool, bytes of the patch).
"""
import os
import sys

MIB = 1 << 20


def lines(path):
    with open(path) as rows:
        return [row.rstrip("\n").split("\t") for row in rows if row.strip()]


class Figures:
    def __init__(self, work):
        self.pairs = [(name, kind, int(old), int(new)) for name, kind, old, new in lines(os.path.join(work, "pairs.tsv"))]
        self.make = {}
        for pair, tool, wall, peak, new, cpu, both in lines(os.path.join(work, "make.tsv")):
            self.make[pair, tool] = dict(wall=float(wall), peak=int(peak) * 1024, new=int(new), cpu=float(cpu), both=int(both))
        self.apply = {}
        for pair, tool, wall, peak, new, cpu in lines(os.path.join(work, "apply.tsv")):
            self.apply[pair, tool] = dict(wall=float(wall), peak=int(peak) * 1024, new=int(new), cpu=float(cpu))
        self.sizes = {(pair, tool): int(size) for pair, tool, size in lines(os.path.join(work, "sizes.tsv"))}

    def tools(self, table):
        seen = []
        for _pair, tool in table:
            if tool not in seen:
                seen.append(tool)
        return seen


def ratio(top, bottom, digits=2):
    if top is None or not bottom:
        return "-"
    return f"{top / bottom:.{digits}f}"


def make_table(figures, runs, once):
    out = ["Making a patch of real pairs",
           f"best of {runs} runs; the peers once where the new file is over {once} MiB, bsdiff always once",
           "wall and CPU (user + system) in seconds; peak memory in MiB and in bytes per byte of both files;",
           "MB/s: 10^6 bytes of the new file a second of wall time",
           f"{'pair':<16} {'tool':<16} {'wall s':>8} {'CPU s':>8} {'peak MiB':>9} {'B/B':>6} {'MB/s':>7}"]
    for pair, *_ in figures.pairs:
        for tool in figures.tools(figures.make):
            row = figures.make.get((pair, tool))
            if row:
                out.append(f"{pair:<16} {tool:<16} {row['wall']:8.3f} {row['cpu']:8.2f} {row['peak'] / MIB:9.1f} "
                           f"{row['peak'] / row['both']:6.2f} {row['new'] / row['wall'] / 1e6:7.1f}")
    return out


def sizes_table(figures):
    size = figures.sizes
    out = ["Patch sizes of real pairs in bytes; xdelta3 -S none: xdelta3 -e -9 -S none; xdelta3 -9: -e -9 with its",
           "own secondary compression; zstd -19: zstd -19 --patch-from with a window over the whole original;",
           "raw/xd: mendiff's patch against xdelta3 -S none; +xz, +zip: mendiff's patch after xz -9 and zip -9;",
           "zip/bs, xz/bs: those against bsdiff; xz/x9: mendiff+xz against xdelta3 -9",
           f"{'pair':<16} {'new':>11} {'mendiff':>10} {'xdelta3':>10} {'raw/xd':>6} | {'+xz':>10} {'+zip':>10} "
           f"{'xdelta3 -9':>10} {'zstd -19':>10} {'bsdiff':>10} {'zip/bs':>6} {'xz/bs':>6} {'xz/x9':>6}"]
    for pair, _kind, _old, new in figures.pairs:
        get = lambda tool: size.get((pair, tool))  # noqa: E731
        show = lambda value: "-" if value is None else str(value)  # noqa: E731
        out.append(f"{pair:<16} {new:>11} {show(get('mendiff')):>10} {show(get('xdelta3 -S none')):>10} "
                   f"{ratio(get('mendiff'), get('xdelta3 -S none'), 3):>6} | {show(get('mendiff+xz')):>10} "
                   f"{show(get('mendiff+zip')):>10} {show(get('xdelta3 -9')):>10} {show(get('zstd -19')):>10} "
                   f"{show(get('bsdiff')):>10} {ratio(get('mendiff+zip'), get('bsdiff')):>6} "
                   f"{ratio(get('mendiff+xz'), get('bsdiff')):>6} {ratio(get('mendiff+xz'), get('xdelta3 -9')):>6}")
    return out


def apply_table(figures, runs):
    out = ["Applying a patch of real pairs (mender: mendiff's patch; xdelta3 -d: that of xdelta3 -e -9 -S none)",
           f"best of {runs} runs; wall and CPU (user + system) in seconds; peak memory in MiB;",
           "MB/s: 10^6 bytes of output a second; ratio: throughput / mender's",
           f"{'pair':<16} {'tool':<12} {'wall s':>8} {'CPU s':>8} {'peak MiB':>9} {'MB/s':>8} {'ratio':>6}"]
    for pair, *_ in figures.pairs:
        first = figures.apply.get((pair, "mender"))
        for tool in figures.tools(figures.apply):
            row = figures.apply.get((pair, tool))
            if row:
                out.append(f"{pair:<16} {tool:<12} {row['wall']:8.3f} {row['cpu']:8.2f} {row['peak'] / MIB:9.2f} "
                           f"{row['new'] / row['wall'] / 1e6:8.1f} {ratio(first and first['wall'], row['wall']):>6}")
    return out


def summary_table(figures):
    out = ["mendiff and mender against their peers on real pairs",
           "raw/xd: patch size against xdelta3 -e -9 -S none; zip/bs: after zip -9 against bsdiff;",
           "CPU/xd, wall/xd: mendiff's processor and wall time against xdelta3 -S none's; B/B: peak memory",
           "per byte of both files; apply: wall seconds of mender, xdelta3 -d and zstd -d, and mender's",
           "time against theirs (below 1: mender is faster)",
           f"{'pair':<16} {'raw/xd':>6} {'zip/bs':>6} {'CPU/xd':>6} {'wall/xd':>7} {'B/B':>5} {'xd B/B':>6} | "
           f"{'mender':>7} {'xdelta3':>7} {'zstd':>7} {'m/xd':>5} {'m/zstd':>6}"]
    for pair, *_ in figures.pairs:
        mine = figures.make.get((pair, "mendiff"))
        peer = figures.make.get((pair, "xdelta3 -S none"))
        m, x, z = (figures.apply.get((pair, tool), {}).get("wall") for tool in ("mender", "xdelta3 -d", "zstd -d"))
        out.append(f"{pair:<16} {ratio(figures.sizes.get((pair, 'mendiff')), figures.sizes.get((pair, 'xdelta3 -S none')), 3):>6} "
                   f"{ratio(figures.sizes.get((pair, 'mendiff+zip')), figures.sizes.get((pair, 'bsdiff'))):>6} "
                   f"{ratio(mine and mine['cpu'], peer and peer['cpu']):>6} {ratio(mine and mine['wall'], peer and peer['wall']):>7} "
                   f"{ratio(mine and mine['peak'], mine and mine['both']):>5} {ratio(peer and peer['peak'], peer and peer['both']):>6} | "
                   f"{m if m is not None else '-':>7} {x if x is not None else '-':>7} {z if z is not None else '-':>7} "
                   f"{ratio(m, x):>5} {ratio(m, z):>6}")
    return out


def tables(work, out_dir, runs, once, footer):
    figures = Figures(work)
    for name, table in (("real-make", make_table(figures, runs, once)), ("real-sizes", sizes_table(figures)),
                        ("real-apply", apply_table(figures, runs)), ("real-summary", summary_table(figures))):
        text = "\n".join(table + [footer]) + "\n"
        print(text)
        with open(os.path.join(out_dir, name + ".txt"), "w") as written:
            written.write(text)


def sizes_chart(work, chart):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figures = Figures(work)
    base = "xdelta3 -S none"
    tools = [tool for tool in ("mendiff", "mendiff+xz", "mendiff+zip", "xdelta3 -9", "zstd -19", "bsdiff")
             if any((pair, tool) in figures.sizes for pair, *_ in figures.pairs)]
    pairs = [pair for pair, *_ in figures.pairs if (pair, base) in figures.sizes]
    width = 0.8 / len(tools)
    figure, axes = plt.subplots(figsize=(max(7, 0.55 * len(pairs) + 1.5), 4), dpi=100)
    for index, tool in enumerate(tools):
        positions = [pair_index + (index - (len(tools) - 1) / 2) * width for pair_index in range(len(pairs))]
        values = [figures.sizes.get((pair, tool), 0) / figures.sizes[pair, base] for pair in pairs]
        axes.bar(positions, values, width, label=tool)
    axes.axhline(1, color="black", linewidth=0.8)
    axes.set_yscale("log")
    axes.set_xticks(range(len(pairs)), pairs, rotation=45, ha="right", fontsize=8)
    axes.set_ylabel(f"patch size / that of {base}")
    axes.set_title("Patch sizes of real pairs (1: xdelta3 -e -9 -S none)", fontsize=10)
    axes.legend(fontsize=8, ncols=len(tools), loc="upper center", bbox_to_anchor=(0.5, -0.3), frameon=False)
    figure.tight_layout()
    figure.savefig(chart)


def main():
    if sys.argv[1] == "--chart":
        sizes_chart(*sys.argv[2:4])
    else:
        tables(*sys.argv[1:6])


if __name__ == "__main__":
    main()
