/*
 * Checks the HTML report built from a CProject, the default choice of its sections, the writing of
 * it to disk and the embedding of pictures. Most tests fill a project in memory, choose a
 * CReportSections, call BuildReportPage and compare the returned string with a golden page or
 * search it for headings. FullProject is the shared start for tests that need results: it solves
 * the model, evaluates the characteristics and runs the sweep, in that order, as later steps use
 * what earlier ones left. Folder listings and picture bytes come through interfaces, so fixed
 * tables can replace the disk.
 */
#include "ReportPage.h"
#include "ResultStamps.h"
#include "Texts.h"

#include "Cp1251.h"
#include "CpLiteral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and zero bytes as they are on every platform. A file that cannot be
// opened gives an empty string, not an error, so a missing golden page shows up as a mismatch
// against nothing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// QUANVEL_FIXTURES is a macro given at build time; the name is passed without its extension.
std::string Golden(const std::string& name) {
    return ReadBytes(fs::path(QUANVEL_FIXTURES) / "report" / (name + ".html"));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A failed ASSERT leaves just this helper, which is also why it has to return void; the calling
// test runs on with a half-filled project.
void SetUser(CProject& project) {
    ASSERT_TRUE(project.SetUserSurname(CP("Иванов")));
    ASSERT_TRUE(project.SetUserName(CP("Петр")));
    ASSERT_TRUE(project.SetUserGroup("451"));
    ASSERT_TRUE(project.SetUserDate("01.09.2024"));
}

// Leaves m_bGraphs at its default, so tests that want pictures switch it on themselves.
CReportSections AllTableSections() {
    CReportSections s;
    s.m_bMatrix = s.m_bCharsAtPoint = s.m_bProbsAtPoint = s.m_bCharsVaried = s.m_bProbsVaried = true;
    return s;
}

// N = 2: la (1) on (0, 1), mu (2) on (1, 0), c (3) in no cell; A = p0*la, B = A+c computed at the point.
// Sweep of 3 steps: la from 1 by 1, mu fixed, c from 1 by -1 (its third value, -1, is refused).
void FullProject(CProject& project) {
    SetUser(project);
    CModel& model = project.GetModel();
    ASSERT_TRUE(model.SetSize(2));
    ASSERT_TRUE(model.SetElementCount(3));
    const char* names[] = {"la", "mu", "c"};
    for (int e = 0; e < 3; ++e) {
        ASSERT_TRUE(model.GetElement(e)->SetName(names[e]));
        // Gives la = 1, mu = 2 and c = 3, the same numbers as the rates and saved sweep values
        // below.
        model.GetElement(e)->SetValue(float(e + 1));
    }
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 2.0f);
    model.SetCellElement(0, 1, 0);
    model.SetCellElement(1, 0, 1);
    // In balance p0 * 1 = p1 * 2, so p0 = 2/3 and p1 = 1/3. The characteristics below read p0, so
    // the solve comes before them.
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    ASSERT_TRUE(project.SetCharCount(2));
    ASSERT_TRUE(project.GetCharacteristic(0)->SetName("A"));
    project.GetCharacteristic(0)->SetFormula("p0*la");
    ASSERT_TRUE(project.GetCharacteristic(1)->SetName("B"));
    project.GetCharacteristic(1)->SetFormula("A+c");
    // A goes first because the formula of B names it: A = 2/3 * 1 = 0.667, then B = 0.667 + 3 =
    // 3.667.
    ASSERT_TRUE(project.GetCharacteristic(0)->Evaluate());
    ASSERT_TRUE(project.GetCharacteristic(1)->Evaluate());
    // Must be set before RunSweep: a sweep run while it is false makes a table without
    // characteristics, as the cases of SweepSectionsStayWithinTheTable show.
    project.m_bCharsComputed = true;
    // One row per element, in element order: saved value, first value in the sweep, step. Over
    // three steps la takes 1, 2, 3 and c takes 1, 0, -1, while mu with step 0 stays at 2.
    project.m_pVarSettings = std::vector<CVarSetting>{{1, 1, 1}, {2, 2, 0}, {3, 1, -1}};
    project.m_nSteps = 3;
    project.m_bVarEntered = true;
    ASSERT_NE(project.RunSweep(), nullptr);
    // Marks the table as accepted. With this false neither sweep section is written, even though
    // the table exists.
    project.m_bVarDone = true;
}

// A listing that answers from a fixed table and records what it was asked.
class CFixedListing final : public IFolderListing {
public:
    // The folder is recorded but plays no part in the answer, and extensions other than .jpg get
    // an empty list.
    std::vector<std::string> Find(const std::string& folder, std::string_view extension) const override {
        m_Asked.push_back(folder + "|" + std::string(extension));
        return extension == ".jpg" ? m_Jpg : std::vector<std::string>{};
    }
    // Handed out in exactly this order, unsorted, so a test can tell whether the page keeps it.
    std::vector<std::string> m_Jpg;
    // One "folder|extension" entry per call, in call order; mutable because Find is const.
    mutable std::vector<std::string> m_Asked;
};

// A fresh folder under the system's temporary directory, removed afterwards.
class CTempFolder {
public:
    // The random number keeps parallel runs apart and the counter keeps folders of one process
    // apart. Going through u8string makes the path read the leaf as UTF-8 and not in the system's
    // narrow encoding, which matters for Cyrillic names.
    explicit CTempFolder(const std::string& leafUtf8) {
        m_Root = fs::temp_directory_path() / ("quanvel-report-" + std::to_string(std::random_device{}()) +
                                              "-" + std::to_string(s_nNext++));
        m_Path = m_Root / fs::path(std::u8string(leafUtf8.begin(), leafUtf8.end()));
        fs::create_directories(m_Path);
    }
    // Removes the root and not just the leaf. The error_code overload is used so that a failed
    // removal does not throw out of the destructor.
    ~CTempFolder() {
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // when this returns.
    void Touch(const std::string& nameUtf8) const {
        std::ofstream(m_Path / fs::path(std::u8string(nameUtf8.begin(), nameUtf8.end()))) << "x";
    }
    // The folder as the report dialog would hold it: cp1251.
    std::string Text() const {
        const std::u8string u8 = m_Path.u8string();
        return Utf8ToCp1251(std::string(u8.begin(), u8.end()));
    }
    // m_Root is the unique folder that gets deleted; m_Path is the named leaf inside it, where the
    // tests put their files.
    fs::path m_Root, m_Path;

private:
    static inline int s_nNext = 0;
};

std::string ExpectedWithFolder(const std::string& golden, const std::string& folderInPage) {
    std::string page = Golden(golden);
    ReplaceAll(page, "@DIR@", folderInPage + char(fs::path::preferred_separator));
    return page;
}

} // namespace

TEST(ReportPage, GoldenPages) {
    struct Case {
        const char* golden;
        // A plain function pointer, so that FullProject and lambdas both fit; the lambdas
        // therefore cannot capture anything.
        void (*build)(CProject&);
        CReportSections sections;
    };
    CReportSections pointValues;
    pointValues.m_bCharsAtPoint = pointValues.m_bProbsAtPoint = true;
    CReportSections matrixOnly;
    matrixOnly.m_bMatrix = true;
    const Case cases[] = {
        {"info_only", [](CProject& p) { SetUser(p); }, CReportSections{}},
        {"full", FullProject, AllTableSections()},
        // la = 3 and mu = 1 give p0 = 0.25 and p1 = 0.75; without the matrix the element list comes
        // with the characteristics.
        {"point_values",
         [](CProject& p) {
             SetUser(p);
             CModel& m = p.GetModel();
             m.SetSize(2);
             m.SetElementCount(2);
             m.GetElement(0)->SetName("la");
             m.GetElement(0)->SetValue(3);
             m.GetElement(1)->SetName("mu");
             m.GetElement(1)->SetValue(1);
             // No SetRate here, unlike in FullProject: tying the cells to the elements is enough
             // to give them the rates 3 and 1.
             m.SetCellElement(0, 1, 0);
             m.SetCellElement(1, 0, 1);
             ASSERT_EQ(m.Solve(), SOLVE_OK);
             p.SetCharCount(1);
             p.GetCharacteristic(0)->SetName("L");
             // With p0 = 0.25 the value at the point is 3 * 0.25 = 0.75.
             p.GetCharacteristic(0)->SetFormula("la*p0");
             ASSERT_TRUE(p.GetCharacteristic(0)->Evaluate());
             p.m_bCharsComputed = true;
         },
         pointValues},
        // No elements: the element heading is followed by the matrix heading. Cell (2, 1) is tied to
        // an element that no longer exists, so its number shows.
        {"matrix_no_elements",
         [](CProject& p) {
             SetUser(p);
             CModel& m = p.GetModel();
             m.SetSize(3);
             m.SetElementCount(1);
             m.SetRate(0, 1, 1);
             m.SetRate(0, 2, 2.5f);
             m.SetRate(1, 2, 0.125f);
             m.SetRate(2, 0, 4);
             m.SetRate(2, 1, 7);
             // The tie is made while element 0 still exists and the count is cut to 0 afterwards;
             // that order is what leaves the cell pointing at a missing element.
             m.SetCellElement(2, 1, 0);
             m.SetElementCount(0);
         },
         matrixOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        CProject project;
        c.build(project);
        // Compares the whole page byte for byte. The default CFixedListing holds no names, so the
        // disk does not come into it.
        EXPECT_EQ(BuildReportPage(project, c.sections, "", CFixedListing()), Golden(c.golden));
    }
}

TEST(ReportPage, GraphImagesFromAFolder) {
    CTempFolder folder("картинки");
    // Names at the edges of the extension match: upper case, several dots, a Cyrillic name, .tif
    // beside .tiff, a text file, and "jpg" without a dot.
    for (const char* name : {"a.jpg", "b.bmp", "graph.old.png", "Graph0.JPG", "c.gif", "d.tiff", "e.tif",
                             "notes.txt", "Граф.png", "jpg"})
        folder.Touch(name);
    // A directory with a picture's extension, to tell a match by name from a match by file.
    fs::create_directory(folder.m_Path / "sub.png");

    CProject project;
    SetUser(project);
    CReportSections graphs;
    graphs.m_bGraphs = true;
    // Uses the default listing, which reads the real folder. Directory iteration has no guaranteed
    // order, so an exact match needs that listing to put the names in a fixed order.
    EXPECT_EQ(BuildReportPage(project, graphs, folder.Text()), ExpectedWithFolder("graphs", folder.Text()));

    // A folder that does not exist leaves the heading alone.
    const std::string tail = std::string(CP("<H3 ALIGN=LEFT>Графики характеристик</H3>")) + "</BODY></HTML>";
    // Matching the end of the page proves that nothing, not even an error text, stands between the
    // heading and the closing tags.
    EXPECT_TRUE(BuildReportPage(project, graphs, folder.Text() + "-missing").ends_with(tail));
}

TEST(ReportPage, TextsFromDataAndDiskCannotAddMarkup) {
    // The folder name ends up inside a quoted SRC attribute, where a bare quote would end the
    // attribute early; the file names below bring the angle brackets and the ampersand.
    CTempFolder folder("a\"b");
    folder.Touch("<x>.png");
    folder.Touch("x&y.jpg");

    CProject project;
    // Assigned to the fields directly, so the test does not depend on which texts the checked
    // setters accept. SetStoredName below serves the same end.
    project.m_strDate = "<d>";
    project.m_strSurname = "a&b";
    project.m_strName = "\"q\"";
    project.m_strGroup = "<g>";
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetStoredName("<i>");
    project.GetCharacteristic(0)->SetFormula("p0#<script>alert(\"x\")&</script>");
    CReportSections sections;
    sections.m_bCharsAtPoint = sections.m_bGraphs = true;

    std::string folderInPage = folder.Text();
    // Only quotes are escaped in the expected folder text, so the temporary path must not hold the
    // other special characters; otherwise the comparison below would fail for the wrong reason.
    ASSERT_EQ(folderInPage.find_first_of("&<>"), std::string::npos);
    ReplaceAll(folderInPage, "\"", "&quot;");
    EXPECT_EQ(BuildReportPage(project, sections, folder.Text()), ExpectedWithFolder("escaped", folderInPage));
}

TEST(ReportPage, ListingIsAskedPerPatternAndItsOrderKept) {
    CFixedListing listing;
    // Deliberately out of alphabetical order. The captions expected below run up to the first dot:
    // "z" for z.jpg, nothing for .jpg, and "a" for a.b.jpg.
    listing.m_Jpg = {"z.jpg", ".jpg", "a.b.jpg"};
    CProject project;
    CReportSections graphs;
    graphs.m_bGraphs = true;
    const std::string page = BuildReportPage(project, graphs, "C:\\Graphs\\", listing);
    // One question per extension, in this order, with the folder passed on unchanged, trailing
    // backslash included.
    EXPECT_EQ(listing.m_Asked,
              (std::vector<std::string>{"C:\\Graphs\\|.jpg", "C:\\Graphs\\|.bmp", "C:\\Graphs\\|.gif",
                                        "C:\\Graphs\\|.png", "C:\\Graphs\\|.tiff"}));
    // The page adds a separator even when the folder already ends in one, so two stand in a row
    // here.
    const std::string dir = std::string("C:\\Graphs\\") + char(fs::path::preferred_separator);
    const std::string graphsPart = std::string(CP("<H3 ALIGN=LEFT>Графики характеристик</H3>")) +
                                   "<P>z<br><IMG SRC=\"" + dir + "z.jpg\">" + "<P><br><IMG SRC=\"" + dir +
                                   ".jpg\">" + "<P>a<br><IMG SRC=\"" + dir + "a.b.jpg\">" + "</BODY></HTML>";
    EXPECT_TRUE(page.ends_with(graphsPart));
}

TEST(ReportPage, LeavesTheProjectAsItWas) {
    CProject project;
    // From here the element holds 4 while its sweep setting keeps 2, so the two lists on the page
    // can be told apart.
    FullProject(project);
    // The element changed after the sweep; the fixed-elements list shows its setting's saved value.
    project.GetModel().GetElement(1)->SetValue(4.0f);
    // A copy, so that a change made to the project's own table while the page is built would be
    // seen.
    const std::vector<float> table = project.m_pVarResults->m_Values;
    CReportSections all = AllTableSections();
    all.m_bGraphs = true;

    const std::string first = BuildReportPage(project, all, "", CFixedListing());
    EXPECT_NE(
        first.find(std::string(CP("<H3 ALIGN=LEFT>Не варьируемые элементы</H3>")) + "<P>mu = 2.000000<br>"),
        std::string::npos);
    // The element list shows the current values, so mu is 4 here although the fixed-elements list
    // above gives 2.
    EXPECT_NE(first.find("<P>la = 1.000000<br>mu = 4.000000<br>c = 3.000000<br>"), std::string::npos);
    const CModel& model = project.GetModel();
    // la and c are the swept elements: a page builder that stepped them through the sweep without
    // putting them back would leave other values here.
    EXPECT_EQ(model.GetElement(0)->GetValue(), 1.0f);
    EXPECT_EQ(model.GetElement(1)->GetValue(), 4.0f);
    EXPECT_EQ(model.GetElement(2)->GetValue(), 3.0f);
    EXPECT_EQ(project.m_pVarResults->m_Values, table);
    // A second build must give the same bytes, so nothing is carried over from the first.
    EXPECT_EQ(BuildReportPage(project, all, "", CFixedListing()), first);
}

// Results whose inputs changed after they were computed say so under the heading of each section that
// shows them, and only there; recomputed, the page is the plain one again.
TEST(ReportPage, StaleResultsSaySoInTheirSections) {
    CProject project;
    FullProject(project);
    // Just the characteristics are stamped by hand; the test makes no such call for the solve or
    // the sweep.
    stale::StampCharacteristics(project); // as the characteristics view does
    CReportSections all = AllTableSections();
    const std::string current = BuildReportPage(project, all, "", CFixedListing());
    const std::string line = std::string("<P><B>") + std::string(texts::kStaleResults) + "</B></P>";
    EXPECT_EQ(current.find(line), std::string::npos);

    // For each notice, returns the text from the nearest H3 before it up to the notice. The result
    // equals the bare heading only if the notice follows it directly, so the comparisons below
    // check the position as well as the section. A notice with no heading before it would make
    // substr throw.
    const auto headingsWithLine = [&line](const std::string& page) {
        std::vector<std::string> headings;
        for (std::size_t at = page.find(line); at != std::string::npos; at = page.find(line, at + 1))
            headings.push_back(page.substr(page.rfind("<H3", at), at - page.rfind("<H3", at)));
        return headings;
    };
    const std::string kChars = CP("<H3 ALIGN=LEFT>Значения характеристик в точке</H3>");
    const std::string kProbs = CP("<H3 ALIGN=LEFT>Значения стационарных вероятностей в точке</H3>");
    const std::string kVaried = CP("<H3 ALIGN=LEFT>Список варьируемых элементов</H3>");
    const std::string kProbsVaried = CP("<H3 ALIGN=LEFT>Значения стационарных вероятностей при варьировании</H3>");

    // A formula: the characteristics at the point and the sweep, whose table holds them.
    project.GetCharacteristic(1)->SetFormula("A*c");
    // kProbs is absent because the probabilities do not read formulas; kProbsVaried is present
    // because both sweep sections share one table.
    EXPECT_EQ(headingsWithLine(BuildReportPage(project, all, "", CFixedListing())),
              (std::vector<std::string>{kChars, kVaried, kProbsVaried}));
    // Putting the old formula back, with nothing recomputed, brings back the very same page.
    // Staleness is thus judged by comparing inputs with those of the computation, not by noting
    // that an edit took place.
    project.GetCharacteristic(1)->SetFormula("A+c");
    EXPECT_EQ(BuildReportPage(project, all, "", CFixedListing()), current);

    // The element on cell (0, 1): every result.
    project.GetModel().GetElement(0)->SetValue(1.5f);
    EXPECT_EQ(headingsWithLine(BuildReportPage(project, all, "", CFixedListing())),
              (std::vector<std::string>{kChars, kProbs, kVaried, kProbsVaried}));
    // Only the sections chosen.
    CReportSections probs;
    // The other results are just as stale here, but a section that is not written must not bring
    // its notice along.
    probs.m_bProbsAtPoint = true;
    EXPECT_EQ(headingsWithLine(BuildReportPage(project, probs, "", CFixedListing())),
              std::vector<std::string>{kProbs});

    // Recomputes in the order of dependence: the solve, then the characteristics with A before B,
    // then their stamp, and last the sweep.
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    for (auto& characteristic : project.m_Characteristics)
        ASSERT_TRUE(characteristic->Evaluate());
    stale::StampCharacteristics(project);
    (*project.m_pVarSettings)[0].m_fSaved = 1.5f;
    // Run after the setting of la got 1.5 as its saved value, so that settings and model agree
    // again.
    ASSERT_NE(project.RunSweep(), nullptr);
    EXPECT_EQ(BuildReportPage(project, all, "", CFixedListing()).find(line), std::string::npos);
}

// A sweep section is written only while the accepted table holds what it reads; the others stay.
TEST(ReportPage, SweepSectionsStayWithinTheTable) {
    struct Case {
        const char* what;
        // Applied to a project from FullProject, whose table has 3 steps and holds both
        // characteristics and probabilities.
        void (*change)(CProject&);
        bool charsVaried, probsVaried;
    };
    const Case cases[] = {
        {"table as made", [](CProject&) {}, true, true},
        {"not accepted", [](CProject& p) { p.m_bVarDone = false; }, false, false},
        {"more steps than the table", [](CProject& p) { p.m_nSteps = 5; }, false, false},
        {"fewer steps than the table", [](CProject& p) { p.m_nSteps = 2; }, false, false},
        {"characteristics computed after a sweep without them",
         [](CProject& p) {
             // The flag is off just for the sweep. The new table has no characteristics, yet the
             // project says they are computed, so neither sweep section may read it.
             p.m_bCharsComputed = false;
             ASSERT_NE(p.RunSweep(), nullptr);
             p.m_bCharsComputed = true;
         },
         false, false},
        {"characteristics not part of the sweep",
         [](CProject& p) {
             // Here the flag stays off, so project and table agree: the probabilities are written
             // and the characteristics are left out.
             p.m_bCharsComputed = false;
             ASSERT_NE(p.RunSweep(), nullptr);
         },
         false, true},
        {"no table", [](CProject& p) { p.m_pVarResults.reset(); }, false, false},
    };
    const std::string charsHeading = CP("<H3 ALIGN=LEFT>Список варьируемых элементов</H3>");
    const std::string probsHeading =
        CP("<H3 ALIGN=LEFT>Значения стационарных вероятностей при варьировании</H3>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProject project;
        FullProject(project);
        c.change(project);
        const std::string page = BuildReportPage(project, AllTableSections(), "", CFixedListing());
        EXPECT_EQ(page.find(charsHeading) != std::string::npos, c.charsVaried);
        EXPECT_EQ(page.find(probsHeading) != std::string::npos, c.probsVaried);
        // Asks again for just the sections that should have been written. Equal pages prove that a
        // refused section leaves no trace and does not disturb the others.
        CReportSections written = AllTableSections();
        written.m_bCharsVaried = c.charsVaried;
        written.m_bProbsVaried = c.probsVaried;
        EXPECT_EQ(page, BuildReportPage(project, written, "", CFixedListing()));
    }
}

TEST(ReportPage, ProbabilitiesAtThePointNeedASolve) {
    CProject project;
    SetUser(project);
    CReportSections probs;
    probs.m_bProbsAtPoint = true;
    // The section is asked for, but without a solve the page equals the one with no sections at
    // all, so not even a heading appears.
    EXPECT_EQ(BuildReportPage(project, probs, "", CFixedListing()), Golden("info_only"));
}

TEST(ReportSections, DefaultsFollowTheProjectsProgress) {
    // One letter per section, a dash when off: capitals for the matrix, the values at the point
    // and the graphs, small c and p for the sweep.
    auto bits = [](const CReportSections& s) {
        return std::string{s.m_bMatrix ? 'M' : '-',       s.m_bCharsAtPoint ? 'C' : '-',
                           s.m_bProbsAtPoint ? 'P' : '-', s.m_bCharsVaried ? 'c' : '-',
                           s.m_bProbsVaried ? 'p' : '-',  s.m_bGraphs ? 'G' : '-'};
    };
    CProject fresh;
    EXPECT_EQ(bits(DefaultReportSections(fresh)), "------");

    CProject solvedOnly;
    CModel& m = solvedOnly.GetModel();
    m.SetSize(2);
    m.SetRate(0, 1, 1);
    m.SetRate(1, 0, 1);
    // Shows that the matrix default follows this flag and not the rates, which are set; the
    // probabilities follow the solve.
    m.m_bMatrixEntered = false;
    ASSERT_EQ(m.Solve(), SOLVE_OK);
    EXPECT_EQ(bits(DefaultReportSections(solvedOnly)), "--P---");
    m.SetElementCount(0);
    m.m_bMatrixEntered = true;
    EXPECT_EQ(bits(DefaultReportSections(solvedOnly)), "M-P---");

    CProject full;
    FullProject(full);
    // Graphs stay off even when every result is there.
    EXPECT_EQ(bits(DefaultReportSections(full)), "MCPcp-");
    // Four steps no longer fit the table of three, so both sweep sections drop out of the
    // defaults.
    full.m_nSteps = 4;
    EXPECT_EQ(bits(DefaultReportSections(full)), "MCP---");
}

TEST(ReportFile, WritesExactBytesAndReportsFailure) {
    CTempFolder folder("out");
    const fs::path file = folder.m_Path / "report.html";
    std::string bytes;
    // All 256 byte values, among them zero, CR and LF, which a text-mode write would alter on some
    // platforms.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // Longer than the 256 bytes written next, so a write that did not truncate would leave a tail
    // of x.
    std::ofstream(file) << std::string(1000, 'x');
    // Starts with an error set, so the check below proves that success clears it.
    std::error_code error = std::make_error_code(std::errc::io_error);
    ASSERT_TRUE(WriteReportFile(file, bytes, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadBytes(file), bytes);

    // The parent folder does not exist and is not created; the write reports failure instead.
    EXPECT_FALSE(WriteReportFile(folder.m_Path / "missing" / "report.html", bytes, &error));
    EXPECT_TRUE(error);
    // The target is a directory, and the error argument is left out to show that it is optional.
    EXPECT_FALSE(WriteReportFile(folder.m_Path, bytes));

    CProject project;
    SetUser(project);
    ASSERT_TRUE(WriteReport(project, CReportSections{}, "", file));
    EXPECT_EQ(ReadBytes(file), Golden("info_only"));
}

namespace {

// Answers every picture from a table of bytes by name; names it does not hold cannot be had.
class CFixedPictures final : public IPictureSource {
public:
    // Finds the picture by name alone. The type is made from the extension, "image/x-jpg" for
    // ".jpg", so a page that worked out its own type would be noticed. The extension must begin
    // with its dot, since the first character is dropped. On a miss the picture is left untouched.
    bool Take(const std::string& folder, const std::string& name, std::string_view extension,
              CEmbeddedPicture& picture) const override {
        // Recorded before the search, so that misses are counted too.
        m_Asked.push_back(folder + "|" + name + "|" + std::string(extension));
        for (const auto& [held, bytes] : m_Pictures)
            if (held == name) {
                picture = {"image/x-" + std::string(extension.substr(1)), bytes};
                return true;
            }
        return false;
    }
    std::vector<std::pair<std::string, std::string>> m_Pictures;
    mutable std::vector<std::string> m_Asked;
};

} // namespace

// An embedding page declares its code page and carries its pictures in base64; a picture the source
// cannot give stays linked. The rest of the page is the plain page's, byte for byte.
TEST(ReportPage, EmbeddedPicturesAreDataUris) {
    CFixedListing listing;
    // The test vectors of RFC 4648 cover every padding.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    CFixedPictures pictures;
    // Names come from the lengths, v0.jpg to v6.jpg, and stay distinct because no two vectors have
    // the same length.
    for (const auto& [bytes, _] : vectors)
        listing.m_Jpg.push_back(std::string("v") + std::to_string(std::string_view(bytes).size()) + ".jpg");
    // Relies on the listing's first entries standing in the order of the vectors; the two extra
    // names are appended later for that reason.
    for (std::size_t k = 0; k < std::size(vectors); ++k)
        pictures.m_Pictures.emplace_back(listing.m_Jpg[k], vectors[k].first);
    // The explicit length keeps the zero byte, which would otherwise end the string. Bytes above
    // 127 also show up an encoder that treats char as signed: FF FE 00 gives "//4A" and 80 gives
    // "gA==".
    pictures.m_Pictures.emplace_back("high.jpg", std::string("\xff\xfe\x00\x80", 4));
    listing.m_Jpg.push_back("high.jpg");
    // Listed but not held by the source, so its link has to stay.
    listing.m_Jpg.push_back("gone.jpg");

    CProject project;
    FullProject(project);
    CReportSections all = AllTableSections();
    all.m_bGraphs = true;
    const std::string plain = BuildReportPage(project, all, "/g", listing);
    const std::string page = BuildReportPage(project, all, "/g", listing, &pictures);

    std::string expected = plain;
    // The insertion below counts on this exact beginning.
    ASSERT_EQ(expected.rfind("<HTML><HEAD><TITLE>", 0), 0u);
    expected.insert(std::string_view("<HTML><HEAD>").size(), "<META charset=windows-1251>");
    const char separator = char(fs::path::preferred_separator);
    // The quotes are part of the searched text, so whole SRC values are replaced. The empty v0.jpg
    // is still embedded, with nothing after the comma.
    for (std::size_t k = 0; k < std::size(vectors); ++k)
        ReplaceAll(expected, "\"/g" + std::string(1, separator) + listing.m_Jpg[k] + "\"",
                   std::string("\"data:image/x-jpg;base64,") + vectors[k].second + "\"");
    ReplaceAll(expected, "\"/g" + std::string(1, separator) + "high.jpg\"",
               "\"data:image/x-jpg;base64,//4AgA==\"");
    EXPECT_EQ(page, expected);
    EXPECT_NE(page.find("<IMG SRC=\"/g" + std::string(1, separator) + "gone.jpg\">"), std::string::npos);
    // Nine names listed, nine questions: each picture is asked for once, including the one that
    // cannot be had.
    EXPECT_EQ(pictures.m_Asked.size(), listing.m_Jpg.size());
    EXPECT_EQ(pictures.m_Asked[0], "/g|v0.jpg|.jpg");

    // Without pictures to embed the page still declares its code page.
    CReportSections none;
    EXPECT_EQ(
        BuildReportPage(project, none, "", listing, &pictures),
        "<HTML><HEAD><META charset=windows-1251>" +
            BuildReportPage(project, none, "", listing).substr(std::string_view("<HTML><HEAD>").size()));
}

// The files' own bytes for the four formats browsers show, by the extension they were listed with;
// nothing for TIFF or for a file that cannot be read.
TEST(ReportPage, FilePicturesAreTakenAsTheyAre) {
    CTempFolder folder("картинки");
    // Each file begins with its own format's signature.
    const std::pair<const char*, std::string> files[] = {
        {"a.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10", 6)},
        {"b.bmp", std::string("BM\0\xff", 4)},
        {"c.gif", std::string("GIF89a\0\xff", 8)},
        {"Граф.PNG", std::string("\x89PNG\r\n\x1a\n\0\xff", 10)},
        {"d.tiff", std::string("II*\0\0\xff", 6)}};
    // The contents were built with explicit lengths because they hold zero bytes, and they are
    // written in binary mode so that the CR and LF in the PNG signature survive.
    for (const auto& [name, bytes] : files)
        std::ofstream(folder.m_Path / fs::path(std::u8string(name, name + std::strlen(name))),
                      std::ios::binary)
            << bytes;
    const CFilePictureSource source;
    struct Case {
        const char* name;
        // Given in lower case even for a file named .PNG: the name finds the file and this decides
        // the type.
        const char* extension;
        const char* mime; // null: not taken
    } cases[] = {{"a.jpg", ".jpg", "image/jpeg"}, {"b.bmp", ".bmp", "image/bmp"},
                 {"c.gif", ".gif", "image/gif"},  {"Граф.PNG", ".png", "image/png"},
                 {"d.tiff", ".tiff", nullptr},    {"missing.png", ".png", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEmbeddedPicture picture;
        // The name goes in as cp1251, like the folder text. d.tiff exists, so its refusal is due
        // to the format, while missing.png is refused because there is no such file.
        const bool taken = source.Take(folder.Text(), Utf8ToCp1251(c.name), c.extension, picture);
        EXPECT_EQ(taken, c.mime != nullptr);
        if (taken) {
            EXPECT_EQ(picture.m_MimeType, c.mime);
            // Compares the characters with strcmp, as equal literals need not share an address.
            const auto file = std::find_if(std::begin(files), std::end(files),
                                           [&](const auto& f) { return std::strcmp(f.first, c.name) == 0; });
            EXPECT_EQ(picture.m_Bytes, file->second);
        }
    }
}
