/*
 * Saves Markov chains as project files in a temporary folder, runs the batch tool on them in the
 * test's own process and checks its status, output and error text. Where a closed form is known,
 * the hexadecimal probabilities are read back and compared with it state by state. The other cases
 * fix how the automatic method, `gauss` and `accurate` differ in what they accept and what they
 * report. A file has to be saved before the run that names it, and a later save under the same
 * name replaces it.
 */
#include "BirthDeathChain.h"
#include "Cli.h"
#include "CliTestUtil.h"

#include "ProjectFile.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The chains on which the Gauss elimination is wrong or refuses, through the batch tool.
namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
// function returning a string cannot do. A failed save therefore still yields a path, and the
// caller's run then shows the failure.
std::string SaveChain(const CTempDir& dir, const SBirthDeath& chain, const std::string& name) {
    CProject project;
    EXPECT_TRUE(FillBirthDeath(project.GetModel(), chain));
    CTestAxes axes;
    const auto path = dir / name;
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return path.string();
}

// The probabilities that `solve --hex` printed, in state order.
std::vector<double> HexProbabilities(const std::string& out) {
    std::vector<double> p;
    for (const std::string& line : Lines(out)) {
        // The number starts three characters after the position found, past " = ", and strtod
        // accepts the hexadecimal form. A line without " = " is not handled, so callers check the
        // exit status first and the number of values afterwards.
        const std::size_t eq = line.find(" = ");
        p.push_back(static_cast<float>(std::strtod(line.c_str() + eq + 3, nullptr)));
    }
    return p;
}

// Chain of `units` + 1 states in which state k moves up at failure * (units - k) and down at 1.
// For failure 1e-5 and 4 units the upward rates from states 0 to 3 are 4e-5, 3e-5, 2e-5 and 1e-5.
// The lambda captures by value because it outlives this call.
SBirthDeath Availability(double failure, int units) {
    return {"availability " + std::to_string(failure), static_cast<std::uint16_t>(units + 1),
            [failure, units](int k) { return static_cast<float>(failure * (units - k)); },
            [](int) { return 1.0f; }};
}

} // namespace

TEST(CliAccurate, WrongAndRefusedChainsComeOutRight) {
    CTempDir dir;
    const std::vector<SBirthDeath> chains = {
        MM1K(0.7, 1.0, 50),    MM1K(0.7, 1.0, 200),   MM1K(0.7, 1.0, 2000), MM1K(0.95, 1.0, 500),
        MM1K(0.1, 1.0, 11),    MM1K(0.5, 1.0, 128),   MM1K(0.8, 1.0, 61),   MM1K(0.8, 1.0, 62),
        Availability(1e-5, 4), Availability(1e-8, 3),
    };
    for (const SBirthDeath& chain : chains) {
        SCOPED_TRACE(chain.m_Name);
        const std::string path = SaveChain(dir, chain, "chain.qvl");
        const CResult r = RunArgs({"solve", path, "--hex"});
        ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
        EXPECT_NE(r.m_Err.find("показан результат точного метода"), std::string::npos) << r.m_Err;
        // Exactly one line, so the notice is neither repeated nor joined by another message.
        EXPECT_EQ(Lines(r.m_Err).size(), 1u);
        const std::vector<double> p = HexProbabilities(r.m_Out);
        const std::vector<double> exact = ClosedForm(chain);
        ASSERT_EQ(p.size(), exact.size());
        for (std::size_t k = 0; k < p.size(); ++k) {
            // Tiny probabilities are left out of the relative check. With load 0.7 and 2000 states
            // the last one is near 1e-310, far below the smallest positive float, so no printed
            // float could come within 1e-4 of it.
            if (exact[k] >= 1e-30) {
                ASSERT_LE(std::fabs(p[k] - exact[k]) / exact[k], 1e-4) << "p" << k;
            }
        }
    }
}

TEST(CliAccurate, TwoQueuesSideBySideComeOutRight) {
    // Two independent M/M/1/39 queues, state n1 * 40 + n2: a chain of 1600 states whose answer is the
    // product of the two queues' closed forms.
    const SBirthDeath first = MM1K(0.7, 1.0, 40), second = MM1K(0.9, 1.0, 40);
    CProject project;
    CModel& model = project.GetModel();
    ASSERT_TRUE(model.SetSize(1600));
    for (std::uint16_t a = 0; a < 40; ++a)
        for (std::uint16_t b = 0; b < 40; ++b) {
            // For a = 2 and b = 5 this is state 85: the first queue moves it to 125 or 45, the
            // second to 86 or 84. The largest index is 39 * 40 + 39 = 1599.
            const std::uint16_t s = a * 40 + b;
            if (a + 1 < 40)
                model.SetRate(s, s + 40, first.m_Birth(a));
            if (a > 0)
                model.SetRate(s, s - 40, first.m_Death(a));
            // Without this bound, state (a, 39) would gain a transition to s + 1, which is (a + 1,
            // 0), and the queues would no longer be independent.
            if (b + 1 < 40)
                model.SetRate(s, s + 1, second.m_Birth(b));
            if (b > 0)
                model.SetRate(s, s - 1, second.m_Death(b));
        }
    CTempDir dir;
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(project, dir / "two.qvl", axes.Axes()));
    const CResult r = RunArgs({"solve", (dir / "two.qvl").string(), "--hex"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    EXPECT_NE(r.m_Err.find("показан результат точного метода"), std::string::npos) << r.m_Err;
    const std::vector<double> p = HexProbabilities(r.m_Out);
    const std::vector<double> pa = ClosedForm(first), pb = ClosedForm(second);
    ASSERT_EQ(p.size(), 1600u);
    for (std::size_t a = 0; a < 40; ++a)
        for (std::size_t b = 0; b < 40; ++b) {
            const double exact = pa[a] * pb[b];
            if (exact >= 1e-30) {
                ASSERT_LE(std::fabs(p[a * 40 + b] - exact) / exact, 1e-4) << a << ", " << b;
            }
        }
}

TEST(CliAccurate, MethodOptionAndAccuracyCommand) {
    CTempDir dir;
    const std::string refused = SaveChain(dir, MM1K(0.5, 1.0, 128), "refused.qvl");
    const CResult gauss = RunArgs({"solve", refused, "--method", "gauss"});
    EXPECT_EQ(gauss.m_nStatus, kExitComputation);
    EXPECT_NE(gauss.m_Err.find("Ошибка при расчете вероятностей:"), std::string::npos);
    const CResult accurate = RunArgs({"solve", refused, "--method", "accurate"});
    EXPECT_EQ(accurate.m_nStatus, kExitOk);
    // Silence is expected here: the notice belongs to the automatic choice, not to a method asked
    // for by name.
    EXPECT_TRUE(accurate.m_Err.empty()) << accurate.m_Err;
    const CResult bogus = RunArgs({"solve", refused, "--method", "fast"});
    EXPECT_EQ(bogus.m_nStatus, kExitUsage);

    // The well-conditioned chain: nothing said, the same bits either way.
    const std::string fine = SaveChain(dir, MM1K(1.0, 2.0, 4), "fine.qvl");
    const CResult automatic = RunArgs({"solve", fine, "--hex"});
    EXPECT_EQ(automatic.m_nStatus, kExitOk);
    EXPECT_TRUE(automatic.m_Err.empty());
    EXPECT_EQ(automatic.m_Out, RunArgs({"solve", fine, "--hex", "--method", "gauss"}).m_Out);

    // The accurate method alone refuses two closed classes; the automatic solve keeps the Gauss outcome.
    CProject split;
    split.GetModel().SetSize(4);
    // Two pairs, 0 <-> 1 and 2 <-> 3, with no transition between them. Every state can be left, so
    // the refusal comes from the two classes and not from an absorbing state.
    split.GetModel().SetRate(0, 1, 1.0f);
    split.GetModel().SetRate(1, 0, 1.0f);
    split.GetModel().SetRate(2, 3, 1.0f);
    split.GetModel().SetRate(3, 2, 1.0f);
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(split, dir / "split.qvl", axes.Axes()));
    const CResult splitAccurate = RunArgs({"solve", (dir / "split.qvl").string(), "--method", "accurate"});
    EXPECT_EQ(splitAccurate.m_nStatus, kExitComputation);
    const std::string classes = "Цепь приводима: у нее несколько замкнутых классов состояний ({0, 1} и {2, 3}), "
                                "стационарное распределение не единственно\n";
    EXPECT_EQ(splitAccurate.m_Err, "quanvel-cli: " + classes);
    // The automatic method keeps the Gauss elimination's refusal and names the classes under it.
    const CResult splitAuto = RunArgs({"solve", (dir / "split.qvl").string()});
    const CResult splitGauss = RunArgs({"solve", (dir / "split.qvl").string(), "--method", "gauss"});
    EXPECT_EQ(splitAuto.m_nStatus, splitGauss.m_nStatus);
    EXPECT_EQ(splitAuto.m_Out, splitGauss.m_Out);
    // Only the refusal of the accurate method used alone carries the "quanvel-cli: " prefix; here
    // the same sentence follows the Gauss message without it.
    EXPECT_EQ(splitAuto.m_Err, splitGauss.m_Err + classes);
    const CResult splitTable = RunArgs({"accuracy", (dir / "split.qvl").string()});
    EXPECT_EQ(splitTable.m_nStatus, kExitComputation);
    EXPECT_NE(splitTable.m_Out.find("Точный метод: " + classes), std::string::npos) << splitTable.m_Out;

    // accuracy: the largest difference first, p10 of M/M/1/10 at load 0.1.
    const CResult table = RunArgs({"accuracy", SaveChain(dir, MM1K(0.1, 1.0, 11), "tail.qvl")});
    ASSERT_EQ(table.m_nStatus, kExitOk) << table.m_Err;
    const auto lines = Lines(table.m_Out);
    // Three lines precede the table, then comes one row for each of the 11 states, so lines[3] is
    // the first row.
    ASSERT_EQ(lines.size(), 3u + 11u);
    EXPECT_EQ(lines[0], "Метод Гаусса: решено");
    EXPECT_EQ(lines[1], "Точный метод: решено");
    EXPECT_EQ(lines[3].substr(0, 4), "p10 ");
}

TEST(CliAccurate, SweepTellsOnHowManyStepsTheResultWasReplaced) {
    CTempDir dir;
    CProject project;
    BuildSweptQueue(project);
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(project, dir / "sweep.qvl", axes.Axes()));
    const CResult r = RunArgs({"sweep", (dir / "sweep.qvl").string()});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    // Checks the total of 15 steps but leaves open on how many of them the result was replaced.
    EXPECT_NE(r.m_Err.find("шагах из 15"), std::string::npos) << r.m_Err;
    const CResult gauss = RunArgs({"sweep", (dir / "sweep.qvl").string(), "--method", "gauss"});
    // The bare stem matches the word for "step" in whatever case ending a notice would use.
    EXPECT_TRUE(gauss.m_Err.find("шаг") == std::string::npos) << gauss.m_Err;
}
