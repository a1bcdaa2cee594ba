/*
 * Runs the template command in-process and judges it by its exit status, its two output texts and
 * the file left on disk. Expected files are not stored: Built makes them from the same template
 * and values through the project encoder, and the tests compare bytes. The remaining tests cover
 * the printed list of templates, refused command lines, and output paths that cannot or must not
 * be written.
 */
#include "CliTestUtil.h"

#include "Cp1251.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include <gtest/gtest.h>

using namespace templates;

namespace {

// The bytes the command should write for these values, given in the order of the template's own
// parameters. It returns a value, so it can use only EXPECT checks: after a failure it still
// returns, and the caller's comparison runs too.
std::string Built(const CTemplate& templ, const std::vector<double>& values) {
    CProject project;
    std::uint8_t code = 0;
    // An empty text means the work was made; otherwise the text says what is wrong.
    EXPECT_EQ(templates::MakeTemplateWork(templ, values, project, code), "");
    CTestAxes axes;
    std::string bytes;
    EXPECT_TRUE(EncodeProject(project, axes.Axes(), bytes));
    return bytes;
}

// The file the command writes is the template's work with the axes of a new program, and it loads
// and saves back byte for byte.
TEST(TemplateCommand, WritesTheTemplatesWork) {
    CTempDir dir;
    for (const CTemplate& templ : Templates()) {
        SCOPED_TRACE(std::string(templ.m_Name));
        const auto path = dir / (std::string(templ.m_Name) + ".qvl");
        const CResult r = RunArgs({"template", std::string(templ.m_Name), "-o", path.string()});
        ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
        EXPECT_TRUE(r.m_Out.empty());
        const std::string written = ReadBytes(path);
        EXPECT_EQ(written, Built(templ, templates::TemplateDefaults(templ)));

        // A second project with axes of its own, so the second save can repeat only what loading
        // took from the file.
        CProject project;
        CTestAxes axes;
        ASSERT_TRUE(LoadProject(project, path, axes.Axes()));
        // The name is the same for each template, so from the second pass on this save also
        // replaces an existing file.
        const auto again = dir / "again.qvl";
        ASSERT_TRUE(SaveProject(project, again, axes.Axes()));
        EXPECT_EQ(ReadBytes(again), written);
    }
}

TEST(TemplateCommand, TakesParametersByName) {
    CTempDir dir;
    const auto path = dir / "m.qvl";
    // Options may stand in any order around -o, and a decimal comma is read as a point: 2,5
    // becomes 2.5. Since --mu is left out, it keeps its default, 0.75.
    ASSERT_EQ(
        RunArgs({"template", "mmck", "--K", "8", "-o", path.string(), "--la", "2,5", "--c", "3"}).m_nStatus,
        kExitOk);
    EXPECT_EQ(ReadBytes(path), Built(*templates::FindTemplate("mmck"), {3, 8, 2.5, 0.75}));
}

TEST(TemplateCommand, ListsTheTemplatesWithTheirParameters) {
    const CResult r = RunArgs({"template", "--list"});
    ASSERT_EQ(r.m_nStatus, kExitOk);
    // The expected lines are put together from the template table, whose texts are in code page
    // 1251 while the output is UTF-8, hence the conversion.
    for (const CTemplate& templ : Templates()) {
        EXPECT_NE(r.m_Out.find(std::string(templ.m_Name) + " - " + Cp1251ToUtf8(std::string(templ.m_Title))),
                  std::string::npos)
            << templ.m_Name;
        for (const CTemplateParam& param : templ.m_Params)
            EXPECT_NE(r.m_Out.find("--" + std::string(param.m_Name) + ' ' +
                                   TemplateValueText(param, param.m_dDefault) + "  " +
                                   Cp1251ToUtf8(std::string(param.m_Description))),
                      std::string::npos)
                << param.m_Name;
    }
    // Literal text, because the loop above takes its expectations from the same tables and helpers
    // and would follow any change in them. This also fixes the indent, the two spaces before a
    // description and the wording of ranges.
    EXPECT_NE(r.m_Out.find("    --c 2  число каналов (целое от 1 до 1999)\n    --K 10  "), std::string::npos);
    EXPECT_NE(
        r.m_Out.find("--mu 0.75  интенсивность обслуживания одним каналом (больше 0, не больше 1000000)"),
        std::string::npos);
}

// Bad command lines: a clear message naming what is wrong, the usage status, and no file.
TEST(TemplateCommand, BadInputWritesNothing) {
    CTempDir dir;
    const std::string out = (dir / "out.qvl").string();
    // Each message is a fragment to be found in the error text, not the whole of it. Some cases
    // lean on defaults: --c 11 is refused because K stays at 10. In "--K -o" the option name is
    // taken as the value of K, so the complaint is about a whole number. For breakdown, K = 999
    // gives 2(K+1) = 2000 states, while 1000 would give 2002.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"template"}, "не указан шаблон"},
        {{"template", "mm2", "-o", out}, "неизвестный шаблон mm2"},
        {{"template", "mmck"}, "не указан файл работы (-o)"},
        {{"template", "mmck", "--z", "1", "-o", out},
         "у шаблона mmck нет параметра --z (есть --c --K --la --mu)"},
        {{"template", "mmck", "-K", "1", "-o", out}, "нет параметра -K"},
        {{"template", "mmck", "--K", "-o", out},
         "Параметр K (наибольшее число заявок в системе) должен быть целым"},
        {{"template", "mmck", "-o", out, "--K"}, "не указано значение параметра --K"},
        {{"template", "mmck", "--K", "5", "--K", "6", "-o", out}, "параметр --K указан дважды"},
        {{"template", "mmck", "extra", "-o", out}, "лишний аргумент extra"},
        {{"template", "mmck", "--K", "2000", "-o", out},
         "K (наибольшее число заявок в системе) должен быть целым "
         "числом от 1 до 1999"},
        {{"template", "mmck", "--K", "12.5", "-o", out}, "должен быть целым числом, а не \"12.5\""},
        {{"template", "mmck", "--la", "быстро", "-o", out},
         "la (интенсивность потока заявок) должен быть числом, а "
         "не \"быстро\""},
        {{"template", "mmck", "--mu", "0", "-o", out},
         "mu (интенсивность обслуживания одним каналом) должен быть "
         "числом больше 0"},
        {{"template", "mmck", "--mu", "1e400", "-o", out}, "не больше 1000000"},
        // Above 0, but 0 once held in single precision.
        {{"template", "mmck", "--la", "1e-46", "-o", out},
         "la (интенсивность потока заявок) должен быть числом больше 0"},
        {{"template", "mmck", "--c", "11", "-o", out},
         "Параметр c (число каналов) не может быть больше параметра K"},
        {{"template", "breakdown", "--K", "1000", "-o", out},
         "состояний 2(K+1)) должен быть целым числом от 1 до 999"},
        {{"template", "repair", "--r", "6", "-o", out},
         "Параметр r (число ремонтников) не может быть больше параметра m"},
        {{"template", "--list", "mm1k"}, "лишние аргументы"},
    };
    for (const auto& c : cases) {
        const CResult r = RunArgs(c.args);
        EXPECT_EQ(r.m_nStatus, kExitUsage) << c.message;
        EXPECT_NE(r.m_Err.find(c.message), std::string::npos) << r.m_Err;
        EXPECT_NE(r.m_Err.find("использование: quanvel-cli template"), std::string::npos) << r.m_Err;
        EXPECT_TRUE(r.m_Out.empty());
        // The cases share one path, so a file left by one of them would fail the later ones as
        // well.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

TEST(TemplateCommand, AFileThatCannotBeWritten) {
    CTempDir dir;
    // The directory "no" was not created. The command line itself is in order, so the status is
    // the file one, not the usage one.
    const CResult r = RunArgs({"template", "mm1k", "-o", (dir / "no" / "x.qvl").string()});
    EXPECT_EQ(r.m_nStatus, kExitFile);
    EXPECT_NE(r.m_Err.find("Не удалось создать файл"), std::string::npos) << r.m_Err;
}

// A file marked read-only, and a device, are not written over, whoever runs the tool.
TEST(TemplateCommand, AReadOnlyFileOrADeviceIsNotReplaced) {
    CTempDir dir;
    const auto kept = dir / "kept.qvl";
    WriteBytes(kept, "old");
    // This replaces the whole mode, leaving read permission for the owner alone. An
    // administrator's process could still open the file for writing, so the refusal has to come
    // from looking at the mark.
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    const std::pair<std::string, std::string> cases[] = {{kept.string(), "Файл только для чтения"},
                                                         {"/dev/null", "Невозможно сохранить файл"}};
    for (const auto& [out, message] : cases) {
        const CResult r = RunArgs({"template", "mm1k", "-o", out});
        EXPECT_EQ(r.m_nStatus, kExitFile) << out;
        EXPECT_NE(r.m_Err.find(message), std::string::npos) << r.m_Err;
    }
    EXPECT_EQ(ReadBytes(kept), "old");
    // Saving by renaming a finished file over the target would turn the device into an ordinary
    // file; this shows it is still a device.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

} // namespace
