/*
 * Checks the transient and absorb commands against formulas that can be worked out by hand. Two
 * helpers save small chains with known answers, a repairable unit and a duplex, and the tests pass
 * the saved path to RunArgs and read the JSON, CSV or plain text that comes back. Refused
 * arguments, a missing file and a chain without absorbing states are told apart by exit status.
 */
#include "Cli.h"
#include "CliTestUtil.h"
#include "TinyJson.h"

#include "ProjectFile.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two states, failure la from 0 to 1 and repair mu back, with the availability A = p0 as a characteristic.
std::string SaveAvailability(const CTempDir& dir, float la, float mu) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, la);
    model.SetRate(1, 0, mu);
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetName("A");
    project.GetCharacteristic(0)->SetFormula("p0");
    CTestAxes axes;
    const auto path = dir / "availability.qvl";
    // ASSERT cannot be used in a function that returns a value, so a failed save is recorded here
    // and the test goes on to run the command on the path.
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return path.string();
}

// A duplex with one repair crew: both units up (0), one up (1), both down (2, absorbing).
std::string SaveDuplex(const CTempDir& dir, float la, float mu) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(3);
    // Either of the two working units may fail, hence twice la. State 2 gets no outgoing rate,
    // which is what makes it absorbing.
    model.SetRate(0, 1, 2 * la);
    model.SetRate(1, 0, mu);
    model.SetRate(1, 2, la);
    CTestAxes axes;
    const auto path = dir / "duplex.qvl";
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return path.string();
}

TEST(TransientCommand, JsonFollowsTheAvailabilityClosedForm) {
    CTempDir dir;
    const std::string file = SaveAvailability(dir, 0.5f, 2.0f);
    const CResult r = RunArgs({"transient", file, "--from", "0", "--t", "0:3:0,25", "--json"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    const tinyjson::CValue doc = tinyjson::Parse(r.m_Out);
    // From 0 to 3 in steps of 0.25 with both ends included: 3 / 0.25 + 1 = 13 times. The step is
    // given with a decimal comma.
    ASSERT_EQ(doc["times"].m_Items.size(), 13u);
    const tinyjson::CValue& a = doc["characteristics"][0];
    EXPECT_EQ(a["name"].m_strText, "A");
    for (std::size_t k = 0; k < 13; ++k) {
        const double t = doc["times"][k].m_dNumber;
        EXPECT_DOUBLE_EQ(t, 0.25 * static_cast<double>(k));
        // Starting in state 0, p0(t) = mu/(la+mu) + la/(la+mu) * exp(-(la+mu)t). With la = 0.5 and
        // mu = 2 the sum is 2.5, so the parts are 0.8 and 0.2.
        const double exact = 0.8 + 0.2 * std::exp(-2.5 * t);
        EXPECT_NEAR(doc["probabilities"][k][0].m_dNumber, exact, 1e-10);
        EXPECT_NEAR(doc["probabilities"][k][1].m_dNumber, 1 - exact, 1e-10);
        EXPECT_NEAR(a["values"][k].m_dNumber, exact, 1e-7); // the formulas compute in float
    }
}

TEST(TransientCommand, CsvAndTextHaveAHeaderAndOneRowPerTime) {
    CTempDir dir;
    const std::string file = SaveAvailability(dir, 0.5f, 2.0f);
    const CResult csv = RunArgs({"transient", file, "--from", "1", "--t", "1:2:0.5", "--csv"});
    ASSERT_EQ(csv.m_nStatus, kExitOk) << csv.m_Err;
    const std::vector<std::string> lines = Lines(csv.m_Out);
    // A header and the rows for 1, 1.5 and 2. CSV lines end in CR LF and Lines cuts at the LF, so
    // the CR stays at the end of the header.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "t,p0,p1,A\r");
    EXPECT_EQ(lines[1].substr(0, 2), "1,");
    const CResult text = RunArgs({"transient", file, "--from", "1", "--t", "1:2:0.5"});
    ASSERT_EQ(text.m_nStatus, kExitOk);
    EXPECT_EQ(Lines(text.m_Out)[0], "t p0 p1 A");
    EXPECT_EQ(Lines(text.m_Out).size(), 4u);
}

TEST(TransientCommand, BadArgumentsExitWithUsage) {
    CTempDir dir;
    const std::string file = SaveAvailability(dir, 0.5f, 2.0f);
    // First come bad time ranges: a zero or negative step, an end before the start, a negative
    // start, too many points (0:100000:1 asks for 100001), and the wrong number or form of parts.
    // Then bad start states, where 2 is just past the last state of this chain, then missing
    // options, two output formats at once, and no file.
    const std::vector<std::vector<std::string>> cases = {
        {"transient", file, "--from", "0", "--t", "0:1:0"},
        {"transient", file, "--from", "0", "--t", "0:1:-1"},
        {"transient", file, "--from", "0", "--t", "2:1:0.5"},
        {"transient", file, "--from", "0", "--t", "-1:1:0.5"},
        {"transient", file, "--from", "0", "--t", "0:100000:1"},
        {"transient", file, "--from", "0", "--t", "0:1"},
        {"transient", file, "--from", "0", "--t", "0:1:0.5:2"},
        {"transient", file, "--from", "0", "--t", "a:b:c"},
        {"transient", file, "--from", "0", "--t", "0:1:0.5x"},
        {"transient", file, "--from", "2", "--t", "0:1:0.5"},
        {"transient", file, "--from", "-1", "--t", "0:1:0.5"},
        {"transient", file, "--from", "x", "--t", "0:1:0.5"},
        {"transient", file, "--t", "0:1:0.5"},
        {"transient", file, "--from", "0"},
        {"transient", file, "--from", "0", "--t", "0:1:0.5", "--csv", "--json"},
        {"transient", "--from", "0", "--t", "0:1:0.5"},
    };
    for (const auto& args : cases) {
        const CResult r = RunArgs(args);
        EXPECT_EQ(r.m_nStatus, kExitUsage) << args.back();
        EXPECT_NE(r.m_Err.find("использование: quanvel-cli transient"), std::string::npos) << args.back();
        EXPECT_TRUE(r.m_Out.empty());
    }
    // With good arguments and no such file the status is the file one, so a script can tell the
    // two apart.
    EXPECT_EQ(RunArgs({"transient", (dir / "none.qvl").string(), "--from", "0", "--t", "0:1:1"}).m_nStatus,
              kExitFile);
}

TEST(AbsorbCommand, DuplexMeanTimeAndItsRefusals) {
    CTempDir dir;
    const CResult r = RunArgs({"absorb", SaveDuplex(dir, 0.01f, 1.0f), "--json"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    const tinyjson::CValue doc = tinyjson::Parse(r.m_Out);
    EXPECT_EQ(doc["absorbing"].m_Items.size(), 1u);
    EXPECT_EQ(doc["absorbing"][0].m_dNumber, 2);
    EXPECT_EQ(doc["transient"][1].m_dNumber, 1);
    // Rates are held as float, and 0.01f differs from 0.01 by about 2e-8 of its value. Starting
    // from the double 0.01 would miss the 1e-9 tolerance below.
    const double la = 0.01f;
    // From T0 = 1/(2la) + T1 and T1 = (1 + mu*T0)/(la + mu) with mu = 1. For la = 0.01 this gives
    // T0 = 1.03/0.0002 = 5150 and T1 = 5150 - 50 = 5100.
    const double fromBoth = (3 * la + 1) / (2 * la * la);
    EXPECT_NEAR(doc["mean_time"][0].m_dNumber, fromBoth, 1e-9 * fromBoth);
    EXPECT_NEAR(doc["mean_time"][1].m_dNumber, fromBoth - 1 / (2 * la), 1e-9 * fromBoth);
    // With a single absorbing state that can be reached from everywhere, the chain ends there with
    // probability 1.
    EXPECT_NEAR(doc["probabilities"][0][0].m_dNumber, 1.0, 1e-15);

    const CResult text = RunArgs({"absorb", SaveDuplex(dir, 0.01f, 1.0f)});
    ASSERT_EQ(text.m_nStatus, kExitOk);
    EXPECT_EQ(Lines(text.m_Out)[0], "Поглощающие состояния: 2");
    EXPECT_EQ(Lines(text.m_Out).size(), 4u);

    // Both states of this chain lead to each other, so there is nothing to be absorbed in: the
    // file loads but the computation is refused.
    const CResult none = RunArgs({"absorb", SaveAvailability(dir, 0.5f, 2.0f)});
    EXPECT_EQ(none.m_nStatus, kExitComputation);
    EXPECT_NE(none.m_Err.find("нет поглощающих"), std::string::npos);
    EXPECT_EQ(RunArgs({"absorb"}).m_nStatus, kExitUsage);
}

} // namespace
