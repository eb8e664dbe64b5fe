#!/usr/bin/env python3
"""Draws one table of bench/run.sh as a bar chart: throughput of each tool,
grouped by shape, with the ratio to the first tool above each bar.

    chart.py <figures.tsv> <title> <chart.png> [log]

The figures are lines of shape, tool, seconds, peak KiB and bytes of output
(further fields are left alone), separated by tabs, in the order the tools
ran. With "log" the throughput axis is logarithmic, for tools that lie
orders of magnitude apart; many shapes make a wider chart.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    figures, title, chart = sys.argv[1:4]
    logarithmic = sys.argv[4:5] == ["log"]
    shapes, tools, throughput = [], [], {}
    with open(figures) as lines:
        for line in lines:
            shape, tool, seconds, _peak, size = line.rstrip("\n").split("\t")[:5]
            if shape not in shapes:
                shapes.append(shape)
            if tool not in tools:
                tools.append(tool)
            throughput[shape, tool] = int(size) / float(seconds) / 1e6

    width = 0.8 / len(tools)
    many = len(shapes) > 6
    figure, axes = plt.subplots(figsize=(max(7, 0.15 * len(shapes) * len(tools) + 1.5), 4.2 if many else 3.6), dpi=100)
    for index, tool in enumerate(tools):
        positions = [shape_index + (index - (len(tools) - 1) / 2) * width for shape_index in range(len(shapes))]
        values = [throughput.get((shape, tool), 0) for shape in shapes]
        bars = axes.bar(positions, values, width, label=tool)
        for bar, shape in zip(bars, shapes):
            first = throughput.get((shape, tools[0]))
            if first and (shape, tool) in throughput:
                axes.annotate(f"{throughput[shape, tool] / first:.2f}", (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                              ha="center", va="bottom", fontsize=6 if many else 7, rotation=90 if many else 0)
    if logarithmic:
        axes.set_yscale("log")
    if many:
        axes.set_xticks(range(len(shapes)), shapes, rotation=45, ha="right", fontsize=8)
    else:
        axes.set_xticks(range(len(shapes)), shapes)
    axes.set_ylabel("MB/s of output")
    axes.set_title(f"{title} (ratio to {tools[0]} above the bars)", fontsize=10)
    axes.legend(fontsize=8, ncols=len(tools), loc="upper center", bbox_to_anchor=(0.5, -0.3 if many else -0.12), frameon=False)
    axes.margins(y=0.12)
    figure.tight_layout()
    figure.savefig(chart)


if __name__ == "__main__":
    main()
