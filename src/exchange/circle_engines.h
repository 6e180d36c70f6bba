// circle_engines.h - the two engines the record filter feeds its full circles, behind one
// small interface: the stored envelope, which takes each circle as it is read and refuses
// more at its limit of pieces, and the lifted outline (-n), which keeps every disc for the
// outline of them all once the records are read.
#pragma once

#include <vector>

#include "envelope/envelope.h"
#include "exchange/attributes.h"
#include "exchange/filter_events.h"
#include "exchange/settings.h"
#include "io/stream.h"

namespace exchange {

class CircleEngine {
public:
    // Whether a full circle of radius r takes part at all; one that does not is copied.
    virtual bool takesRadius(double r) const = 0;
    virtual bool empty() const = 0;
    // Whether the next circle would pass the engine's limit of pieces; the stored pieces
    // so far, for the notice of a circle refused there.
    virtual bool full() const = 0;
    virtual int pieces() const = 0;
    virtual void take(const envelope::Circle& c, FilterEvents* events) = 0;
    // The envelope section of the result, once every circle is taken.
    virtual void writeEnvelope(io::Stream& out, const Attributes& attributes, const Settings& settings,
                               FilterEvents* events)
        = 0;

protected:
    ~CircleEngine() = default;
};

class StoredEnvelope final : public CircleEngine {
public:
    explicit StoredEnvelope(const envelope::Limits& limits) : envelope_(limits) {}
    bool takesRadius(double) const override { return true; }
    bool empty() const override { return envelope_.empty(); }
    bool full() const override { return envelope_.full(); }
    int pieces() const override { return static_cast<int>(envelope_.entries().size()); }
    void take(const envelope::Circle& c, FilterEvents* events) override { envelope_.insert(c, events); }
    void writeEnvelope(io::Stream& out, const Attributes& attributes, const Settings& settings,
                       FilterEvents* events) override;
    const envelope::Envelope& envelope() const { return envelope_; }

private:
    envelope::Envelope envelope_;
};

class LiftedOutline final : public CircleEngine {
public:
    // The outline takes only discs: a circle of no positive radius stays as it was.
    bool takesRadius(double r) const override { return r > 0; }
    bool empty() const override { return circles_.empty(); }
    // No limit on pieces.
    bool full() const override { return false; }
    int pieces() const override { return 0; }
    void take(const envelope::Circle& c, FilterEvents*) override { circles_.push_back(c); }
    void writeEnvelope(io::Stream& out, const Attributes& attributes, const Settings& settings,
                       FilterEvents* events) override;

private:
    std::vector<envelope::Circle> circles_;  // every circle taken, in reading order
};

}  // namespace exchange
