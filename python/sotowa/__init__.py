"""sotowa: the exact outer envelope of a set of circles, as loops of circular arcs.

    >>> import sotowa
    >>> result = sotowa.outline([(0, 0, 2), (3, 0, 2)])
    >>> [(round(a.start_angle, 3), round(a.end_angle, 3), a.source) for a in result.loops[0].arcs]
    [(41.41, 318.59, 0), (-138.59, 138.59, 1)]

See docs/library.md for the whole interface.
"""

import math

import numpy

from . import _sotowa

__version__ = _sotowa.version
__all__ = ["outline", "Outline", "__version__"]

Arc = _sotowa.Arc
Loop = _sotowa.Loop


class Outline:
    """The envelope: .loops, ordered by the first circle (lowest index) of each; outlines run
    counter-clockwise, holes clockwise, and .parent is the index of the loop each lies in."""

    __slots__ = ("loops",)

    def __init__(self, loops):
        self.loops = loops

    def __repr__(self):
        holes = sum(1 for loop in self.loops if loop.is_hole)
        return f"Outline({len(self.loops) - holes} outlines, {holes} holes)"

    def to_shapely(self, max_error):
        """The envelope as a Shapely Polygon or MultiPolygon, each arc drawn by chords that
        stay within max_error of it (their corners lie on the arc)."""
        from shapely.geometry import MultiPolygon, Polygon

        if not max_error > 0:
            raise ValueError("max_error must be above 0")
        rings = [_ring(loop, max_error) for loop in self.loops]
        polygons = []
        for k, loop in enumerate(self.loops):
            if loop.is_hole:
                continue
            holes = [rings[j] for j, hole in enumerate(self.loops) if hole.is_hole and hole.parent == k]
            polygons.append(Polygon(rings[k], holes))
        if len(polygons) == 1:
            return polygons[0]
        return MultiPolygon(polygons) if polygons else Polygon()


def _ring(loop, max_error):
    return [point for arc in loop.arcs for point in _arc_points(arc, max_error, len(loop.arcs) == 1)]


def _arc_points(arc, max_error, alone):
    """The corners of the chords that draw arc, from its start to before its end (the next
    arc's start): at least three for a whole circle alone in its loop."""
    x, y = arc.center
    r = arc.radius
    sweep = math.radians(arc.end_angle - arc.start_angle)
    # A chord of angle t lies r * (1 - cos(t / 2)) from its arc at most.
    step = 2 * math.acos(1 - max_error / r) if max_error < r else math.pi / 2
    n = max(3 if alone else 1, math.ceil(abs(sweep) / step))
    start = math.radians(arc.start_angle)
    points = [arc.start]
    for i in range(1, n):
        t = start + sweep * i / n
        points.append((x + r * math.cos(t), y + r * math.sin(t)))
    return points


def outline(circles, grow=0.0, round=0.0, shrink=0.0):
    """The outer envelope of circles, an iterable of (x, y, r) or an (N, 3) array. A circle of
    radius 0 or below takes no part; every other is grown by grow >= 0 first. round >= 0 grows
    the region by round and shrinks it back (every inner corner an arc of radius round),
    shrink >= 0 moves the outline inward by it; their arcs about corners run clockwise
    (ccw False, source None). A number that is not finite or beyond 1e15 in size raises
    ValueError naming the circle's index."""
    if not isinstance(circles, numpy.ndarray):
        circles = list(circles)
    array = numpy.asarray(circles, dtype=numpy.float64)
    if array.size == 0:
        array = array.reshape(0, 3)
    if array.ndim != 2 or array.shape[1] != 3:
        raise ValueError("circles must be (x, y, r) triples")
    return Outline(_sotowa.outline(array, float(grow), float(round), float(shrink)))
