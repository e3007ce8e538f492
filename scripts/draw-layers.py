#!/usr/bin/env python3
# Draws docs/images/layers.png, the picture of the layers in the README, with ImageMagick.
# Run from docs/images: python3 ../../scripts/draw-layers.py
import subprocess
order = [
    ("app", "main.cpp only", "prog"),
    ("shell", "start-up and shutdown, the main window frame: the one place that assembles windows", "ui"),
    ("writer  |  pages", "the writing window and its aids  |  the pages of the main window (siblings)", "ui"),
    ("widgets", "widgets several windows share, the bundled pictures and texts", "ui"),
    ("storage", "chapter book, chapter files, auto-save, backups, companion database, settings", "core"),
    ("platform/gui", "message boxes, font fallbacks", "ui"),
    ("platform", "GB18030 codec, program directory, atomic writes, SQLite engine, instance lock", "core"),
]
colour = {"prog": "#e6e6e6", "ui": "#d8e6f6", "core": "#f6e8cc"}
x0, bw, h, gap, top = 16, 600, 40, 10, 16
W = 880
H = top + len(order) * (h + gap) + 40
draw = []
font, bold = "DejaVu-Sans", "DejaVu-Sans-Bold"
def text(x, y, s, f=font, size="11.5", fill="#333333"):
    return ["-stroke", "none", "-fill", fill, "-font", f, "-pointsize", size, "-draw", f"text {x},{y} '{s}'"]
for i, (name, what, target) in enumerate(order):
    y = top + i * (h + gap)
    draw += ["-fill", colour[target], "-stroke", "#666666", "-strokewidth", "1",
             "-draw", f"roundrectangle {x0},{y} {x0+bw},{y+h} 6,6"]
    draw += text(x0 + 10, y + 17, name, bold, "14", "#111111") + text(x0 + 10, y + 33, what)
    if i:
        ax = x0 + bw - 40
        draw += ["-stroke", "#444444", "-strokewidth", "1.5", "-draw", f"line {ax},{y-gap} {ax},{y-4}",
                 "-fill", "#444444", "-stroke", "none", "-draw", f"polygon {ax-4},{y-6} {ax+4},{y-6} {ax},{y}"]
lx, ly = x0 + bw + 28, top + 4
for j, (target, label, lines) in enumerate([
        ("prog", "aurvane", ["the program"]),
        ("ui", "aurvane_ui", ["Qt Widgets and the assets"]),
        ("core", "aurvane_core", ["Qt Core and SQLite only;", "writer/model (the pure layout,", "count and day rules) too"])]):
    y = ly + j * 46
    draw += ["-fill", colour[target], "-stroke", "#666666", "-strokewidth", "1",
             "-draw", f"roundrectangle {lx},{y} {lx+22},{y+22} 4,4"]
    draw += text(lx + 32, y + 12, label, bold, "13", "#111111")
    for k, line in enumerate(lines):
        draw += text(lx + 32, y + 27 + 14 * k, line, size="11")
y = top + len(order) * (h + gap) + 8
draw += text(x0, y + 4, "Arrows: each layer includes only the layers below it (checked by scripts/check-include-direction.sh).")
draw += text(x0, y + 20, "Tests and benchmarks link aurvane_core and aurvane_ui; nothing is compiled twice.")
subprocess.run(["convert", "-size", f"{W}x{H}", "xc:white"] + draw + ["-strip", "-depth", "8", "-colors", "64", "PNG8:layers.png"], check=True)
