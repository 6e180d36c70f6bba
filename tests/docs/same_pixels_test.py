#!/usr/bin/env python3
"""tools/same-pixels on small pictures made here: what it lets pass (the smoothing of another
renderer) and what it must not (anything drawn otherwise). Run as a script; the status is 0
when every case holds."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SAME_PIXELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "same-pixels")
WHITE, INK, EDGE = (255, 255, 255), (44, 62, 80), (140, 150, 160)


def png(rows):
    """An 8-bit RGB PNG of rows of (r, g, b)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def picture(ink=(), edge=(), size=(20, 20)):
    """A white picture with INK at the points of ink and EDGE at those of edge."""
    rows = [[WHITE] * size[0] for _ in range(size[1])]
    for x, y in edge:
        rows[y][x] = EDGE
    for x, y in ink:
        rows[y][x] = INK
    return rows


def column(x, top=4, bottom=15):
    return [(x, y) for y in range(top, bottom)]


BASE = picture(column(8) + column(9), edge=column(10))
CASES = [
    # name, the other picture, the same?
    ("identical", BASE, True),
    ("the edge a little lighter", [[(200, 205, 210) if p == EDGE else p for p in row] for row in BASE], True),
    ("the line a pixel over", picture(column(9) + column(10), edge=column(11)), True),
    ("one lone pixel of smoothing", picture(column(8) + column(9) + [(3, 3)], edge=column(10)), True),
    ("the line two pixels over", picture(column(10) + column(11), edge=column(12)), False),
    ("a blob of two pixels added", picture(column(8) + column(9) + [(2, 2), (2, 3)], edge=column(10)), False),
    ("the line cut short", picture(column(8, bottom=11) + column(9, bottom=11), edge=column(10, bottom=11)), False),
    ("the edge gone", picture(column(8) + column(9)), False),
    ("the line in another colour", [[(200, 30, 30) if p == INK else p for p in row] for row in BASE], False),
    ("another size", picture(column(8) + column(9), edge=column(10), size=(20, 21)), False),
]


class SamePixels(unittest.TestCase):
    def run_on(self, first, second, *options):
        with tempfile.TemporaryDirectory() as work:
            a, b = os.path.join(work, "a.png"), os.path.join(work, "b.png")
            with open(a, "wb") as f:
                f.write(png(first))
            with open(b, "wb") as f:
                f.write(png(second))
            return subprocess.run([sys.executable, SAME_PIXELS, *options, a, b], capture_output=True).returncode

    def test_cases_both_ways(self):
        for name, other, same in CASES:
            for first, second in ((BASE, other), (other, BASE)):
                with self.subTest(name):
                    self.assertEqual(self.run_on(first, second), 0 if same else 1)

    def test_exact_tells_every_value(self):
        self.assertEqual(self.run_on(BASE, BASE, "--exact"), 0)
        self.assertEqual(self.run_on(BASE, CASES[1][1], "--exact"), 1)

    def test_a_file_that_is_no_picture(self):
        with tempfile.TemporaryDirectory() as work:
            a = os.path.join(work, "a.png")
            with open(a, "wb") as f:
                f.write(b"no picture")
            self.assertEqual(subprocess.run([sys.executable, SAME_PIXELS, a, a], capture_output=True).returncode, 1)


if __name__ == "__main__":
    unittest.main()
