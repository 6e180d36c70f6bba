// entities_section.cpp - the circles of the ENTITIES and BLOCKS sections: each judged, and
// taken with the groups its envelope carries, or counted as kept.

#include <algorithm>

#include "dxf/sections.h"
#include "sotowa_limits.h"

namespace dxf {

bool Reading::selected(std::string_view layer) const
{
    return selection.layers.empty()
        || std::any_of(selection.layers.begin(), selection.layers.end(),
                       [&](const std::string& name) { return sameName(trimmed(name), trimmed(layer)); });
}

namespace {

// The layer of an entity, "0" where it names none.
std::string_view layerOf(const Entity& e)
{
    const Tag* layer = e.find(8);
    return layer != nullptr ? layer->value.text : std::string_view("0");
}

// The layers named to the user when a selection takes no circle.
constexpr std::size_t kLayersNamed = 10;

}  // namespace

bool BlocksSection::entity(const Entity& e)
{
    if (e.type == "CIRCLE" && r_.selected(layerOf(e)))
        ++r_.scan.kept.inBlocks;
    return true;
}

bool EntitiesSection::entity(const Entity& e)
{
    return e.type != "CIRCLE" || circle(e);
}

bool EntitiesSection::end(const Entity& endsec)
{
    // Of a second ENTITIES section (no reader takes one) the circles are read, but the new
    // entities go into the first.
    if (!ended_)
        r_.scan.edits.push_back({Edit::InsertEnvelope, endsec.begin, endsec.begin});
    ended_ = true;
    return true;
}

void EntitiesSection::noteLayer(std::string_view layer)
{
    std::vector<std::string>& layers = r_.scan.circleLayers;
    layer = trimmed(layer);
    if (std::any_of(layers.begin(), layers.end(), [&](const std::string& l) { return sameName(l, layer); }))
        return;
    if (layers.size() < kLayersNamed)
        layers.emplace_back(layer);
    else
        r_.scan.moreCircleLayers = true;
}

// The index of the attributes in the scan's table, entered there the first time they come.
std::uint32_t EntitiesSection::attributesOf(std::string_view layer,
                                            const std::string_view (&values)[std::size(kCarriedGroups)])
{
    // A value is one line: a line end cannot stand inside one, so it separates them.
    key_.assign(layer);
    for (std::size_t k = 0; k < std::size(kCarriedGroups); ++k) {
        key_ += '\n';
        if (values[k].data() != nullptr) {
            key_ += '=';
            key_.append(values[k]);
        }
    }
    const auto [at, added] = known_.try_emplace(key_, static_cast<std::uint32_t>(r_.scan.attributes.size()));
    if (added) {
        Attributes a;
        a.layer = layer;
        for (std::size_t k = 0; k < std::size(kCarriedGroups); ++k)
            if (values[k].data() != nullptr)
                a.groups.emplace_back(kCarriedGroups[k], values[k]);
        r_.scan.attributes.push_back(std::move(a));
    }
    return at->second;
}

bool EntitiesSection::circle(const Entity& e)
{
    double x = 0, y = 0, radius = 0, normalX = 0, normalY = 0, normalZ = 1;
    bool hasX = false, hasY = false, hasR = false, unusable = false, paperSpace = false;
    std::string_view layer = "0", owner;
    std::string_view carried[std::size(kCarriedGroups)] = {};
    long long cutLine = 0;
    int cutCode = 0;
    for (const Tag& t : e.tags) {
        double* number = nullptr;
        switch (t.code) {
        case 10:
            hasX = true;
            number = &x;
            break;
        case 20:
            hasY = true;
            number = &y;
            break;
        case 40:
            hasR = true;
            number = &radius;
            break;
        case 210:
            number = &normalX;
            break;
        case 220:
            number = &normalY;
            break;
        case 230:
            number = &normalZ;
            break;
        case 8:
            layer = t.value.text;
            break;
        case 330:
            owner = trimmed(t.value.text);
            break;
        case 67: {
            double space = 0;
            paperSpace = readReal(t.value.text, space) != NumberRead::Number || space != 0;
            break;
        }
        default:
            for (std::size_t k = 0; k < std::size(kCarriedGroups); ++k)
                if (kCarriedGroups[k] == t.code && carried[k].data() == nullptr)
                    carried[k] = t.value.text;
            break;
        }
        // A value cut short is not the value: neither read as a number nor carried over.
        if (t.value.cut && cutLine == 0
            && (number != nullptr || t.code == 8 || t.code == 330
                || std::find(std::begin(kCarriedGroups), std::end(kCarriedGroups), t.code)
                    != std::end(kCarriedGroups))) {
            cutLine = t.value.number;
            cutCode = t.code;
        }
        if (number == nullptr)
            continue;
        switch (readReal(t.value.text, *number)) {
        case NumberRead::Number:
            break;
        case NumberRead::OutOfRange:
            unusable = true;
            break;
        case NumberRead::NoNumber:
            return r_.fail(t.value.number,
                           "the CIRCLE's group " + std::to_string(t.code) + " \""
                               + std::string(trimmed(t.value.text.substr(0, 40))) + "\" is no number");
        }
    }
    if (!hasX || !hasY)
        return r_.fail(e.line, "a CIRCLE without its centre (groups 10 and 20)");
    if (!hasR)
        return r_.fail(e.line, "a CIRCLE without its radius (group 40)");
    if (!r_.selection.layers.empty() && !paperSpace)
        noteLayer(layer);
    if (!r_.selected(layer))
        return true;
    KeptCircles& kept = r_.scan.kept;
    if (paperSpace) {
        ++kept.paperSpace;
        return true;
    }
    // The extrusion (0, 0, -1) is the drawing's plane seen from below: the circle's own x
    // runs the other way.
    const bool mirrored = normalX == 0 && normalY == 0 && normalZ < 0;
    if (!mirrored && !(normalX == 0 && normalY == 0 && normalZ > 0)) {
        ++kept.otherPlane;
        return true;
    }
    if (mirrored)
        x = -x;
    const envelope::Circle taken{x, y, radius + r_.selection.grow};
    if (unusable || !withinCircleBounds({x, y, radius}) || !withinCircleBounds(taken)) {
        ++kept.unusable;
        return true;
    }
    if (cutLine != 0)
        return r_.fail(cutLine,
                       "the CIRCLE's group " + std::to_string(cutCode) + " is longer than "
                           + std::to_string(kDxfLineKept) + " bytes, more than is read of a value");
    Scan& scan = r_.scan;
    if (scan.circles.empty() && scan.owner.empty())
        scan.owner = owner;
    scan.circles.push_back(taken);
    scan.circleAttributes.push_back(attributesOf(layer, carried));
    scan.circleSpans.add(e.begin, e.end);
    return true;
}

}  // namespace dxf
