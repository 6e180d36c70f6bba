// grouper.cpp - entities from the group pairs of a DXF.

#include "dxf/grouper.h"

namespace dxf {

const Tag* Entity::find(int code) const
{
    for (const Tag& t : tags)
        if (t.code == code)
            return &t;
    return nullptr;
}

bool Grouper::pull(Tag& tag)
{
    switch (tags_.next(tag)) {
    case Tagger::Read::Pair:
        return true;
    case Tagger::Read::Fault:
        faulted_ = true;
        return false;
    case Tagger::Read::End:
        break;
    }
    ended_ = true;
    return false;
}

void Grouper::keep(Entity& entity, const Tag& tag)
{
    at_.push_back(values_.size());
    values_.append(tag.value.text);
    entity.tags.push_back(tag);
}

Grouper::Read Grouper::next(Entity& entity)
{
    if (ended_)
        return Read::End;
    entity.tags.clear();
    values_.clear();
    at_.clear();
    Tag tag;
    bool first = false;  // of the comments before the first code 0, held in tag
    if (!started_) {
        started_ = true;
        if (!pull(tag))
            return faulted_ ? Read::Fault : Read::End;
        hasAhead_ = tag.code == 0;
        if (hasAhead_) {
            ahead_ = tag;
            aheadType_.assign(trimmed(tag.value.text));
        }
        first = !hasAhead_;
    }
    entity.typed = !first;
    entity.line = first ? tag.line : ahead_.line;
    entity.begin = first ? tag.begin : ahead_.begin;
    if (first) {
        type_.clear();
        keep(entity, tag);
    } else {
        type_ = aheadType_;
    }
    // The end of the drawing: nothing behind it is read as pairs.
    const bool last = entity.typed && type_ == "EOF";
    hasAhead_ = false;
    while (!last && pull(tag)) {
        if (tag.code == 0) {
            ahead_ = tag;
            aheadType_.assign(trimmed(tag.value.text));
            hasAhead_ = true;
            break;
        }
        keep(entity, tag);
    }
    if (faulted_)
        return Read::Fault;
    ended_ = ended_ || last;
    entity.end = hasAhead_ ? ahead_.begin : tags_.offset();
    // The values now lie still: the pairs may point into them.
    for (std::size_t k = 0; k < entity.tags.size(); ++k) {
        const std::size_t n = entity.tags[k].value.text.size();
        entity.tags[k].value.text = std::string_view(values_).substr(at_[k], n);
    }
    entity.type = type_;
    return Read::Entity;
}

}  // namespace dxf
