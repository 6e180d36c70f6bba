// expansion.h - exact sums and products of doubles, as expansions: a number held as a short
// sum of doubles that do not overlap, the smallest first (the arithmetic of Dekker, Knuth and
// Shewchuk). It decides signs that rounding would blur, without the heap and without
// exceptions, the same on every machine with IEEE doubles that round to nearest. The inputs
// must lie well inside the exponents of a double: their products must neither overflow nor
// fall into the subnormals (the engine scales its numbers into 2^-400 .. 2^400 first).
#pragma once

#include <array>
#include <cstddef>

namespace envelope {

// a + b = sum + error exactly.
inline void twoSum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    error = (a - aPart) + (b - bPart);
}

// a - b = difference + error exactly.
inline void twoDifference(double a, double b, double& difference, double& error)
{
    difference = a - b;
    const double bPart = a - difference;
    const double aPart = difference + bPart;
    error = (a - aPart) + (bPart - b);
}

// a · b = product + error exactly, by splitting each factor into halves of 26 bits (no fused
// multiply-add: not every C library of the targets has an exact one).
inline void twoProduct(double a, double b, double& product, double& error)
{
    const auto split = [](double v, double& high, double& low) {
        const double c = 134217729.0 * v;  // 2^27 + 1
        const double big = c - v;
        high = c - big;
        low = v - high;
    };
    product = a * b;
    double aHigh, aLow, bHigh, bLow;
    split(a, aHigh, aLow);
    split(b, bHigh, bLow);
    const double e1 = product - aHigh * bHigh;
    const double e2 = e1 - aLow * bHigh;
    const double e3 = e2 - aHigh * bLow;
    error = aLow * bLow - e3;
}

// A sum of at most N doubles, exact; zero components are left out, so the last one holds the
// sign.
template <std::size_t N> class Expansion {
public:
    Expansion() = default;

    // Adds v exactly (Shewchuk's GROW-EXPANSION with zero elimination). The caller sizes N for
    // the terms it adds: each adds at most one component.
    void add(double v)
    {
        std::size_t kept = 0;
        double q = v;
        for (std::size_t k = 0; k < size_; ++k) {
            double sum, error;
            twoSum(q, terms_[k], sum, error);
            q = sum;
            if (error != 0)
                terms_[kept++] = error;
        }
        if (q != 0)
            terms_[kept++] = q;
        size_ = kept;
    }
    // Adds the exact product a · b.
    void addProduct(double a, double b)
    {
        double product, error;
        twoProduct(a, b, product, error);
        add(error);
        add(product);
    }
    template <std::size_t M> void add(const Expansion<M>& other, double factor = 1)
    {
        // factor is a power of two (or its negative): every component stays exact.
        for (std::size_t k = 0; k < other.size(); ++k)
            add(factor * other[k]);
    }

    std::size_t size() const { return size_; }
    double operator[](std::size_t k) const { return terms_[k]; }
    int sign() const { return size_ == 0 ? 0 : terms_[size_ - 1] > 0 ? 1 : -1; }
    // The value, rounded: the components are summed from the smallest, so the result is within
    // an ulp or so of the exact sum.
    double estimate() const
    {
        double s = 0;
        for (std::size_t k = 0; k < size_; ++k)
            s += terms_[k];
        return s;
    }

private:
    std::array<double, N> terms_{};
    std::size_t size_ = 0;
};

// Expansions of any length in arrays the caller holds, each of at least one component (a zero
// alone stands for 0), each returning the length written.

// h = e + f (Shewchuk's FAST-EXPANSION-SUM with zero elimination); h holds elen + flen.
inline std::size_t sumOf(const double* e, std::size_t elen, const double* f, std::size_t flen, double* h)
{
    std::size_t i = 0, j = 0, n = 0;
    // The next component of either, the smaller in magnitude first.
    const auto takeNext = [&]() {
        if (j == flen || (i < elen && (f[j] > e[i]) == (f[j] > -e[i])))
            return e[i++];
        return f[j++];
    };
    double q = takeNext();
    while (i < elen || j < flen) {
        double sum, error;
        twoSum(q, takeNext(), sum, error);
        q = sum;
        if (error != 0)
            h[n++] = error;
    }
    if (q != 0 || n == 0)
        h[n++] = q;
    return n;
}

// h = e · b (SCALE-EXPANSION with zero elimination); h holds 2 elen.
inline std::size_t scaled(const double* e, std::size_t elen, double b, double* h)
{
    std::size_t n = 0;
    double q, error;
    twoProduct(e[0], b, q, error);
    if (error != 0)
        h[n++] = error;
    for (std::size_t k = 1; k < elen; ++k) {
        double high, low, sum;
        twoProduct(e[k], b, high, low);
        twoSum(q, low, sum, error);
        if (error != 0)
            h[n++] = error;
        twoSum(high, sum, q, error);
        if (error != 0)
            h[n++] = error;
    }
    if (q != 0 || n == 0)
        h[n++] = q;
    return n;
}

// h = e · f; h holds 2 elen flen, scratch 4 elen flen.
inline std::size_t productOf(const double* e, std::size_t elen, const double* f, std::size_t flen, double* h,
                             double* scratch)
{
    std::size_t n = scaled(e, elen, f[0], h);
    double* part = scratch;
    double* merged = scratch + 2 * elen;
    for (std::size_t k = 1; k < flen; ++k) {
        const std::size_t m = scaled(e, elen, f[k], part);
        const std::size_t total = sumOf(h, n, part, m, merged);
        for (std::size_t j = 0; j < total; ++j)
            h[j] = merged[j];
        n = total;
    }
    return n;
}

inline int signOf(const double* e, std::size_t elen)
{
    return e[elen - 1] > 0 ? 1 : e[elen - 1] < 0 ? -1 : 0;
}

// The exact square of the difference a - b (itself a two-term sum): its exact value as an
// expansion of up to six components.
inline Expansion<6> squaredDifference(double a, double b)
{
    double high, low;
    twoDifference(a, b, high, low);
    Expansion<6> e;
    e.addProduct(low, low);
    e.addProduct(2 * high, low);
    e.addProduct(high, high);
    return e;
}

}  // namespace envelope
