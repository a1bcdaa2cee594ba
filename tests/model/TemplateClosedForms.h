#pragma once

// Textbook answers for the template models, in double precision and computed independently of the
// model: the stationary distributions in closed form (the breakdown chain, which has none, by a
// double-precision solve of its generator written out here) and the characteristics in each template's
// list order, using flow balance and the classic loss formulas where they give an independent check.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace closedform {

// Normalises weights given as logarithms (so that 2000! and rho^2000 stay in range).
inline std::vector<double> FromLogs(const std::vector<double>& logs) {
    const double top = *std::max_element(logs.begin(), logs.end());
    std::vector<double> p(logs.size());
    double sum = 0;
    for (std::size_t k = 0; k < logs.size(); ++k)
        sum += p[k] = std::exp(logs[k] - top);
    for (double& v : p)
        v /= sum;
    return p;
}

inline double LogFactorial(unsigned k) {
    return std::lgamma(k + 1.0);
}

inline double LogBinomial(unsigned m, unsigned k) {
    return LogFactorial(m) - LogFactorial(k) - LogFactorial(m - k);
}

inline double Sum(const std::vector<double>& p, const std::function<double(unsigned)>& weight) {
    double s = 0;
    for (unsigned k = 0; k < p.size(); ++k)
        s += weight(k) * p[k];
    return s;
}

// M/M/1/K: p_k = rho^k (1 - rho) / (1 - rho^(K+1)), or 1/(K+1) when rho = 1.
inline std::vector<double> Mm1k(unsigned K, double la, double mu) {
    const double rho = la / mu;
    std::vector<double> p(K + 1);
    for (unsigned k = 0; k <= K; ++k)
        p[k] = rho == 1.0 ? 1.0 / (K + 1) : std::pow(rho, k) * (1 - rho) / (1 - std::pow(rho, K + 1));
    return p;
}

// Ploss, L, Lq, X, W, Wq, U.
inline std::vector<double> Mm1kChars(unsigned K, double la, double mu) {
    const auto p = Mm1k(K, la, mu);
    const double rho = la / mu;
    const double L =
        rho == 1.0 ? K / 2.0 : rho / (1 - rho) - (K + 1) * std::pow(rho, K + 1) / (1 - std::pow(rho, K + 1));
    const double Lq = L - (1 - p[0]);
    const double X = la * (1 - p[K]);
    return {p[K], L, Lq, X, L / X, Lq / X, 1 - p[0]};
}

// M/M/c/K: p_k = p0 a^k / k! for k <= c, p0 a^k / (c! c^(k-c)) above, a = la/mu.
inline std::vector<double> Mmck(unsigned c, unsigned K, double la, double mu) {
    const double a = std::log(la / mu);
    std::vector<double> logs(K + 1);
    for (unsigned k = 0; k <= K; ++k)
        logs[k] = k <= c ? k * a - LogFactorial(k) : k * a - LogFactorial(c) - (k - c) * std::log(double(c));
    return FromLogs(logs);
}

// Ploss, L, Lq, Busy, X, W, Wq, U; the busy servers by flow balance, X / mu.
inline std::vector<double> MmckChars(unsigned c, unsigned K, double la, double mu) {
    const auto p = Mmck(c, K, la, mu);
    const double L = Sum(p, [](unsigned k) { return k; });
    const double Lq = Sum(p, [c](unsigned k) { return k > c ? k - double(c) : 0.0; });
    const double X = la * (1 - p[K]);
    return {p[K], L, Lq, X / mu, X, L / X, Lq / X, X / (c * mu)};
}

// Erlang's loss formula by its recurrence: B(0) = 1, B(k) = a B(k-1) / (k + a B(k-1)).
inline double ErlangB(unsigned c, double a) {
    double b = 1;
    for (unsigned k = 1; k <= c; ++k)
        b = a * b / (k + a * b);
    return b;
}

// M/M/c/c: the truncated Poisson distribution.
inline std::vector<double> Mmcc(unsigned c, double la, double mu) {
    return Mmck(c, c, la, mu);
}

// Ploss, L, X, W, U: L = a (1 - B), W = 1/mu.
inline std::vector<double> MmccChars(unsigned c, double la, double mu) {
    const double a = la / mu, b = ErlangB(c, a);
    return {b, a * (1 - b), la * (1 - b), 1 / mu, a * (1 - b) / c};
}

// M/M/c/c/m: p_k = C(m, k) r^k / sum, r = la/mu.
inline std::vector<double> Engset(unsigned m, unsigned c, double la, double mu) {
    const double r = std::log(la / mu);
    std::vector<double> logs(c + 1);
    for (unsigned k = 0; k <= c; ++k)
        logs[k] = LogBinomial(m, k) + k * r;
    return FromLogs(logs);
}

// E, L, Ploss, X, W, U. An arriving request sees the time congestion of m - 1 sources (the arrival
// theorem), which gives the call congestion independently; X = mu L by flow balance.
inline std::vector<double> EngsetChars(unsigned m, unsigned c, double la, double mu) {
    const auto p = Engset(m, c, la, mu);
    const double L = Sum(p, [](unsigned k) { return k; });
    const double call = m - 1 >= c ? Engset(m - 1, c, la, mu)[c] : 0.0;
    return {p[c], L, call, mu * L, 1 / mu, L / c};
}

// Machine repair, m machines and r repairmen: p_k = p0 C(m, k) z^k for k <= r,
// p0 m! / ((m-k)! r! r^(k-r)) z^k above, z = la/mu.
inline std::vector<double> Repair(unsigned m, unsigned r, double la, double mu) {
    const double z = std::log(la / mu);
    std::vector<double> logs(m + 1);
    for (unsigned k = 0; k <= m; ++k)
        logs[k] = k <= r ? LogBinomial(m, k) + k * z
                         : LogFactorial(m) - LogFactorial(m - k) - LogFactorial(r) -
                               (k - r) * std::log(double(r)) + k * z;
    return FromLogs(logs);
}

// Nb, Nq, Nw, Busy, A, Rate, W, Wq, U; the failure rate of the shop by flow balance, mu Busy.
inline std::vector<double> RepairChars(unsigned m, unsigned r, double la, double mu) {
    const auto p = Repair(m, r, la, mu);
    const double Nb = Sum(p, [](unsigned k) { return k; });
    const double Nq = Sum(p, [r](unsigned k) { return k > r ? k - double(r) : 0.0; });
    const double busy = Sum(p, [r](unsigned k) { return std::min(k, r); });
    const double rate = mu * busy;
    return {Nb, Nq, m - Nb, busy, (m - Nb) / m, rate, Nb / rate, Nq / rate, busy / r};
}

// The stationary distribution of a generator (rates off the diagonal, row = from) by state reduction
// (Grassmann, Taksar, Heyman): subtraction-free, so accurate in double whatever the rates.
inline std::vector<double> StationaryGth(std::vector<std::vector<double>> q) {
    const std::size_t n = q.size();
    for (std::size_t k = n - 1; k > 0; --k) {
        double out = 0;
        for (std::size_t j = 0; j < k; ++j)
            out += q[k][j];
        for (std::size_t i = 0; i < k; ++i) {
            const double share = q[i][k] / out;
            for (std::size_t j = 0; j < k; ++j)
                if (j != i)
                    q[i][j] += share * q[k][j];
        }
    }
    std::vector<double> p(n);
    p[0] = 1;
    double sum = 1;
    for (std::size_t k = 1; k < n; ++k) {
        double in = 0;
        for (std::size_t i = 0; i < k; ++i)
            in += p[i] * q[i][k];
        double out = 0;
        for (std::size_t j = 0; j < k; ++j)
            out += q[k][j];
        p[k] = in / out;
        sum += p[k];
    }
    for (double& v : p)
        v /= sum;
    return p;
}

// M/M/1/K with breakdowns: the server fails at nu whether busy or not and is repaired at eta; arrivals
// go on during a repair. (n customers, server working) is state n, (n, under repair) state K+1+n.
inline std::vector<double> Breakdown(unsigned K, double la, double mu, double nu, double eta) {
    const unsigned n = 2 * (K + 1), down = K + 1;
    std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
    for (unsigned c = 0; c <= K; ++c) {
        if (c < K) {
            q[c][c + 1] = la;
            q[down + c][down + c + 1] = la;
        }
        if (c > 0)
            q[c][c - 1] = mu;
        q[c][down + c] = nu;
        q[down + c][c] = eta;
    }
    return StationaryGth(q);
}

// Ploss, L, Lq, X, W, Wq, U, A; X = mu U by flow balance and A = eta / (nu + eta) exactly.
inline std::vector<double> BreakdownChars(unsigned K, double la, double mu, double nu, double eta) {
    const auto p = Breakdown(K, la, mu, nu, eta);
    const unsigned down = K + 1;
    const double L = Sum(p, [down](unsigned s) { return s < down ? s : s - down; });
    const double U = Sum(p, [down](unsigned s) { return s > 0 && s < down ? 1.0 : 0.0; });
    const double Lq = L - U;
    const double X = mu * U;
    return {p[K] + p[2 * K + 1], L, Lq, X, L / X, Lq / X, U, eta / (nu + eta)};
}

// One template's answers for a set of parameter values in its list order.
struct CAnswer {
    std::vector<double> m_Probabilities;
    std::vector<double> m_Characteristics;
};

inline CAnswer Answer(const std::string& name, const std::vector<double>& v) {
    const auto u = [&](std::size_t k) { return static_cast<unsigned>(v[k]); };
    if (name == "mm1k")
        return {Mm1k(u(0), v[1], v[2]), Mm1kChars(u(0), v[1], v[2])};
    if (name == "mmck")
        return {Mmck(u(0), u(1), v[2], v[3]), MmckChars(u(0), u(1), v[2], v[3])};
    if (name == "mmcc")
        return {Mmcc(u(0), v[1], v[2]), MmccChars(u(0), v[1], v[2])};
    if (name == "engset")
        return {Engset(u(0), u(1), v[2], v[3]), EngsetChars(u(0), u(1), v[2], v[3])};
    if (name == "repair")
        return {Repair(u(0), u(1), v[2], v[3]), RepairChars(u(0), u(1), v[2], v[3])};
    if (name == "breakdown")
        return {Breakdown(u(0), v[1], v[2], v[3], v[4]), BreakdownChars(u(0), v[1], v[2], v[3], v[4])};
    return {};
}

} // namespace closedform
