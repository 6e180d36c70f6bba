"""The Python module against Shapely's union of finely buffered points, the C example, and
the README."""

import copy
import doctest
import math
import os
import pickle
import re
import subprocess
from pathlib import Path

import numpy
import pytest
from shapely.geometry import Point, Polygon
from shapely.ops import unary_union

import sotowa

TOP = Path(__file__).resolve().parents[2]


def random_circles(seed, n, spread):
    rng = numpy.random.default_rng(seed)
    return numpy.column_stack([rng.uniform(0, spread, n), rng.uniform(0, spread, n), rng.uniform(0.5, 2.5, n)])


# Sets of circles with outlines, holes and islands in holes.
CASES = {
    "scattered": random_circles(1, 60, 40),
    "dense": random_circles(2, 300, 40),
    "ring with an island": [(10 * math.cos(k * math.pi / 4), 10 * math.sin(k * math.pi / 4), 5) for k in range(8)]
    + [(0, 0, 1)],
}


def shapely_union(circles):
    return unary_union([Point(x, y).buffer(r, resolution=128) for x, y, r in circles if r > 0])


@pytest.mark.parametrize("name", CASES)
def test_areas_and_nesting_agree_with_shapely(name):
    circles = CASES[name]
    result = sotowa.outline(circles)
    union = shapely_union(circles)
    polygons = list(getattr(union, "geoms", [union]))
    outlines = [loop for loop in result.loops if not loop.is_hole]
    holes = [loop for loop in result.loops if loop.is_hole]
    assert len(outlines) == len(polygons)
    assert len(holes) == sum(len(p.interiors) for p in polygons)
    assert sum(loop.area for loop in result.loops) == pytest.approx(union.area, rel=1e-4)
    assert sorted(abs(l.area) for l in holes) == pytest.approx(
        sorted(Polygon(i).area for p in polygons for i in p.interiors), rel=1e-3, abs=5e-5)
    # Each hole lies in its parent outline, each outline's parent (if any) is a hole around it.
    drawn = result.to_shapely(1e-4)
    for k, loop in enumerate(result.loops):
        if loop.parent is None:
            assert not loop.is_hole
            continue
        parent = result.loops[loop.parent]
        assert parent.is_hole != loop.is_hole
        ring = Polygon(sotowa._ring(parent, 1e-4))
        assert ring.buffer(1e-6).contains(Polygon(sotowa._ring(loop, 1e-4)))
    assert drawn.symmetric_difference(union).area < 1e-3 * union.area


@pytest.mark.parametrize("max_error", [0.5, 0.01, 1e-6])
def test_to_shapely_stays_within_max_error(max_error):
    result = sotowa.outline(CASES["dense"])
    for loop in result.loops:
        for arc, following in zip(loop.arcs, loop.arcs[1:] + loop.arcs[:1]):
            points = sotowa._arc_points(arc, max_error, len(loop.arcs) == 1) + [following.start]
            for p, q in zip(points, points[1:]):
                middle = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
                assert arc.radius - math.dist(middle, arc.center) <= max_error * (1 + 1e-6)
    drawn = result.to_shapely(max_error)
    assert drawn.is_valid
    assert drawn.area == pytest.approx(sum(loop.area for loop in result.loops), rel=10 * max_error)


def test_arcs_join_exactly_and_tell_their_circle():
    circles = CASES["dense"]
    for loop in sotowa.outline(circles).loops:
        assert loop.closed
        for arc, following in zip(loop.arcs, loop.arcs[1:] + loop.arcs[:1]):
            assert arc.end == following.start
            assert arc.ccw and arc.start_angle < arc.end_angle <= 360
            x, y, r = circles[arc.source]
            assert arc.center == (x, y) and arc.radius == r
            for point, angle in ((arc.start, arc.start_angle), (arc.end, arc.end_angle)):
                t = math.radians(angle)
                assert math.dist(point, (x + r * math.cos(t), y + r * math.sin(t))) < 1e-9 * (1 + abs(x) + abs(y))


def test_arcs_and_loops_are_named_tuples_that_copy_and_pickle():
    result = sotowa.outline(CASES["ring with an island"])
    loop = result.loops[0]
    arc = loop.arcs[0]
    assert isinstance(arc, tuple) and isinstance(loop, tuple)
    assert tuple(arc) == (arc.center, arc.radius, arc.start_angle, arc.end_angle, arc.start, arc.end, arc.source, arc.ccw)
    assert tuple(loop) == (loop.arcs, loop.area, loop.is_hole, loop.parent, loop.closed)
    assert repr(arc).startswith(f"sotowa.Arc(center={arc.center!r}, radius={arc.radius!r}, ")
    for value in (arc, loop, result.loops):
        again = pickle.loads(pickle.dumps(value))
        assert again == value and type(again) is type(value)
    assert copy.copy(arc) == arc and type(copy.deepcopy(loop)) is sotowa.Loop
    # A named tuple has exactly its fields: one of another length would read past its end.
    for items in [(), tuple(arc)[:7], tuple(arc) + (0,)]:
        with pytest.raises(TypeError, match="takes a sequence of 8 items"):
            sotowa.Arc(items)
    with pytest.raises(AttributeError):
        arc.radius = 1.0


def test_takes_an_array_or_an_iterable_and_leaves_radii_of_zero_out():
    circles = [(0, 0, 2), (1, 1, 0), (3, 0, 2), (9, 9, -1)]
    as_list = sotowa.outline(iter(circles))
    as_array = sotowa.outline(numpy.array(circles))
    assert [(a.source, a.start_angle) for a in as_list.loops[0].arcs] == [
        (a.source, a.start_angle) for a in as_array.loops[0].arcs]
    assert [a.source for a in as_list.loops[0].arcs] == [0, 2]
    assert sotowa.outline([]).loops == []
    assert sotowa.outline([(0, 0, 0)]).to_shapely(0.1).is_empty


def test_grow_grows_every_circle_taken():
    circles = [(0, 0, 1), (3, 0, 1), (5, 5, 0)]
    grown = sotowa.outline(circles, grow=0.6)
    by_hand = sotowa.outline([(0, 0, 1.6), (3, 0, 1.6)])
    assert [(a.radius, a.start_angle, a.end_angle) for l in grown.loops for a in l.arcs] == [
        (a.radius, a.start_angle, a.end_angle) for l in by_hand.loops for a in l.arcs]
    assert len(sotowa.outline(circles).loops) == 2


@pytest.mark.parametrize("circles, grow, message", [
    ([(0, 0, 1), (math.nan, 0, 1)], 0, "circle 1: x is not a finite number"),
    ([(0, 0, 1), (0, 0, 1), (0, math.inf, 1)], 0, "circle 2: y is not a finite number"),
    ([(0, 0, 1), (0, 0, 1e16)], 0, "circle 1: r is beyond 1e15 in size"),
    ([(0, 0, 1)], -1, "grow must be a distance from 0 to 1e15"),
    ([(0, 0)], 0, "circles must be (x, y, r) triples"),
])
def test_refuses_what_it_cannot_take(circles, grow, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        sotowa.outline(circles, grow=grow)


def test_version_is_the_projects():
    assert sotowa.__version__ == re.search(r"project\(sotowa VERSION ([0-9.]+)", (TOP / "CMakeLists.txt").read_text())[1]


def shortest(v):
    text = repr(float(v))
    return "0" if v == 0 else text[:-2] if text.endswith(".0") else text


def test_the_c_example_writes_the_engines_arcs():
    example = os.environ.get("SOTOWA_OUTLINE_EXAMPLE")
    if not example:
        pytest.skip("SOTOWA_OUTLINE_EXAMPLE names no built examples/c/outline.c")
    circles = numpy.vstack([random_circles(7, 500, 30) * numpy.array([1e3, 1e-3, 1]), [(1e15, -3e-7, 2.5e-5)]])
    text = "".join(f"{x!r} {y!r} {r!r}\n" for x, y, r in circles)
    written = subprocess.run([example], input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    expected = [(k, a.center[0], a.center[1], a.radius, a.start_angle, a.end_angle)
                for k, loop in enumerate(sotowa.outline(circles).loops) for a in loop.arcs]
    # The same doubles from both: every number in the fewest digits that read back as it.
    assert written == [" ".join([str(arc[0])] + [shortest(v) for v in arc[1:]]) for arc in expected]


def test_the_readmes_python_example():
    readme = Path(os.environ.get("SOTOWA_README", TOP / "README.md")).read_text()
    blocks = re.findall(r"```python\n(.*?)```", readme, re.S)
    assert blocks, "README.md has no python example"
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for block in blocks:
        runner.run(parser.get_doctest(block, {}, "README.md", "README.md", 0))
    assert runner.failures == 0
    assert doctest.testmod(sotowa).failed == 0
