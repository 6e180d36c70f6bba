#!/usr/bin/python3
"""clipper-union.py FILE: the union of the full circles of an exchange file with Clipper 1
(Debian's python3-pyclipper).

A peer of the filter for the benchmarks: the circles are read as shapely-union.py reads them,
each becomes a polygon with as many vertices as keep its chords within 1e-6 of the drawing's
size, on Clipper's integer grid of 1e-8 of that size, and all of them are united at once
(non-zero fill). Prints the number of circles and of rings. Runs with /usr/bin/python3.
"""

import importlib.util
import math
import os
import sys

import pyclipper


def shapely_peer():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shapely-union.py")
    spec = importlib.util.spec_from_file_location("shapely_union", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: clipper-union.py FILE\n")
        return 2
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("clipper-union.py: cannot read %s: %s\n" % (argv[1], e.strerror))
        return 2
    peer = shapely_peer()
    circles = [c for c in peer.full_circles(data) if c[2] > 0]
    rings = 0
    if circles:
        counts = peer.matched_quarter_segments(circles)
        low_x = min(x - r for x, y, r in circles)
        low_y = min(y - r for x, y, r in circles)
        size = max(max(x + r for x, y, r in circles) - low_x, max(y + r for x, y, r in circles) - low_y)
        unit = 1e8 / size
        clipper = pyclipper.Pyclipper()
        for (x, y, r), quarter in zip(circles, counts):
            n = 4 * quarter
            ring = [(round((x - low_x + r * math.cos(2 * math.pi * k / n)) * unit),
                     round((y - low_y + r * math.sin(2 * math.pi * k / n)) * unit)) for k in range(n)]
            clipper.AddPath(ring, pyclipper.PT_SUBJECT, True)
        rings = len(clipper.Execute(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO))
    try:
        sys.stdout.write("%d circles, %d rings\n" % (len(circles), rings))
        sys.stdout.flush()
    except OSError:
        sys.stderr.write("clipper-union.py: cannot write\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
