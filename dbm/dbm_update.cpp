// Delay, past, clock updates, relaxation and stretching of closed zones.
#include "dbm/contracts.h"
#include "dbm/dbm.h"

namespace {

// Any raw value at or above dbm_INFINITY counts as "no bound". The shifts and sums below test this
// first, because arithmetic on the infinity value would turn it into an ordinary-looking bound.
inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

} // namespace

// Only the upper bounds in column 0 are dropped; differences between clocks stay, since delay
// moves all clocks equally. The zone stays closed without another pass, because each path from a
// real clock to clock 0 ends in one of these infinite cells.
void dbm_up(int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 1; i < dim; ++i)
        dbm[i * dim] = dbm_INFINITY;
}

void dbm_down(int32_t* dbm, uint32_t dim)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    for (uint32_t i = 1; i < dim; ++i) {
        if (dbm[i] > 0)
            continue;
        // The new lower bound is the strongest one forced by the other clocks being at least zero:
        // x_k - x_i <= c gives x_i >= -c. With x_1 >= 5 (raw -9) and x_2 - x_1 <= -3 (raw -5), the
        // cell goes from -9 to -5, so x_1 >= 3. Only rows from 1 on are read and only row 0 is
        // written, so the order of i does not matter.
        int32_t lower = dbm_LE_ZERO;
        for (uint32_t k = 1; k < dim; ++k) {
            if (dbm[k * dim + i] < lower)
                lower = dbm[k * dim + i];
        }
        dbm[i] = lower;
    }
}

namespace {

// dbm_updateValue's two passes, for a dimension known here (D > 0) or
// given (D == 0): small zones take loops of known length.
template <uint32_t D>
inline void updateValueAt(int32_t* dbm, uint32_t givenDim, uint32_t k, int32_t value)
{
    const uint32_t dim = D > 0 ? D : givenDim;
    int32_t* rowK = dbm + k * dim;
    // A raw bound is twice the limit, plus 1 when it is not strict: value 3 gives 7 (x_k <= 3) and
    // -5 (x_k >= 3). Both cells must be set before the loops, which derive the rest of row and
    // column k from them.
    rowK[0] = 2 * value + 1;
    dbm[k] = 1 - 2 * value;
    // Row k from row 0, then column k from column 0: neither loop reads what
    // the other writes ([k][k] gets the same value from both), and apart
    // the row loop vectorises.
    const int32_t upperK = rowK[0];
    for (uint32_t m = 1; m < dim; ++m)
        rowK[m] = isFinite(dbm[m]) ? dbm_addFiniteFinite(upperK, dbm[m]) : dbm_INFINITY;
    const int32_t lowerK = dbm[k];
    for (uint32_t m = 1; m < dim; ++m) {
        const int32_t upperM = dbm[m * dim];
        dbm[m * dim + k] = isFinite(upperM) ? dbm_addFiniteFinite(upperM, lowerK) : dbm_INFINITY;
    }
}

} // namespace

void dbm_updateValue(int32_t* dbm, uint32_t dim, uint32_t k, int32_t value)
{
    assert(0 < k && k < dim);
    assert(value >= 0);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    switch (dim) {
    case 2: updateValueAt<2>(dbm, dim, k, value); return;
    case 3: updateValueAt<3>(dbm, dim, k, value); return;
    case 4: updateValueAt<4>(dbm, dim, k, value); return;
    case 5: updateValueAt<5>(dbm, dim, k, value); return;
    case 6: updateValueAt<6>(dbm, dim, k, value); return;
    case 7: updateValueAt<7>(dbm, dim, k, value); return;
    case 8: updateValueAt<8>(dbm, dim, k, value); return;
    default: updateValueAt<0>(dbm, dim, k, value); return;
    }
}

void dbm_freeClock(int32_t* dbm, uint32_t dim, uint32_t k)
{
    assert(0 < k && k < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    for (uint32_t i = 0; i < dim; ++i) {
        if (i == k)
            continue;
        dbm[k * dim + i] = dbm_INFINITY;
        // As x_k may be anything from zero up, x_i - x_k is at most x_i, so column k takes the
        // upper bounds from column 0. For i = 0 this copies [0][0], which leaves x_k >= 0.
        dbm[i * dim + k] = dbm[i * dim];
    }
}

void dbm_updateClock(int32_t* dbm, uint32_t dim, uint32_t x, uint32_t y)
{
    assert(0 < x && x < dim && y < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    if (x == y)
        return;
    // At i == y both cells receive y's diagonal, which makes x equal to y. With y == 0 this resets
    // x to zero.
    for (uint32_t i = 0; i < dim; ++i) {
        if (i == x)
            continue;
        dbm[x * dim + i] = dbm[y * dim + i];
        dbm[i * dim + x] = dbm[i * dim + y];
    }
}

void dbm_updateIncrement(int32_t* dbm, uint32_t dim, uint32_t x, int32_t v)
{
    assert(0 < x && x < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    if (v == 0)
        return;
    // Doubling v leaves the lowest bit of each bound alone, so strict bounds stay strict. A
    // negative v needs every value of x to be at least -v, since lower bounds are shifted without
    // clipping at zero.
    const int32_t shift = 2 * v;
    for (uint32_t i = 0; i < dim; ++i) {
        int32_t& xi = dbm[x * dim + i];
        if (isFinite(xi))
            xi += shift;
        // When i == x this is the same cell as xi, so the shift is taken off again and the
        // diagonal keeps its value.
        int32_t& ix = dbm[i * dim + x];
        if (isFinite(ix))
            ix -= shift;
    }
}

void dbm_update(int32_t* dbm, uint32_t dim, uint32_t x, uint32_t y, int32_t v)
{
    assert(0 < x && x < dim && y < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    if (x == y) {
        dbm_updateIncrement(dbm, dim, x, v);
        return;
    }
    if (v == 0) {
        dbm_updateClock(dbm, dim, x, y);
        return;
    }
    const int32_t shift = 2 * v;
    for (uint32_t i = 0; i < dim; ++i) {
        const int32_t yi = dbm[y * dim + i];
        dbm[x * dim + i] = isFinite(yi) ? yi + shift : yi;
        const int32_t iy = dbm[i * dim + y];
        dbm[i * dim + x] = isFinite(iy) ? iy - shift : iy;
    }
    // At i == x the loop stored shifted bounds between x and y on the diagonal, so it has to be
    // restored afterwards.
    dbm[x * dim + x] = dbm_LE_ZERO;
}

void dbm_relaxDownClock(int32_t* dbm, uint32_t dim, uint32_t k)
{
    assert(k < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    for (uint32_t i = 0; i < dim; ++i) {
        int32_t& ik = dbm[i * dim + k];
        if (!isFinite(ik) || !dbm_rawIsStrict(ik))
            continue;
        ik |= 1;
        // Kept strict when a path through another clock implies it strictly.
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t ij = dbm[i * dim + j];
            const int32_t jk = dbm[j * dim + k];
            if (isFinite(ij) && isFinite(jk)) {
                // The sum takes its strictness from ij alone, as jk counts as already relaxed
                // whether or not its row had its turn. With ik 10 (< 5), ij 4 (< 2) and jk 7 (<=
                // 3), ik becomes 11 but the path gives 4 + 7 - 1 = 10, so < 5 stays. In a closed
                // zone no path goes below the old bound, so the first smaller one is final.
                const int32_t through = ij + (jk | 1) - 1;
                if (through < ik) {
                    ik = through;
                    break;
                }
            }
        }
    }
}

// Mirror image of dbm_relaxDownClock: it works on row k, the bounds x_k - x_j, and a path's
// strictness comes from its second step, mj.
void dbm_relaxUpClock(int32_t* dbm, uint32_t dim, uint32_t k)
{
    assert(k < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    int32_t* rowK = dbm + k * dim;
    for (uint32_t j = 0; j < dim; ++j) {
        int32_t& kj = rowK[j];
        if (!isFinite(kj) || !dbm_rawIsStrict(kj))
            continue;
        kj |= 1;
        for (uint32_t m = 0; m < dim; ++m) {
            const int32_t km = rowK[m];
            const int32_t mj = dbm[m * dim + j];
            if (isFinite(km) && isFinite(mj)) {
                const int32_t through = mj + (km | 1) - 1;
                if (through < kj) {
                    kj = through;
                    break;
                }
            }
        }
    }
}

void dbm_stretchUp(int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 1; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j)
            dbm[i * dim + j] = i == j ? dbm_LE_ZERO : dbm_INFINITY;
    }
}

// Row 0 is free apart from its diagonal, because dbm_stretchUp leaves the lower bounds as they
// were.
bool dbm_isStretchedUp(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return true;
    if (dbm[0] != dbm_LE_ZERO)
        return false;
    for (uint32_t i = 1; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            if (dbm[i * dim + j] != (i == j ? dbm_LE_ZERO : dbm_INFINITY))
                return false;
        }
    }
    return true;
}

void dbm_stretchDown(int32_t* dbm, uint32_t dim, uint32_t k)
{
    assert(k < dim);
    // Unlike dbm_freeClock, row k is kept, so the upper bound of x_k survives and only what bounds
    // it from below is loosened. With k == 0 nothing changes.
    for (uint32_t i = 0; i < dim; ++i) {
        if (i != k)
            dbm[i * dim + k] = dbm[i * dim];
    }
}
