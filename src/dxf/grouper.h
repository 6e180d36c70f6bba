// grouper.h - the second step of reading a DXF: its group pairs gathered into entities, each
// a pair of code 0 (the type) and every pair up to the next one, with the bytes it spans, so
// that a section's reader sees whole entities and an edit can drop one by its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/tagger.h"

namespace dxf {

struct Entity {
    // The value of its code 0 without blanks; the pairs before the first code 0 (comments)
    // come as an entity of their own without one (typed false).
    std::string_view type;
    bool typed = false;
    long long line = 0;                // of its code 0
    std::uint64_t begin = 0, end = 0;  // its bytes: from its code 0 to the next one
    std::vector<Tag> tags;             // its pairs behind the code 0, values kept until the next entity

    // The first pair of the code, or none.
    const Tag* find(int code) const;
};

class Grouper {
public:
    explicit Grouper(Tagger& tags) : tags_(tags) {}

    enum class Read { Entity, End, Fault };
    // The next entity; an EOF entity ends the reading (what follows it is no pair). A fault
    // is told in the tagger's fault.
    Read next(Entity& entity);

private:
    // The next pair; false at the end of the input or at a fault.
    bool pull(Tag& tag);
    void keep(Entity& entity, const Tag& tag);

    Tagger& tags_;
    Tag ahead_;              // the code 0 that begins the next entity
    std::string aheadType_;  // its value, which the reading of more pairs would overwrite
    std::string type_;       // of the entity handed out
    bool hasAhead_ = false, started_ = false, ended_ = false, faulted_ = false;
    std::string values_;  // the values of the entity's pairs, one after the other
    std::vector<std::size_t> at_;
};

}  // namespace dxf
