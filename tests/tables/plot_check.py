#!/usr/bin/env python3
"""The plots of `qirn table --plot` read by a standard XML parser: a
well-formed SVG with labelled axes and the disagreements marked."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def plot(qirn, args):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "plot.svg")
        run = subprocess.run([qirn, "table", *args, "--plot", path], capture_output=True, text=True)
        assert run.returncode == 0, run.stderr
        return ET.parse(path).getroot()


def texts(root):
    return [t.text for t in root.iter(SVG + "text")]


def main():
    qirn, example = sys.argv[1], sys.argv[2]
    root = plot(qirn, ["CH", "--radius", "60", "--compare", example])
    assert root.tag == SVG + "svg", root.tag
    rings = [c for c in root.iter(SVG + "circle") if c.get("class") == "disagreement"]
    assert len(rings) == 4, len(rings)
    assert any(t and t.startswith("residuals") for t in texts(root))
    # Entries and second differences, ticks in the notation of the mode.
    root = plot(qirn, ["CH", "--radius", "60", "--from", "0", "--to", "1", "--step", "0;5", "--places", "3"])
    labels = texts(root)
    assert "0;10" in labels and "second differences" in labels, labels
    assert len(list(root.iter(SVG + "polyline"))) == 2
    root = plot(qirn, ["SI", "--mode", "D", "--from", "0", "--to", "1", "--step", "0.05"])
    assert "0.2" in texts(root), texts(root)
    print("plots ok")


if __name__ == "__main__":
    main()
