/*
 * Generates random closed zones and answers questions about them by direct arithmetic on raw
 * bounds, where (c, <=) is 2c + 1 and (c, <) is 2c. The generators start from initZone, lower
 * cells, and rely on floydWarshall both to close the matrix and to reject an empty one. Points are
 * integers counted in units of 1 / scale, and constants are multiplied by scale before comparing,
 * so no rounding enters. The grid comparison walks such points and sets membership in a zone
 * against a predicate supplied by the test.
 */
#include "zone_oracle.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace oracle {

namespace {

// Infinity is even and would decode as a strict bound, so it has to be tested for before a raw
// value is split into constant and strictness.
constexpr int32_t INF = 0x7ffffffe;

// The smaller raw value is the tighter bound, as 2c for (c, <) lies just below 2c + 1 for (c, <=).
// The matrix is not closed afterwards; the caller has to do that.
void tighten(Matrix& m, uint32_t dim, uint32_t i, uint32_t j, int32_t raw)
{
    m[i * dim + j] = std::min(m[i * dim + j], raw);
}

template <class Coordinates>
bool containsPoint(const int32_t* dbm, uint32_t dim, const Coordinates& p, int64_t scale)
{
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = dbm[i * dim + j];
            if (raw >= INF)
                continue;
            // With scale 3, raw 11 (<= 5) becomes 15: a difference of 15 is inside and 16 outside.
            // Raw 10 (< 5) already excludes 15.
            const int64_t bound = int64_t(raw >> 1) * scale;
            const int64_t difference = int64_t(p[i]) - int64_t(p[j]);
            if ((raw & 1) ? difference > bound : difference >= bound)
                return false;
        }
    return true;
}

} // namespace

// The matrix is changed even when the result is false, so callers pass one they can throw away.
bool floydWarshall(Matrix& m, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k)
        for (uint32_t i = 0; i < dim; ++i)
            for (uint32_t j = 0; j < dim; ++j) {
                const int32_t a = m[i * dim + k], b = m[k * dim + j];
                if (a == INF || b == INF)
                    continue;
                // (ca + cb, <=) when both are non-strict, else strict.
                const int32_t ca = a >> 1, cb = b >> 1;
                // Adding raw values directly would count the strictness bits twice. For example 3
                // (<= 1) and 4 (< 2) combine to 2 * 3 + 0 = 6, which is < 3.
                const int32_t bound = 2 * (ca + cb) + (((a & 1) && (b & 1)) ? 1 : 0);
                if (bound < m[i * dim + j])
                    m[i * dim + j] = bound;
            }
    // A diagonal drops below (0, <=) only through a cycle of bounds that contradicts itself, which
    // means the zone is empty.
    for (uint32_t i = 0; i < dim; ++i)
        if (m[i * dim + i] < 1)
            return false;
    return true;
}

Matrix initZone(uint32_t dim)
{
    Matrix m(dim * dim, INF);
    // Row 0 holds 0 - xj, so this makes each clock non-negative; everything else off the diagonal
    // stays unbounded.
    for (uint32_t j = 0; j < dim; ++j)
        m[j] = 1;
    for (uint32_t i = 0; i < dim; ++i)
        m[i * dim + i] = 1;
    return m;
}

// Draws until the bounds are consistent. A draw may have no bounds at all, which leaves the init
// zone, so some draws always succeed.
Matrix randomZone(std::mt19937& random, uint32_t dim, int32_t maxConstant)
{
    std::uniform_int_distribution<int32_t> constant(-maxConstant, maxConstant);
    for (;;) {
        Matrix m = initZone(dim);
        // Below dimension 2 there is no pair of different indices to draw.
        if (dim < 2)
            return m;
        const uint32_t count = random() % (2 * dim + 1);
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t i = random() % dim;
            uint32_t j = random() % dim;
            if (i == j)
                j = (j + 1) % dim;
            const int32_t c = constant(random);
            if (random() % 5 == 0) {
                // Fixed difference xi - xj = c.
                m[i * dim + j] = std::min(m[i * dim + j], 2 * c + 1);
                // For c = 3 the two cells become 7 and -5, that is xi - xj <= 3 and xj - xi <= -3.
                m[j * dim + i] = std::min(m[j * dim + i], -2 * c + 1);
            } else {
                m[i * dim + j] = std::min(m[i * dim + j], 2 * c + int32_t(random() % 2));
            }
        }
        if (floydWarshall(m, dim))
            return m;
    }
}

Matrix randomZoneBySteps(std::mt19937& random, uint32_t dim, int32_t range, int steps)
{
    Matrix m = initZone(dim);
    if (dim < 2)
        return m;
    std::uniform_int_distribution<int32_t> constant(-range, range);
    std::uniform_int_distribution<uint32_t> clock(0, dim - 1);
    for (int step = 0; step < steps; ++step) {
        // The step is tried on a copy, so that one which empties the zone leaves m as it was,
        // still closed.
        Matrix next = m;
        const uint32_t i = clock(random), j = clock(random);
        if (random() % 6 == 0 && i != 0) {
            const int32_t value = std::abs(constant(random));
            tighten(next, dim, i, 0, 2 * value + 1);
            tighten(next, dim, 0, i, -2 * value + 1);
        } else if (i != j) {
            const int32_t c = constant(random);
            const bool strict = random() % 2 == 0;
            tighten(next, dim, i, j, 2 * c + (strict ? 0 : 1));
        } else {
            // Delay: the upper bounds go while differences and lower bounds stay. It is reached
            // when both drawn indices are equal, and starts at 1 to keep the diagonal cell of row
            // 0.
            for (uint32_t k = 1; k < dim; ++k)
                next[k * dim] = INF;
        }
        if (floydWarshall(next, dim))
            m = std::move(next);
    }
    return m;
}

bool contains(const int32_t* dbm, uint32_t dim, const Point& p, int64_t scale)
{
    return containsPoint(dbm, dim, p, scale);
}

bool contains(const int32_t* dbm, uint32_t dim, const std::vector<int>& p, int64_t scale)
{
    return containsPoint(dbm, dim, p, scale);
}

void Interval::raiseLow(int64_t v, bool strict)
{
    // At an equal value a strict end replaces a closed one but not the reverse, so the order in
    // which bounds arrive does not matter.
    if (lowInfinite || v > low || (v == low && strict)) {
        lowInfinite = false;
        low = v;
        lowStrict = strict;
    }
}

void Interval::lowerHigh(int64_t v, bool strict)
{
    if (highInfinite || v < high || (v == high && strict)) {
        highInfinite = false;
        high = v;
        highStrict = strict;
    }
}

bool Interval::isEmpty() const
{
    if (contradicted)
        return true;
    if (lowInfinite || highInfinite)
        return false;
    // With both ends at 2 the interval holds one point if both are closed, and nothing once either
    // is strict.
    return low > high || (low == high && (lowStrict || highStrict));
}

// Substitutes p + t * direction into each finite bound and intersects the resulting conditions on
// t. For p[1] = 4, scale 2 and x1 <= 5 with direction[1] = 1, the right side is 10 - 4 = 6, so t
// <= 6 in scaled units.
Interval lineInterval(const int32_t* dbm, uint32_t dim, const Point& p,
                      const std::vector<int>& direction, int64_t scale)
{
    Interval t;
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = dbm[i * dim + j];
            if (raw >= INF)
                continue;
            const bool strict = !(raw & 1);
            // (p_i - p_j) + a t  bounded by c (scaled)
            const int64_t rhs = int64_t(raw >> 1) * scale - (p[i] - p[j]);
            const int a = direction[i] - direction[j];
            // Moving along the line does not change this difference, so a bound that fails at p
            // fails for every t.
            if (a == 0) {
                if (strict ? !(0 < rhs) : !(0 <= rhs))
                    t.contradicted = true;
            } else if (a == 1) {
                t.lowerHigh(rhs, strict);
            } else if (a == -1) {
                // -t <= rhs turns into t >= -rhs with the same strictness.
                t.raiseLow(-rhs, strict);
            } else {
                // A coefficient of 2 would put the end at rhs / 2, which an integer end cannot
                // hold for odd rhs.
                throw std::logic_error("direction with a coefficient of 2");
            }
        }
    return t;
}

Grid gridFor(uint32_t dim, int64_t maxValue)
{
    return Grid{dim, dim < 2 ? 1 : int64_t(dim), maxValue};
}

// Counts like an odometer with coordinate 1 fastest and coordinate 0 fixed at 0. Dimension 3 with
// maxValue 2 and scale 3 has 7 * 7 = 49 points. The same vector is reused throughout, so a visitor
// that wants to keep a point must copy it.
void forEachPoint(const Grid& grid, const std::function<void(const Point&)>& visit)
{
    Point p(grid.dim, 0);
    const int64_t top = grid.maxValue * grid.scale;
    for (;;) {
        visit(p);
        uint32_t k = 1;
        while (k < grid.dim && p[k] == top)
            p[k++] = 0;
        if (k >= grid.dim)
            return;
        ++p[k];
    }
}

std::string compareOnGrid(const Grid& grid, const int32_t* dbm,
                          const std::function<bool(const Point&)>& expected)
{
    std::string failure;
    forEachPoint(grid, [&](const Point& p) {
        // The walk cannot be stopped from inside, so later points are passed over to keep the
        // first failure.
        if (!failure.empty())
            return;
        const bool actual = contains(dbm, grid.dim, p, grid.scale);
        if (actual != expected(p)) {
            std::ostringstream out;
            out << "point (";
            for (uint32_t k = 1; k < grid.dim; ++k)
                out << (k > 1 ? ", " : "") << p[k] << "/" << grid.scale;
            out << ") is " << (actual ? "in" : "not in") << " the result, expected the opposite";
            failure = out.str();
        }
    });
    return failure;
}

std::string describe(const int32_t* dbm, uint32_t dim)
{
    std::ostringstream out;
    for (uint32_t i = 0; i < dim; ++i) {
        out << "\n  ";
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = dbm[i * dim + j];
            if (raw == INF)
                out << "   inf";
            else
                out << " " << ((raw & 1) ? "<=" : "< ") << (raw >> 1);
        }
    }
    return out.str();
}

} // namespace oracle
