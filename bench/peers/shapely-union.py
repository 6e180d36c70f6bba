#!/usr/bin/python3
"""shapely-union.py FILE [matched] [round R | shrink D]: the union of the full circles of an
exchange file with Shapely, and with round or shrink its buffer as sotowa-dxf's offsets:
buffer(R).buffer(-R), or buffer(-D).

A peer of the filter for the benchmarks: the circles are read as the filter reads them
(a "ci" record with exactly three blanks, or seven numbers with a negative flatness; a
number that does not parse leaves the field at its last value; circles with a number
that is not finite are not taken), each circle of positive radius becomes
Point(x, y).buffer(r) (Shapely's default of 16 segments a quarter circle), and their
unary_union is taken; with "matched", each circle gets as many segments as keep its chords
within 1e-6 of the drawing's size (the accuracy of the filter's arcs). Prints the number of circles and of rings (outer boundaries and
holes). The buffers take the default resolution, or with "matched" the segments that keep
the chords of an arc of radius R or D within 1e-6 of the drawing's size. Runs with Debian's python3-shapely, hence /usr/bin/python3. Hexadecimal numbers
are not read.
"""

import math
import re
import sys

from shapely.geometry import Point
from shapely.ops import unary_union

RECORD_UNIT = 254  # the filter reads a line in pieces of this many bytes
BLANK_SCAN_MAX = 257
NUMBER = re.compile(rb"[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))", re.I)


def count_blanks(text):
    count = 0
    n = 0
    while n < len(text):
        if text[n:n + 1] == b" ":
            count += 1
        n += 1
        if n == BLANK_SCAN_MAX or text[n:n + 1] in (b"\r", b"\n"):
            break
    return count


def scan_numbers(text, fields):
    """Reads numbers into fields in order until one does not parse."""
    pos = 0
    for k in range(len(fields)):
        m = NUMBER.match(text, pos)
        if not m:
            return
        fields[k] = float(m.group(1))
        pos = m.end()


def full_circles(data):
    fields = [0.0] * 7  # x, y, r, start, end, flatness, tilt
    circles = []
    for line in data.split(b"\n"):
        record = line[:RECORD_UNIT].split(b"\0")[0]
        if not record.startswith(b"ci"):
            continue
        rest = record[2:]
        if count_blanks(rest) == 3:
            scan_numbers(rest, fields)
            fields[5] = -2.0
        else:
            scan_numbers(rest, fields)
        if not fields[5] < 0:
            continue
        fields[3:7] = [0.0, 0.0, 1.0, 0.0]
        x, y, r = fields[0:3]
        if all(math.isfinite(v) for v in (x, y, r)):
            circles.append((x, y, r))
    return circles


def matched_quarter_segments(circles):
    """For each circle the segments a quarter circle needs for chords within 1e-6 of the
    drawing's size: a chord of angle a lies r (1 - cos(a / 2)) from its arc."""
    low_x = min(x - r for x, y, r in circles)
    high_x = max(x + r for x, y, r in circles)
    low_y = min(y - r for x, y, r in circles)
    high_y = max(y + r for x, y, r in circles)
    allowed = 1e-6 * max(high_x - low_x, high_y - low_y)
    counts = []
    for _, _, r in circles:
        if allowed >= r:
            counts.append(1)
            continue
        angle = 2 * math.acos(1 - allowed / r)
        counts.append(max(1, math.ceil(math.pi / 2 / angle)))
    return counts


def rings(geometry):
    if geometry.is_empty:
        return 0
    polygons = geometry.geoms if hasattr(geometry, "geoms") else [geometry]
    return sum(1 + len(p.interiors) for p in polygons)


def main(argv):
    args = argv[1:]
    matched = len(args) > 1 and args[1] == "matched"
    if matched:
        del args[1]
    offset = None
    if len(args) == 3 and args[1] in ("round", "shrink"):
        try:
            offset = (args[1], float(args[2]))
        except ValueError:
            offset = None
        if offset is None or not offset[1] > 0:
            sys.stderr.write("shapely-union.py: %s needs a distance above 0\n" % args[1])
            return 2
        del args[1:]
    if len(args) != 1:
        sys.stderr.write("usage: shapely-union.py FILE [matched] [round R | shrink D]\n")
        return 2
    argv = [argv[0], args[0]] + (["matched"] if matched else [])
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("shapely-union.py: cannot read %s: %s\n" % (argv[1], e.strerror))
        return 2
    circles = [c for c in full_circles(data) if c[2] > 0]
    if len(argv) == 3 and circles:
        counts = matched_quarter_segments(circles)
        union = unary_union([Point(x, y).buffer(r, resolution=n) for (x, y, r), n in zip(circles, counts)])
    else:
        union = unary_union([Point(x, y).buffer(r) for x, y, r in circles])
    if offset is not None and circles:
        name, distance = offset
        resolution = matched_quarter_segments(circles + [(0, 0, distance)])[-1] if matched else 16
        if name == "round":
            union = union.buffer(distance, resolution=resolution).buffer(-distance, resolution=resolution)
        else:
            union = union.buffer(-distance, resolution=resolution)
    try:
        sys.stdout.write("%d circles, %d rings\n" % (len(circles), rings(union)))
        sys.stdout.flush()
    except OSError:
        sys.stderr.write("shapely-union.py: cannot write\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
