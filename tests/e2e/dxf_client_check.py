# dxf_client_check.py [--attributes] FILE: reads a DXF with ezdxf, as a user's program would,
# and prints what it finds: the audit's errors, then one line per entity of the model space,
# with the signed area of each closed polyline (from its vertices and bulges) and, for a
# HATCH, its fill and each boundary path as flags:edges:clockwise edges:closed or open:signed
# area (from its arc edges as ezdxf reads them, each run in its own direction); with
# --attributes, each line ends with the entity's colour, true colour, linetype, lineweight,
# linetype scale, thickness and transparency as ezdxf reads them ("-" where it has none),
# and the layers of the LAYER table follow. With --union INPUT, a last line gives the union of
# the discs of INPUT's circles as Shapely makes it at 1024 segments a quarter circle: "union"
# and its outlines, its holes and its area ("union -" without Shapely). Status 77 without
# ezdxf.
import math
import sys

try:
    import ezdxf
except ImportError:
    print("no ezdxf (Debian: python3-ezdxf)", file=sys.stderr)
    sys.exit(77)


def signed_area(points, closed):
    area = 0.0
    n = len(points)
    for i in range(n if closed else n - 1):
        x0, y0, bulge = points[i]
        x1, y1, _ = points[(i + 1) % n]
        area += (x0 * y1 - x1 * y0) / 2
        if bulge:
            chord = math.hypot(x1 - x0, y1 - y0)
            angle = 4 * math.atan(bulge)
            radius = chord / (2 * math.sin(angle / 2))
            area += radius * radius * (angle - math.sin(angle)) / 2
    return area


# The edge's ends and the signed area its piece of a boundary adds (the integral of
# (x dy - y dx) / 2 along it). ezdxf holds every arc edge counter-clockwise from start_angle to
# end_angle; a clockwise one runs from end_angle back to start_angle.
def arc_edge(edge):
    sweep = (edge.end_angle - edge.start_angle) % 360 or 360
    a = math.radians(edge.start_angle if edge.ccw else edge.end_angle)
    b = a + math.radians(sweep if edge.ccw else -sweep)
    cx, cy, r = edge.center.x, edge.center.y, edge.radius
    area = (r * r * (b - a) + cx * r * (math.sin(b) - math.sin(a)) - cy * r * (math.cos(b) - math.cos(a))) / 2
    return (cx + r * math.cos(a), cy + r * math.sin(a)), (cx + r * math.cos(b), cy + r * math.sin(b)), area


def hatch_path(path):
    if path.type != ezdxf.entities.BoundaryPathType.EDGE:
        return "%d:polyline" % path.path_type_flags
    if any(edge.type != ezdxf.entities.EdgeType.ARC for edge in path.edges):
        return "%d:not only arcs" % path.path_type_flags
    edges = [arc_edge(edge) for edge in path.edges]
    size = max(max(abs(c) for c in edge[0] + edge[1]) for edge in edges)
    closed = all(math.dist(edges[k - 1][1], edges[k][0]) <= 1e-9 * size for k in range(len(edges)))
    clockwise = sum(not edge.ccw for edge in path.edges)
    return "%d:%d:%d:%s:%.9g" % (path.path_type_flags, len(edges), clockwise, "closed" if closed else "open",
                                 sum(edge[2] for edge in edges))


ATTRIBUTES = ("color", "true_color", "linetype", "lineweight", "ltscale", "thickness", "transparency")
attributes = "--attributes" in sys.argv
union_of = sys.argv[sys.argv.index("--union") + 1] if "--union" in sys.argv else None
doc = ezdxf.readfile(sys.argv[-1])
auditor = doc.audit()
print("errors", len(auditor.errors))
for e in auditor.errors:
    print("error", e.message)


def attributes_of(e):
    if not attributes:
        return ""
    values = []
    for name in ATTRIBUTES:
        value = e.dxf.get(name) if e.dxf.is_supported(name) else None
        values.append("-" if value is None else ("%g" % value if isinstance(value, float) else str(value)))
    return " " + " ".join(values)


for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "LWPOLYLINE":
        points = list(e.get_points("xyb"))
    elif kind == "POLYLINE":
        points = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
        if attributes:
            # The vertices and the SEQEND of a polyline are on its layer, with its colour.
            for part in list(e.vertices) + [e.seqend]:
                if (part.dxf.layer, part.dxf.get("color")) != (e.dxf.layer, e.dxf.get("color")):
                    print("a part of the polyline on", part.dxf.layer, "colour", part.dxf.get("color"))
    elif kind == "HATCH":
        fill = "solid" if e.dxf.solid_fill else e.dxf.pattern_name
        print(kind, e.dxf.layer, fill, " ".join(hatch_path(path) for path in e.paths) + attributes_of(e))
        continue
    else:
        print(kind, e.dxf.layer + attributes_of(e))
        continue
    print(kind, e.dxf.layer, "closed" if e.is_closed else "open", len(points),
          "%.9g" % signed_area(points, e.is_closed) + attributes_of(e))
if attributes:
    print("layers", " ".join(sorted(layer.dxf.name for layer in doc.layers)))
if union_of:
    try:
        from shapely.geometry import Point
        from shapely.ops import unary_union
    except ImportError:
        print("union -")
        sys.exit(0)
    discs = [Point(c.dxf.center.x, c.dxf.center.y).buffer(c.dxf.radius, 1024)
             for c in ezdxf.readfile(union_of).modelspace().query("CIRCLE")]
    union = unary_union(discs)
    parts = list(union.geoms) if union.geom_type == "MultiPolygon" else [union]
    print("union", len(parts), sum(len(p.interiors) for p in parts), "%.12g" % union.area)
