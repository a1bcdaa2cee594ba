/*
 * Checks the JSON side of the batch tool from the bottom up: string escaping and number output
 * first, then the documents printed by info, solve, chars and compare. A command runs in the test
 * process, its output goes through a separate small parser, and the values are compared with a
 * project loaded or built directly through the library. Single-precision values are compared for
 * exact equality, so a digit lost in printing would show. The last test starts the real executable
 * instead, because exit statuses have to survive the trip through the shell.
 */
#include "CliTestUtil.h"
#include "TinyJson.h"

#include "CpLiteral.h"
#include "JsonWriter.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace templates;

namespace {

using tinyjson::CValue;

CValue Json(const CResult& r) {
    try {
        return tinyjson::Parse(r.m_Out);
    } catch (const std::exception& e) {
        // A parse error becomes a test failure that shows the raw output, and the empty value
        // returned lets the calling test go on to its own checks.
        ADD_FAILURE() << e.what() << "\n" << r.m_Out;
        return {};
    }
}

// A JSON number read as the float it stands for.
float AsFloat(const CValue& v) {
    // The parser yields a double, and the double nearest to 0.1 is not equal to 0.1f widened to
    // double. Narrowing first makes an exact comparison with the model's floats possible.
    return static_cast<float>(v.Number());
}

CProject& Loaded(CProject& project, const std::string& file) {
    CTestAxes axes;
    // EXPECT is used because ASSERT needs a function returning void. The reference returned is the
    // caller's own object, so calls can be chained on it.
    EXPECT_TRUE(LoadProject(project, file, axes.Axes()));
    return project;
}

TEST(JsonOutput, StringsAreEscapedAndStayUtf8) {
    EXPECT_EQ(JsonString("plain"), "\"plain\"");
    EXPECT_EQ(JsonString("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(JsonString(std::string("\n\r\t\b\f\x01\x1f\x7f", 8)),
              "\"\\n\\r\\t\\b\\f\\u0001\\u001f\\u007f\"");
    // The explicit length 5 carries the text past its embedded NUL; built from the pointer alone,
    // the string would end after "nul".
    EXPECT_EQ(JsonString(std::string("nul\0!", 5)), "\"nul\\u0000!\"");
    EXPECT_EQ(JsonString("Иванов №5"), "\"Иванов №5\"");
    // Bytes that are not UTF-8: a cp1251 letter, a lone continuation byte, an overlong '/', a surrogate,
    // a cut sequence.
    EXPECT_EQ(JsonString("\xC8x\x80y\xC0\xAFz\xED\xA0\x80w\xD0"),
              "\"\\ufffdx\\ufffdy\\ufffd\\ufffdz\\ufffd\\ufffd\\ufffdw\\ufffd\"");
    // Whatever goes in, a strict reader reads the same text back (where it was UTF-8).
    for (const std::string& text : {std::string("a\"\\\n\x02Я😀"), std::string("\t\"quoted\"\\path\\")})
        EXPECT_EQ(tinyjson::Parse(JsonString(text)).Text(), text);
}

TEST(JsonOutput, NumbersReadBackExactly) {
    std::ostringstream out;
    CJsonWriter json(out);
    // The values include a fraction with no finite binary form, one close to the largest float,
    // zero, a negative number and the smallest subnormal, where too few digits or a flush to zero
    // would show.
    const float values[] = {0.1f, 1.0f / 3.0f, 1e-30f, 3.4e38f, -2.5f, 0.0f, 1e-45f};
    json.BeginObject().Key("numbers").BeginArray();
    for (float v : values)
        json.Float(v, false);
    // These two follow the seven floats in the same array, so they are read back below at indexes
    // 7 and 8.
    json.Number(INFINITY).Number(NAN).EndArray();
    json.Key("hex").BeginArray();
    for (float v : values)
        json.Float(v, true);
    json.EndArray().Key("empty").BeginObject().EndObject().Key("none").BeginArray().EndArray().EndObject();
    json.Finish();
    const CValue doc = tinyjson::Parse(out.str());
    for (std::size_t k = 0; k < std::size(values); ++k) {
        EXPECT_EQ(AsFloat(doc["numbers"][k]), values[k]) << doc["numbers"][k].m_strText;
        EXPECT_EQ(static_cast<float>(std::strtod(doc["hex"][k].Text().c_str(), nullptr)), values[k]);
    }
    // JSON has no infinity or NaN.
    EXPECT_TRUE(doc["numbers"][std::size(values)].IsNull());
    EXPECT_TRUE(doc["numbers"][std::size(values) + 1].IsNull());
    // The hexadecimal form shows the stored bits: 0.1f is 1.6 * 2^-4 after rounding, and -2.5 is
    // -1.25 * 2, where the digit 4 after the point stands for 4/16.
    EXPECT_EQ(doc["hex"][0].Text(), "0x1.99999ap-4");
    EXPECT_EQ(doc["hex"][4].Text(), "-0x1.4p+1");
    EXPECT_EQ(doc["hex"][5].Text(), "0x0p+0");
    EXPECT_EQ(doc["empty"].Size(), 0u);
    EXPECT_EQ(out.str().back(), '\n');
}

TEST(JsonOutput, InfoHasTheWholeSummary) {
    const std::string file = Example("mmck.qvl");
    const CResult r = RunArgs({"info", file, "--json"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    const CValue doc = Json(r);
    CProject project;
    const CModel& model = Loaded(project, file).GetModel();

    EXPECT_EQ(doc["file"].Text(), file);
    EXPECT_EQ(doc["student"]["surname"].Text(), "Иванов");
    EXPECT_EQ(doc["student"]["date"].Text(), "01.09.2024");
    EXPECT_EQ(doc["states"].Number(), 9);
    EXPECT_TRUE(doc["flags"]["varDone"].m_bBool);
    EXPECT_FALSE(doc["flags"]["varCharsFailed"].m_bBool);
    ASSERT_EQ(doc["elements"].Size(), 2u);
    EXPECT_EQ(doc["elements"][0]["name"].Text(), "la");
    EXPECT_EQ(AsFloat(doc["elements"][0]["value"]), 2.0f);

    // Every cell that holds something, in state order: 8 arrivals and 8 services.
    const CValue& cells = doc["cells"];
    ASSERT_EQ(cells.Size(), 16u);
    // State 0 contributes one cell and state 1 two, so index 3 is the first cell of state 2, the
    // service back to state 1. Two customers are being served there, hence the coefficient 2.
    EXPECT_EQ(cells[3]["from"].Number(), 2);
    EXPECT_EQ(cells[3]["to"].Number(), 1);
    EXPECT_EQ(cells[3]["element"].Text(), "mu");
    EXPECT_EQ(cells[3]["elementIndex"].Number(), 1);
    EXPECT_EQ(AsFloat(cells[3]["coefficient"]), 2.0f);

    ASSERT_EQ(doc["probabilities"].Size(), 9u);
    for (unsigned k = 0; k < 9; ++k)
        EXPECT_EQ(AsFloat(doc["probabilities"][k]), model.GetProbabilities()[k]) << k;
    ASSERT_EQ(doc["characteristics"].Size(), project.m_nCharCount);
    EXPECT_EQ(doc["characteristics"][2]["name"].Text(), "Lq");
    // The weights count the customers waiting: the queue starts at state 4 with one and reaches
    // five in state 8, so three are in service.
    EXPECT_EQ(doc["characteristics"][2]["formula"].Text(), "p4+2*p5+3*p6+4*p7+5*p8");
    EXPECT_EQ(AsFloat(doc["characteristics"][2]["value"]), project.GetCharacteristic(2)->GetValue());
    EXPECT_EQ(doc["sweep"][0]["element"].Text(), "la");
    EXPECT_EQ(AsFloat(doc["sweep"][0]["step"]), 0.5f);
    EXPECT_EQ(doc["sweepResults"]["rows"].Number(), 17);
    ASSERT_EQ(doc["graphs"].Size(), 2u);
    EXPECT_EQ(doc["graphs"][1]["name"].Text(), "Lq");
    // The link is an index into the characteristics list, and 2 is the Lq checked above. A graph
    // that does not show a characteristic has null here.
    EXPECT_EQ(doc["graphs"][1]["characteristic"].Number(), 2);
    EXPECT_EQ(doc["graphs"][1]["lineColor"][1].Number(), 127);
    EXPECT_TRUE(doc["graphs"][0]["characteristic"].IsNull());
    EXPECT_TRUE(doc["axes"]["y"]["manual"].m_bBool);
    EXPECT_EQ(doc["axes"]["y"]["max"].Number(), 4.0);
    EXPECT_FALSE(doc["axes"]["y"]["log"].m_bBool);
    EXPECT_EQ(doc["axes"]["x"]["element"].Text(), "");
}

// The axis options a work keeps beyond the classic picture show in both forms of the summary.
TEST(JsonOutput, InfoShowsTheAxisOptions) {
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, Example("mmck.qvl"), axes.Axes()));
    // The options are set on axes already filled from the example, so the saved copy differs from
    // it in these four fields alone. The work itself is saved unchanged.
    axes.m_Y.m_strTitle = CP("Вероятность");
    axes.m_Y.m_bLog = true;
    axes.m_Y.m_bFromZero = true;
    axes.m_X.m_strElement = "la";
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "axis_options.qvl";
    ASSERT_TRUE(SaveProject(project, path, axes.Axes()));

    const CResult json = RunArgs({"info", path.string(), "--json"});
    ASSERT_EQ(json.m_nStatus, kExitOk) << json.m_Err;
    const CValue doc = Json(json);
    EXPECT_EQ(doc["axes"]["y"]["title"].Text(), "Вероятность");
    EXPECT_TRUE(doc["axes"]["y"]["log"].m_bBool);
    EXPECT_TRUE(doc["axes"]["y"]["fromZero"].m_bBool);
    EXPECT_EQ(doc["axes"]["x"]["element"].Text(), "la");

    const CResult text = RunArgs({"info", path.string()});
    ASSERT_EQ(text.m_nStatus, kExitOk) << text.m_Err;
    EXPECT_NE(text.m_Out.find("заголовок \"Вероятность\", логарифмическая шкала, авто от 0"), std::string::npos)
        << text.m_Out;
    EXPECT_NE(text.m_Out.find("подписи по значениям la"), std::string::npos) << text.m_Out;
    std::filesystem::remove(path);
}

// Texts from the file and the command line come out escaped: a formula's comment can hold quotes,
// backslashes and Cyrillic; a file name can hold anything but '/' and NUL.
TEST(JsonOutput, InfoEscapesWhatTheWorkHolds) {
    CTempDir dir;
    CProject project;
    std::uint8_t code = 0;
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
    // The text after # is a comment to the formula parser, so the characteristic is still p3,
    // while the summary must give back the whole line with its quotes, backslash and tab.
    project.GetCharacteristic(0)->SetFormula(std::string("p3 # \"") + std::string(CP("отказ")) + "\" \\ \t");
    project.SetUserSurname(CP("Петров"));
    const auto path = dir / "we\"ird\\name\t\x01.qvl";
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(project, path, axes.Axes()));

    const CResult r = RunArgs({"info", path.string(), "--json"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    const CValue doc = Json(r);
    EXPECT_EQ(doc["file"].Text(), path.string());
    EXPECT_EQ(doc["student"]["surname"].Text(), "Петров");
    EXPECT_EQ(doc["characteristics"][0]["formula"].Text(), "p3 # \"отказ\" \\ \t");
    EXPECT_TRUE(doc["probabilities"].Size() == 4);
}

TEST(JsonOutput, SolveGivesExactProbabilitiesOrTheirBits) {
    const std::string file = Example("mm1k.qvl");
    CProject project;
    // The expected values come from solving the same file here. The command must print the same
    // floats to the last bit, so no tolerance is used. The example has 6 states.
    Loaded(project, file).GetModel().Solve();
    const float* p = project.GetModel().GetProbabilities();

    const CValue doc = Json(RunArgs({"solve", file, "--json"}));
    ASSERT_EQ(doc["probabilities"].Size(), 6u);
    const CValue hex = Json(RunArgs({"solve", file, "--json", "--hex"}));
    for (unsigned k = 0; k < 6; ++k) {
        EXPECT_EQ(AsFloat(doc["probabilities"][k]), p[k]);
        EXPECT_EQ(hex["probabilities"][k].Text(), HexText(p[k]));
    }
    // A failed solve prints no document; the message goes to the error stream.
    CTempDir dir;
    // A new project has no matrix, so there is nothing to solve.
    CProject empty;
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(empty, dir / "zero.qvl", axes.Axes()));
    const CResult failed = RunArgs({"solve", (dir / "zero.qvl").string(), "--json"});
    EXPECT_EQ(failed.m_nStatus, kExitComputation);
    EXPECT_TRUE(failed.m_Out.empty());
}

TEST(JsonOutput, CharsGiveValuesAndTheFirstFailure) {
    const std::string file = Example("repair.qvl");
    const CValue doc = Json(RunArgs({"chars", file, "--json"}));
    CProject project;
    Loaded(project, file);
    ASSERT_EQ(doc["characteristics"].Size(), project.m_nCharCount);
    EXPECT_EQ(doc["characteristics"][0]["name"].Text(), "Nb");
    EXPECT_EQ(AsFloat(doc["characteristics"][0]["value"]), project.GetCharacteristic(0)->GetValue());
    const CValue hex = Json(RunArgs({"chars", file, "--json", "--hex"}));
    EXPECT_EQ(hex["characteristics"][0]["value"].Text(), HexText(project.GetCharacteristic(0)->GetValue()));

    CTempDir dir;
    // The formula refers to characteristic 0 by its name and divides it by zero, so characteristic
    // 0 still gets its value and characteristic 1 fails.
    project.GetCharacteristic(1)->SetFormula("Nb/0");
    CTestAxes axes;
    ASSERT_TRUE(SaveProject(project, dir / "div.qvl", axes.Axes()));
    const CResult failed = RunArgs({"chars", (dir / "div.qvl").string(), "--json"});
    EXPECT_EQ(failed.m_nStatus, kExitComputation);
    const CValue partial = Json(failed);
    // Unlike solve, chars still prints a document when it fails. The list ends at the failing
    // entry, which has a null value and the error text.
    ASSERT_EQ(partial["characteristics"].Size(), 2u);
    EXPECT_TRUE(partial["characteristics"][1]["value"].IsNull());
    EXPECT_EQ(partial["characteristics"][1]["error"].Text(), "Division by zero");
}

TEST(JsonOutput, CompareListsEveryDifference) {
    CTempDir dir;
    CTestAxes axes;
    std::uint8_t code = 0;
    // Each call builds a fresh M/M/1/3 work, so the two files differ in mu and in what is computed
    // from it.
    const auto save = [&](const std::string& name, float mu) {
        CProject project;
        EXPECT_EQ(MakeTemplateWork(*FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
        project.GetModel().GetElement(1)->SetValue(mu);
        EXPECT_TRUE(SaveProject(project, dir / name, axes.Axes()));
        return (dir / name).string();
    };
    const std::string reference = save("reference.qvl", 2.0f), student = save("student.qvl", 3.0f);
    // The second student is the reference file itself, which gives one differing and one agreeing
    // work in a single document.
    const CResult r = RunArgs({"compare", student, reference, reference, "--json", "--tol", "0.001"});
    EXPECT_EQ(r.m_nStatus, kExitDiffer);
    const CValue doc = Json(r);
    EXPECT_EQ(doc["reference"].Text(), reference);
    EXPECT_EQ(doc["tolerance"].Number(), 0.001);
    ASSERT_EQ(doc["works"].Size(), 2u);
    const CValue& first = doc["works"][0];
    EXPECT_EQ(first["file"].Text(), student);
    EXPECT_EQ(first["verdict"].Text(), "differ");
    EXPECT_EQ(first["text"].Text().rfind("различается: элемент mu = 3 вместо 2; ", 0), 0u);
    // The count equals the length of the list, so the JSON form gives the differences in full.
    EXPECT_EQ(first["differenceCount"].Number(), first["differences"].Size());
    const CValue& mu = first["differences"][0];
    EXPECT_EQ(mu["kind"].Text(), "element");
    EXPECT_EQ(mu["where"].Text(), "mu");
    EXPECT_EQ(mu["student"].Number(), 3);
    EXPECT_EQ(mu["reference"].Number(), 2);
    EXPECT_EQ(mu["text"].Text(), "элемент mu = 3 вместо 2");
    // Input differences come before computed ones. With la = 1 and three places, mu = 3 gives p0 =
    // 27/40 = 0.675 against 8/15 = 0.533 for mu = 2, far beyond the tolerance of 0.001.
    EXPECT_EQ(first["differences"][1]["kind"].Text(), "probability");
    EXPECT_EQ(doc["works"][1]["verdict"].Text(), "agree");
    EXPECT_EQ(doc["works"][1]["differences"].Size(), 0u);
}

// The installed tool: the documented exit statuses reach the shell.
TEST(JsonOutput, TheBinaryExitsWithTheCompareAndTemplateStatuses) {
    CTempDir dir;
    const auto run = [&](const std::string& args) {
        const std::string command = std::string(QUANVEL_CLI) + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, from which the exit code has to be extracted. If the
        // process did not exit normally the result is -1, which no exit code can equal, so the
        // check fails.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string a = (dir / "a.qvl").string(), b = (dir / "b.qvl").string();
    // The two works must be written first, because the compare runs below read them. The second
    // has its own server count, which makes its chain differ from the default one.
    EXPECT_EQ(run("template mmck -o " + a), kExitOk);
    EXPECT_EQ(run("template mmck --c 3 -o " + b), kExitOk);
    EXPECT_EQ(run("template mmck --c 30 -o " + (dir / "c.qvl").string()), kExitUsage);
    EXPECT_EQ(run("compare " + a + " " + a), kExitOk);
    EXPECT_EQ(run("compare " + a + " " + b), kExitDiffer);
    EXPECT_EQ(run("compare " + (dir / "none.qvl").string() + " " + b), kExitFile);
}

} // namespace
