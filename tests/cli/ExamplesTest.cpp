#include "Examples.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Textbook stationary distributions, in double precision.

// M/M/1/K: p_k = rho^k (1 - rho) / (1 - rho^(K+1)), or 1/(K+1) when rho = 1.
std::vector<double> Mm1k(double la, double mu, unsigned K) {
    const double rho = la / mu;
    std::vector<double> p(K + 1);
    for (unsigned k = 0; k <= K; ++k)
        p[k] = rho == 1.0 ? 1.0 / (K + 1) : std::pow(rho, k) * (1 - rho) / (1 - std::pow(rho, K + 1));
    return p;
}

// M/M/c/K: p_k = p0 a^k / k! for k <= c, p0 a^k / (c! c^(k-c)) above, with a = la/mu.
std::vector<double> Mmck(double la, double mu, unsigned c, unsigned K) {
    const double a = la / mu;
    std::vector<double> p(K + 1);
    double sum = 0;
    for (unsigned k = 0; k <= K; ++k) {
        p[k] = k <= c ? std::pow(a, k) / std::tgamma(k + 1.0)
                      : std::pow(a, k) / (std::tgamma(c + 1.0) * std::pow(double(c), k - c));
        sum += p[k];
    }
    for (double& v : p)
        v /= sum;
    return p;
}

// Machine repair with M machines and R repairmen: p_k = p0 C(M, k) r^k for k <= R,
// p0 M! / ((M-k)! R! R^(k-R)) r^k above, with r = la/mu.
std::vector<double> Repair(double la, double mu, unsigned M, unsigned R) {
    const double r = la / mu;
    std::vector<double> p(M + 1);
    double sum = 0;
    for (unsigned k = 0; k <= M; ++k) {
        const double ways = k <= R ? std::tgamma(M + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(M - k + 1.0))
                                   : std::tgamma(M + 1.0) / (std::tgamma(M - k + 1.0) * std::tgamma(R + 1.0) *
                                                             std::pow(double(R), k - R));
        p[k] = ways * std::pow(r, k);
        sum += p[k];
    }
    for (double& v : p)
        v /= sum;
    return p;
}

double Sum(const std::vector<double>& p, const std::function<double(unsigned)>& weight) {
    double s = 0;
    for (unsigned k = 0; k < p.size(); ++k)
        s += weight(k) * p[k];
    return s;
}

// The characteristics of each example in its list order, from the distribution and the elements.
std::vector<double> Mm1kChars(double la, double mu) {
    const auto p = Mm1k(la, mu, 5);
    const double rho = la / mu;
    // Closed forms for L (rho != 1) and for the loss probability.
    const double L = rho == 1.0 ? 2.5 : rho / (1 - rho) - 6 * std::pow(rho, 6) / (1 - std::pow(rho, 6));
    const double ploss = p[5];
    const double Lq = L - (1 - p[0]);
    const double X = la * (1 - ploss);
    return {ploss, L, Lq, X, L / X, Lq / X};
}

std::vector<double> MmckChars(double la, double mu) {
    const auto p = Mmck(la, mu, 3, 8);
    const double L = Sum(p, [](unsigned k) { return k; });
    const double X = la * (1 - p[8]);
    return {p[8], L, Sum(p, [](unsigned k) { return k > 3 ? k - 3.0 : 0.0; }), X / mu, X, L / X};
}

std::vector<double> RepairChars(double la, double mu) {
    const auto p = Repair(la, mu, 5, 2);
    const double Nb = Sum(p, [](unsigned k) { return k; });
    const double busy = Sum(p, [](unsigned k) { return std::min(k, 2u); });
    // Flow balance: failures la (5 - Nb) equal repairs mu Busy.
    return {Nb, Sum(p, [](unsigned k) { return k > 2 ? k - 2.0 : 0.0; }), 5 - Nb, busy, (5 - Nb) / 5,
            mu * busy};
}

struct CClosedForm {
    const char* m_pFile;
    std::function<std::vector<double>(double, double)> m_Probabilities;
    std::function<std::vector<double>(double, double)> m_Characteristics;
};

const CClosedForm kClosedForms[] = {
    {"mm1k.qvl", [](double la, double mu) { return Mm1k(la, mu, 5); }, Mm1kChars},
    {"mmck.qvl", [](double la, double mu) { return Mmck(la, mu, 3, 8); }, MmckChars},
    {"repair.qvl", [](double la, double mu) { return Repair(la, mu, 5, 2); }, RepairChars},
};

void ExpectClose(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 2e-5 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(Examples, CommittedFilesAreWhatTheGeneratorWrites) {
    CTempDir dir;
    for (const CExample& example : Examples()) {
        CProject project;
        CTestAxes axes;
        example.m_pBuild(project, axes.Axes());
        const auto path = dir / std::string(example.m_FileName);
        ASSERT_TRUE(SaveProject(project, path, axes.Axes()));
        EXPECT_EQ(ReadBytes(path), ReadBytes(std::filesystem::path(QUANVEL_EXAMPLES) / std::string(example.m_FileName)))
            << example.m_FileName << ": run quanvel-make-examples examples";
    }
}

// Each example reproduces its queueing model's closed form at its own point and at every sweep step.
TEST(Examples, ReproduceTheClosedForms) {
    for (const CClosedForm& form : kClosedForms) {
        CProject project;
        CTestAxes axes;
        ASSERT_TRUE(LoadProject(project, std::filesystem::path(QUANVEL_EXAMPLES) / form.m_pFile, axes.Axes()));
        const CModel& model = project.GetModel();
        const double la = model.GetElement(0)->GetValue(), mu = model.GetElement(1)->GetValue();

        const auto p = form.m_Probabilities(la, mu);
        ASSERT_EQ(p.size(), model.GetSize()) << form.m_pFile;
        ASSERT_TRUE(model.GetProbabilities());
        for (unsigned k = 0; k < p.size(); ++k)
            ExpectClose(model.GetProbabilities()[k], p[k], std::string(form.m_pFile) + " p" + std::to_string(k));
        const auto chars = form.m_Characteristics(la, mu);
        ASSERT_EQ(chars.size(), project.m_nCharCount);
        for (unsigned q = 0; q < chars.size(); ++q)
            ExpectClose(project.GetCharacteristic(q)->GetValue(), chars[q],
                        std::string(form.m_pFile) + " " + project.GetCharacteristic(q)->GetName());

        ASSERT_TRUE(project.VarTableUsable()) << form.m_pFile;
        const CVarResults& table = *project.m_pVarResults;
        const auto& settings = *project.m_pVarSettings;
        for (unsigned s = 0; s < project.m_nSteps; ++s) {
            const double laStep = SweepValue(settings[0], s), muStep = SweepValue(settings[1], s);
            const auto ps = form.m_Probabilities(laStep, muStep);
            const auto cs = form.m_Characteristics(laStep, muStep);
            for (unsigned k = 0; k < ps.size(); ++k)
                ExpectClose(table.At(k, s), ps[k], std::string(form.m_pFile) + " step " + std::to_string(s));
            for (unsigned q = 0; q < cs.size(); ++q)
                ExpectClose(table.At(unsigned(ps.size()) + q, s), cs[q],
                            std::string(form.m_pFile) + " step " + std::to_string(s) + " char " + std::to_string(q));
        }
    }
}

} // namespace
