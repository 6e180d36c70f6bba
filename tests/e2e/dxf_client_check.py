# dxf_client_check.py [--attributes] FILE: reads a DXF with ezdxf, as a user's program would,
# and prints what it finds: the audit's errors, then one line per entity of the model space,
# with the signed area of each closed polyline (from its vertices and bulges); with
# --attributes, each line ends with the entity's colour, true colour, linetype, lineweight,
# linetype scale, thickness and transparency as ezdxf reads them ("-" where it has none),
# and the layers of the LAYER table follow. Status 77 without ezdxf.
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


ATTRIBUTES = ("color", "true_color", "linetype", "lineweight", "ltscale", "thickness", "transparency")
attributes = sys.argv[1] == "--attributes"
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
    else:
        print(kind, e.dxf.layer + attributes_of(e))
        continue
    print(kind, e.dxf.layer, "closed" if e.is_closed else "open", len(points),
          "%.9g" % signed_area(points, e.is_closed) + attributes_of(e))
if attributes:
    print("layers", " ".join(sorted(layer.dxf.name for layer in doc.layers)))
