"""The inward offsets (round, shrink) held to Shapely's buffers at 1024 segments a quarter:
the union of the discs grown by grow, then buffer(round).buffer(-round) and buffer(-shrink),
compared by area and by its outlines and holes.

GEOS simplifies what it buffers inward by a hundredth of the distance, whatever the
resolution: a disc of radius 2 shrunk by 0.75 in one buffer comes out 1.2e-5 short of its
area at 256, 1024 and 4096 segments a quarter, against 7e-7 in four buffers of a quarter of
the distance each. Shrinking by a and then by b is shrinking by a + b, so the reference
shrinks in steps."""
import math
import random

import pytest
from shapely.geometry import Point
from shapely.ops import unary_union

import sotowa

RESOLUTION = 1024
STEPS = 8
# Where the answer has cusps (a neck shrunk to a point), the polygons come near them only with
# finer steps and segments.
CUSPS = {"steps": 32, "resolution": 4096}


def reference(circles, grow, round_, shrink, steps=STEPS, resolution=RESOLUTION):
    region = unary_union([Point(x, y).buffer(r + grow, resolution) for x, y, r in circles if r > 0])
    if round_:
        region = region.buffer(round_, resolution)
    for _ in range(steps if round_ + shrink else 0):
        region = region.buffer(-(round_ + shrink) / steps, resolution)
    return region


def loops_of(region, least):
    """The outlines and holes of a region, leaving out the slivers of area below least that
    the polygons leave where the exact answer shrinks to a point."""
    polygons = [] if region.is_empty else getattr(region, "geoms", [region])
    kept = [p for p in polygons if p.area > least]
    return len(kept), sum(len(p.interiors) for p in kept)


def random_circles(seed, n=12):
    rng = random.Random(seed)
    return [(rng.uniform(0, 6), rng.uniform(0, 6), rng.uniform(0.3, 1.2)) for _ in range(n)]


LATTICE = [(2.0 * i, 2.0 * j, 1.2) for i in range(3) for j in range(3)]
FITS = math.sqrt(2) - 1.2
BOLTS = [(0, 0, 2.6)] + [(3 * math.cos(k * math.pi / 4), 3 * math.sin(k * math.pi / 4), 0.6) for k in range(8)]
NECK = [(0, 0, 1), (1.2, 0, 1)]

CASES = [
    ("random-round", random_circles(1), 0, 0.5, 0),
    ("random-shrink", random_circles(2), 0, 0, 0.3),
    ("random-all", random_circles(3), 0.2, 0.4, 0.3),
    ("chain", [(1.6 * k, 0.1 * (k % 2), 1) for k in range(5)], 0, 0.7, 0.2),
    ("lattice-hole-just-fits", LATTICE, 0, FITS * (1 - 1e-3), 0),
    ("lattice-hole-just-fills", LATTICE, 0, FITS * (1 + 1e-3), 0),
    ("bolt-circle", BOLTS, 0, 0.3, 0.4),
    ("tangent-pair", [(0, 0, 1), (2, 0, 1)], 0, 0, 0.25),
    ("circle-of-radius-d", [(3, 4, 0.75), (10, 0, 2)], 0, 0, 0.75),
    ("neck-exactly-2d", NECK, 0, 0, 0.8, CUSPS),
    ("neck-within-rounding", NECK, 0, 0, math.nextafter(0.8, 1), CUSPS),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_offsets_agree_with_shapely(case):
    name, circles, grow, round_, shrink, *finer = case
    result = sotowa.outline(circles, grow=grow, round=round_, shrink=shrink)
    region = reference(circles, grow, round_, shrink, **(finer[0] if finer else {}))
    area = sum(loop.area for loop in result.loops)
    assert area == pytest.approx(region.area, rel=2e-6, abs=1e-9)
    outlines = sum(1 for loop in result.loops if not loop.is_hole)
    holes = sum(1 for loop in result.loops if loop.is_hole)
    # A polygon cannot tell two loops that touch in a point from a neck: there the loops are
    # the two the neck leaves.
    assert (outlines, holes) == ((2, 0) if finer else loops_of(region, 1e-6))
    assert all(loop.closed for loop in result.loops)


def test_corner_arcs_run_clockwise_and_have_no_source():
    result = sotowa.outline([(0, 0, 1), (1.5, 0, 1)], round=0.3)
    [loop] = result.loops
    corners = [a for a in loop.arcs if a.source is None]
    assert len(corners) == 2
    assert all(not a.ccw and a.radius == 0.3 and a.end_angle < a.start_angle for a in corners)
    assert all(a.ccw for a in loop.arcs if a.source is not None)


@pytest.mark.parametrize("option", ["round", "shrink"])
@pytest.mark.parametrize("value", [-1, math.inf, math.nan, 2e15])
def test_refuses_an_offset_it_cannot_take(option, value):
    with pytest.raises(ValueError, match=option + " must be a distance from 0 to 1e15"):
        sotowa.outline([(0, 0, 1)], **{option: value})
