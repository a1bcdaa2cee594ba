// The characteristics the templates write, at heavy and light loads as well as at ordinary ones, against
// answers worked out here in long double from the definitions: the stationary distribution of the
// birth-death chain by its product form (rescaled as it grows, so that 1999! z^1999 stays in range) and
// each characteristic as a sum over the states. The formulas themselves run in float; a formula that
// subtracted nearly equal quantities (m - Nb with almost every machine broken, 1 - Ploss with almost
// every request lost) would miss these by far more than the bound.
#include "Templates.h"

#include "Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace templates;

namespace {

using Real = long double;
using Weight = std::function<Real(unsigned)>;

// p_k of a birth-death chain on 0..n-1 with rates birth(k) from k to k+1 and death(k) from k to k-1.
std::vector<Real> BirthDeath(unsigned n, const Weight& birth, const Weight& death) {
    std::vector<Real> p(n);
    p[0] = 1;
    for (unsigned k = 1; k < n; ++k) {
        p[k] = p[k - 1] * birth(k - 1) / death(k);
        if (p[k] > 1e4000L)
            for (unsigned j = 0; j <= k; ++j)
                p[j] *= 1e-4000L;
    }
    Real sum = 0;
    for (const Real v : p)
        sum += v;
    for (Real& v : p)
        v /= sum;
    return p;
}

// The M/M/1/K with breakdowns: (c customers, server working) is state c, (c, under repair) K+1+c. Its
// stationary distribution by state reduction (Grassmann, Taksar, Heyman), which never subtracts.
std::vector<Real> Breakdown(unsigned K, Real la, Real mu, Real nu, Real eta) {
    const unsigned n = 2 * (K + 1), down = K + 1;
    std::vector<std::vector<Real>> q(n, std::vector<Real>(n, 0));
    for (unsigned c = 0; c <= K; ++c) {
        if (c < K)
            q[c][c + 1] = q[down + c][down + c + 1] = la;
        if (c > 0)
            q[c][c - 1] = mu;
        q[c][down + c] = nu;
        q[down + c][c] = eta;
    }
    const auto out = [&q](unsigned k) {
        Real s = 0;
        for (unsigned j = 0; j < k; ++j)
            s += q[k][j];
        return s;
    };
    for (unsigned k = n - 1; k > 0; --k) {
        const Real leave = out(k);
        for (unsigned i = 0; i < k; ++i)
            if (q[i][k] != 0)
                for (unsigned j = 0; j < k; ++j)
                    if (j != i)
                        q[i][j] += q[i][k] / leave * q[k][j];
    }
    std::vector<Real> p(n);
    p[0] = 1;
    for (unsigned k = 1; k < n; ++k) {
        Real in = 0;
        for (unsigned i = 0; i < k; ++i)
            in += p[i] * q[i][k];
        p[k] = in / out(k);
    }
    Real sum = 0;
    for (const Real v : p)
        sum += v;
    for (Real& v : p)
        v /= sum;
    return p;
}

Real Sum(const std::vector<Real>& p, const Weight& weight) {
    Real s = 0;
    for (unsigned k = 0; k < p.size(); ++k)
        s += weight(k) * p[k];
    return s;
}

Real Min(unsigned a, unsigned b) {
    return Real(std::min(a, b));
}
Real Above(unsigned k, unsigned c) {
    return k > c ? Real(k - c) : 0;
}

// Each template's characteristics in its list order. A throughput is counted as the requests that
// enter: the arrival rate of every state that can still take one, weighted by its probability.
std::vector<Real> Characteristics(const std::string& name, const std::vector<double>& v) {
    const auto u = [&](std::size_t k) { return static_cast<unsigned>(v[k]); };
    if (name == "mm1k" || name == "mmck" || name == "mmcc") {
        const unsigned c = name == "mm1k" ? 1 : u(0);
        const unsigned K = name == "mm1k" ? u(0) : name == "mmcc" ? c : u(1);
        const Real la = v[name == "mmck" ? 2 : 1], mu = v[name == "mmck" ? 3 : 2];
        const auto p = BirthDeath(K + 1, [&](unsigned) { return la; }, [&](unsigned k) { return mu * Min(k, c); });
        const Real L = Sum(p, [](unsigned k) { return Real(k); });
        const Real Lq = Sum(p, [c](unsigned k) { return Above(k, c); });
        const Real busy = Sum(p, [c](unsigned k) { return Min(k, c); });
        const Real X = la * Sum(p, [K](unsigned k) { return Real(k < K); });
        if (name == "mm1k")
            return {p[K], L, Lq, X, L / X, Lq / X, busy};
        if (name == "mmck")
            return {p[K], L, Lq, busy, X, L / X, Lq / X, busy / c};
        return {p[c], L, X, L / X, L / c};
    }
    if (name == "engset") {
        const unsigned m = u(0), c = u(1);
        const Real la = v[2], mu = v[3];
        const auto p = BirthDeath(c + 1, [&](unsigned k) { return la * (m - k); }, [&](unsigned k) { return mu * k; });
        const Real L = Sum(p, [](unsigned k) { return Real(k); });
        const Real free = Sum(p, [m](unsigned k) { return Real(m - k); });
        const Real X = la * Sum(p, [m, c](unsigned k) { return k < c ? Real(m - k) : 0; });
        return {p[c], L, (m - c) * p[c] / free, X, L / X, L / c};
    }
    if (name == "repair") {
        const unsigned m = u(0), r = u(1);
        const Real la = v[2], mu = v[3];
        const auto p =
            BirthDeath(m + 1, [&](unsigned k) { return la * (m - k); }, [&](unsigned k) { return mu * Min(k, r); });
        const Real broken = Sum(p, [](unsigned k) { return Real(k); });
        const Real waiting = Sum(p, [r](unsigned k) { return Above(k, r); });
        const Real working = Sum(p, [m](unsigned k) { return Real(m - k); });
        const Real busy = Sum(p, [r](unsigned k) { return Min(k, r); });
        const Real rate = la * working; // machines failing
        return {broken, waiting, working, busy, working / m, rate, broken / rate, waiting / rate, busy / r};
    }
    if (name == "breakdown") { // not a birth-death chain: solved by state reduction
        const unsigned K = u(0), down = K + 1;
        const auto p = Breakdown(K, v[1], v[2], v[3], v[4]);
        const Real L = Sum(p, [down](unsigned s) { return Real(s < down ? s : s - down); });
        const Real Lq = Sum(p, [down](unsigned s) { return s < down ? Above(s, 1) : Real(s - down); });
        const Real X = v[1] * Sum(p, [K, down](unsigned s) { return Real(s != K && s != down + K); });
        const Real U = Sum(p, [down](unsigned s) { return Real(s > 0 && s < down); });
        const Real A = Sum(p, [down](unsigned s) { return Real(s < down); });
        return {p[K] + p[2 * K + 1], L, Lq, X, L / X, Lq / X, U, A};
    }
    return {};
}

TEST(TemplateLoad, EveryCharacteristicHoldsAtAnyLoad) {
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        // Almost every machine broken: the shop's failure rate is the two repairmen's 2.
        {"repair", {1999, 2, 1000, 1}},
        {"repair", {1000, 100, 1000, 1}},
        {"repair", {1000, 100, 0.05, 1}},
        {"repair", {5, 2, 0.2, 1}},
        {"repair", {200, 20, 1e-4, 1}},
        // Almost every channel busy and most requests lost.
        {"engset", {100000, 1999, 1000, 1}},
        {"engset", {1999, 1999, 1000, 1}},
        {"engset", {10, 3, 0.2, 1}},
        {"engset", {400, 200, 1e-4, 1}},
        {"mm1k", {1999, 1000, 1}},
        {"mm1k", {5, 1, 1.5}},
        {"mm1k", {200, 1e-4, 1}}, // almost always idle
        {"mmck", {20, 1999, 1000, 1}},
        {"mmck", {2, 10, 1, 0.75}},
        {"mmck", {20, 200, 1e-3, 1}},
        {"mmcc", {1999, 100000, 1}},
        {"mmcc", {3, 2, 1}},
        {"mmcc", {200, 1e-3, 1}},
        {"breakdown", {300, 1000, 1, 0.1, 0.5}},
        {"breakdown", {5, 1, 1.5, 0.1, 0.5}},
        {"breakdown", {200, 1e-4, 1, 0.1, 0.5}},
    };
    for (const auto& k : cases) {
        std::string where = k.name;
        for (const double value : k.values)
            where += ' ' + std::to_string(value);
        SCOPED_TRACE(where);
        CProject project;
        std::uint8_t code = 99;
        ASSERT_EQ(MakeTemplateWork(*FindTemplate(k.name), k.values, project, code), "");
        ASSERT_EQ(code, SOLVE_OK);
        ASSERT_TRUE(project.m_bCharsComputed);
        const std::vector<Real> expected = Characteristics(k.name, k.values);
        ASSERT_EQ(project.m_nCharCount, expected.size());
        for (unsigned q = 0; q < project.m_nCharCount; ++q) {
            const CCharacteristic& characteristic = *project.GetCharacteristic(q);
            const double want = static_cast<double>(expected[q]);
            EXPECT_NEAR(characteristic.GetValue(), want, 1e-4 * std::fabs(want) + 1e-30)
                << characteristic.GetName() << " = " << characteristic.GetFormula().substr(0, 60);
        }
    }
}

// The figures a teacher checks first, as the views show them.
TEST(TemplateLoad, TheHeavyLoadFiguresReadRight) {
    CProject repair;
    std::uint8_t code = 99;
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("repair"), {1999, 2, 1000, 1}, repair, code), "");
    EXPECT_EQ(repair.GetCharacteristic(5)->GetName(), "Rate");
    EXPECT_NEAR(repair.GetCharacteristic(5)->GetValue(), 2.0, 5e-5);

    CProject engset;
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("engset"), {100000, 1999, 1000, 1}, engset, code), "");
    EXPECT_EQ(engset.GetCharacteristic(3)->GetName(), "X");
    EXPECT_NEAR(engset.GetCharacteristic(3)->GetValue(), 1999.0, 0.05);
}

} // namespace
