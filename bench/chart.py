#!/usr/bin/env python3
"""Draws one table of bench/run.sh as a bar chart: throughput of each tool,
grouped by shape, with the ratio to the first tool above each bar.

    chart.py <figures.tsv> <title> <chart.png>

The figures are lines of shape, tool, seconds, peak KiB and bytes of output,
separated by tabs, in the order the tools ran.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    figures, title, chart = sys.argv[1:4]
    shapes, tools, throughput = [], [], {}
    with open(figures) as lines:
        for line in lines:
            shape, tool, seconds, _peak, size = line.rstrip("\n").split("\t")
            if shape not in shapes:
                shapes.append(shape)
            if tool not in tools:
                tools.append(tool)
            throughput[shape, tool] = int(size) / float(seconds) / 1e6

    width = 0.8 / len(tools)
    figure, axes = plt.subplots(figsize=(7, 3.6), dpi=100)
    for index, tool in enumerate(tools):
        positions = [shape_index + (index - (len(tools) - 1) / 2) * width for shape_index in range(len(shapes))]
        values = [throughput.get((shape, tool), 0) for shape in shapes]
        bars = axes.bar(positions, values, width, label=tool)
        for bar, shape in zip(bars, shapes):
            first = throughput.get((shape, tools[0]))
            if first and (shape, tool) in throughput:
                axes.annotate(f"{throughput[shape, tool] / first:.2f}", (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                              ha="center", va="bottom", fontsize=7)
    axes.set_xticks(range(len(shapes)), shapes)
    axes.set_ylabel("MB/s of output")
    axes.set_title(f"{title} (ratio to {tools[0]} above the bars)", fontsize=10)
    axes.legend(fontsize=8, ncols=len(tools), loc="upper center", bbox_to_anchor=(0.5, -0.12), frameon=False)
    axes.margins(y=0.12)
    figure.tight_layout()
    figure.savefig(chart)


if __name__ == "__main__":
    main()
