// tables_section.cpp - the LAYER table, where a new layer is entered, and the block record
// of the model space, the owner of the new entities.

#include "dxf/sections.h"

#include <charconv>

namespace dxf {

bool TablesSection::entity(const Entity& e)
{
    Scan& scan = r_.scan;
    const Tag* name = e.find(2);
    const std::string_view named = name != nullptr ? trimmed(name->value.text) : std::string_view();
    if (e.type == "TABLE") {
        table_ = named;
        // A second LAYER table (no reader takes one) is copied and nothing more.
        firstLayerTable_ = table_ == "LAYER" && !scan.layerTable;
        if (!firstLayerTable_)
            return true;
        scan.layerTable = true;
        if (const Tag* handle = e.find(5))
            scan.layerTableHandle = trimmed(handle->value.text);
        if (const Tag* count = e.find(70)) {
            const std::string_view text = trimmed(count->value.text);
            long long n = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error == std::errc() && end == text.data() + text.size() && n >= 0) {
                scan.layerCount = n;
                scan.edits.push_back({Edit::ReplaceLayerCount, count->value.begin, count->value.textEnd});
            }
        }
        return true;
    }
    if (e.type == "ENDTAB") {
        if (firstLayerTable_)
            scan.edits.push_back({Edit::InsertLayer, e.begin, e.begin});
        table_.clear();
        firstLayerTable_ = false;
        return true;
    }
    if (e.type == "LAYER" && firstLayerTable_ && name != nullptr)
        scan.layerNames.emplace_back(named);
    if (e.type == "BLOCK_RECORD" && sameName(named, "*Model_Space"))
        if (const Tag* handle = e.find(5))
            scan.owner = trimmed(handle->value.text);
    return true;
}

}  // namespace dxf
