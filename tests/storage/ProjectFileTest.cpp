/*
 * Writes projects to files or byte strings, reads them back, and checks the bytes, the messages
 * shown and what is left in memory or on disk after a failure. Built examples provide real
 * projects, while small helpers write single sections that tests join in file order: header,
 * model, sweep data, characteristics, axes, graphs. The bytes a project saves to are its
 * fingerprint, taken before and after an operation that must not change it. A recording sink
 * collects messages while it exists, so tests create it just before the call they examine. Cases
 * that depend on folder permissions run in a child process when the user is the superuser.
 */
#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "Examples.h"
#include "RecordingSink.h"
#include "StorageTestUtil.h"
#include "StorageTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using EKind = IMessageSink::EKind;
using Messages = std::vector<std::pair<EKind, std::string>>;

// The message for data that ends too early. The cases below expect it alone for the header, the
// sweep data and the axes, and followed by kOpen for the elements and matrices; characteristics
// and graphs have a report of their own instead.
std::string ReadEof() {
    return std::string(texts::kFileReadErrorPrefix) + std::string(texts::kCauseEndOfFile);
}
const std::string kOpen(texts::kFileOpenError);

// A project built like the M/M/1/K example, with its own axes.
struct CBuilt {
    // Project and axes are kept together because a save takes both, and BuildExample fills both
    // once the members exist. The argument is an index into Examples() and is not checked.
    CProject m_Project;
    CTestAxes m_Axes;
    explicit CBuilt(std::size_t example = 0) { BuildExample(Examples()[example], m_Project, m_Axes.Axes()); }
};

// The bytes a project saves to: the fingerprint of its whole state.
std::string Snapshot(const CProject& project, CTestAxes& axes, const CTempDir& dir) {
    // Each call overwrites snapshot.qvl and leaves it in the folder, so a test that lists a folder
    // must not take its snapshots there. The check is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    const auto path = dir / "snapshot.qvl";
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return ReadBytes(path);
}

// Hand-made files: the pieces of a file written field by field.
struct CFileParts {
    // These numbers are only what the header claims; nothing ties them to the sections a test
    // appends, which is how the failing files are made. The defaults describe a file with no
    // characteristics, graphs, settings or sweep table.
    std::uint16_t m_nChars = 0, m_nGraphs = 0, m_nSettings = 0, m_nSteps = 5;
    bool m_bCharsComputed = false, m_bVarDone = false;

    // With the default date the header has 50 bytes. The date starts at offset 8, after a word, a
    // dword and two empty strings of one byte each, and the last dword fills the final four bytes,
    // so dropping 3 bytes cuts inside it.
    std::string Header(const std::string& date = "01.02.2024") const {
        std::string bytes;
        CArchiveStream ar(bytes);
        ar.WriteWord(m_nChars);
        ar.WriteDword(0);
        ar.WriteString("");
        ar.WriteString("");
        ar.WriteString(date);
        ar.WriteString("");
        ar.WriteWord(m_nGraphs);
        ar.WriteDword(0);
        ar.WriteDword(m_bCharsComputed);
        ar.WriteDword(0);
        ar.WriteWord(m_nSettings);
        ar.WriteWord(m_nSteps);
        ar.WriteDword(m_bVarDone);
        ar.WriteDword(0);
        ar.WriteDword(2000);
        return bytes;
    }
};

// An element takes 13 bytes plus its name: a length byte, the value and two dwords. For "la" that
// is 15, or 17 with the count in front.
std::string Elements(const std::vector<std::pair<std::string, float>>& elements) {
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteWord(static_cast<std::uint16_t>(elements.size()));
    for (const auto& [name, value] : elements) {
        ar.WriteString(name);
        ar.WriteFloat(value);
        // Two different values, so a load that swapped or dropped these dwords could be told apart
        // from one that kept them.
        ar.WriteDword(0x11111111);
        ar.WriteDword(0x22222222);
    }
    return bytes;
}

// The matrices of a model of n states after its elements: rates 0, ties -1, coefficients 1.
std::string Matrices(std::uint16_t n) {
    // The size is 2 + 12 * n * n + 4 * n + 16 bytes, which is 138 for three states. It has to
    // follow Elements(), because the model section starts with the element count.
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteWord(n);
    // The cast keeps the product unsigned; two 16-bit values would otherwise be multiplied as int,
    // which large counts overflow. With n = 0 the loops write nothing and only the count and the
    // four dwords remain.
    for (unsigned k = 0; k < unsigned(n) * n; ++k)
        ar.WriteFloat(0.0f);
    for (unsigned k = 0; k < unsigned(n) * n; ++k)
        ar.WriteLong(-1);
    for (unsigned k = 0; k < unsigned(n) * n; ++k)
        ar.WriteFloat(1.0f);
    for (unsigned k = 0; k < n; ++k)
        ar.WriteFloat(0.0f);
    for (int k = 0; k < 4; ++k)
        ar.WriteDword(1);
    return bytes;
}

// Two strings and the stored value. Dropping 2 bytes from the end, as one failing case does,
// leaves both strings whole and cuts the float in half.
std::string Characteristic(const std::string& formula, const std::string& name) {
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteString(formula);
    ar.WriteString(name);
    ar.WriteFloat(0.5f);
    return bytes;
}

// The number links the graph to a characteristic by its index, and -1 means none. In a file with
// one characteristic only 0 and -1 are valid, so the failing cases use 1 and -2, the nearest
// values outside on either side.
std::string Graph(const std::string& name, std::int16_t number) {
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteDword(0xFF);
    ar.WriteWord(1);
    ar.WriteByte(2);
    ar.WriteString(name);
    ar.WriteDword(0xFF00);
    ar.WriteWord(8);
    ar.WriteWord(3);
    ar.WriteShort(number);
    return bytes;
}

// The drop must not exceed the size: the subtraction would wrap round to a huge length and substr
// would return the bytes uncut.
std::string Cut(const std::string& bytes, std::size_t drop) {
    return bytes.substr(0, bytes.size() - drop);
}

// Fixes the format byte by byte, so a change in field order, width or default value shows here
// even when saving and loading still agree with each other.
TEST(ProjectFile, NewProjectHasTheListedBytes) {
    CTempDir dir;
    CProject project;
    project.Reset();
    CTestAxes axes;
    const auto path = dir / "new.qvl";
    ASSERT_TRUE(SaveProject(project, path, axes.Axes()));
    // The date is the one part that varies between runs. It is taken from the project, where Reset
    // put it, and enters the expected bytes with its own length in front.
    const std::string date = project.m_strDate;
    ASSERT_EQ(date, TodayText());

    // Takes int values so that bytes above 127 can be listed without a narrowing error; each is
    // cut to one char.
    auto bytes = [](std::initializer_list<int> list) {
        std::string out;
        for (int b : list)
            out += static_cast<char>(b);
        return out;
    };
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int k = 0; k < times; ++k)
            out += piece;
        return out;
    };
    // Built with a count because a literal of zero bytes would be taken as an empty string.
    const std::string zero4(4, '\0');
    std::string expected;
    // Header.
    expected += bytes({0, 0}) + zero4 + bytes({0, 0, static_cast<int>(date.size())}) + date + bytes({0}) +
                bytes({0, 0}) + repeat(zero4, 3) + bytes({0, 0}) + bytes({5, 0}) + repeat(zero4, 2) +
                bytes({0xD0, 0x07, 0, 0});
    // Model: no elements, three states.
    expected += bytes({0, 0, 3, 0}) + std::string(36, '\0') + repeat(bytes({0xFF, 0xFF, 0xFF, 0xFF}), 9) +
                repeat(bytes({0, 0, 0x80, 0x3F}), 9) + std::string(12, '\0') + std::string(16, '\0');
    // Axes.
    const std::string minus5 = bytes({0, 0, 0, 0, 0, 0, 0x14, 0xC0});
    // Doubles are stored low byte first, so the sign and exponent come last: 5 is
    // 0x4014000000000000 and ends in 0x14, 0x40, while -5 differs only in its top byte, 0xC0.
    const std::string plus5 = bytes({0, 0, 0, 0, 0, 0, 0x14, 0x40});
    const std::string one = bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    const std::string tail = zero4 + bytes({1, 0, 0, 0}) + bytes({0, 0});
    // Each axis takes 4 + 3 * 8 + 10 = 38 bytes, and the 8 zero bytes after both bring the section
    // to 84.
    expected += zero4 + minus5 + plus5 + one + tail + zero4 + one + plus5 + one + tail + std::string(8, '\0');

    const std::string written = ReadBytes(path);
    // The header without the date has 40 bytes, the model 140 and the axes 84, together 264.
    // Checking the size on its own makes a missing or extra field easy to tell from a wrong value.
    EXPECT_EQ(written.size(), 264 + date.size());
    EXPECT_EQ(written, expected);
}

TEST(ProjectFile, SaveLoadSaveIsByteIdentical) {
    CTempDir dir;
    for (std::size_t e = 0; e < Examples().size(); ++e) {
        CBuilt built(e);
        // These values differ from those of a new axis, so a field that was not saved or not
        // loaded cannot pass by keeping its default.
        built.m_Axes.m_X.m_bManual = true;
        built.m_Axes.m_X.m_nFontSize = 12;
        built.m_Axes.m_X.m_bAutoFont = false;
        built.m_Axes.m_dYLabelWidth = 31.5;
        const std::string first = Snapshot(built.m_Project, built.m_Axes, dir);

        // Bytes after the last field are ignored.
        const auto path = dir / "copy.qvl";
        WriteBytes(path, first + "trailing");
        CProject loaded;
        CTestAxes axes;
        CRecordingSink sink;
        ASSERT_TRUE(LoadProject(loaded, path, axes.Axes()));
        EXPECT_TRUE(sink.m_Messages.empty());
        // Both sides were saved under the same name, but the first bytes are already in memory, so
        // overwriting the file does no harm.
        EXPECT_EQ(Snapshot(loaded, axes, dir), first) << Examples()[e].m_FileName;

        // What came back is the same project, not only the same bytes.
        const CProject& original = built.m_Project;
        EXPECT_EQ(axes.m_X.m_nFontSize, 12);
        EXPECT_EQ(axes.m_dYLabelWidth, 31.5);
        ASSERT_EQ(loaded.m_Characteristics.size(), original.m_Characteristics.size());
        for (std::size_t q = 0; q < original.m_Characteristics.size(); ++q) {
            EXPECT_EQ(loaded.m_Characteristics[q]->GetStoredFormula(),
                      original.m_Characteristics[q]->GetStoredFormula());
            EXPECT_EQ(loaded.m_Characteristics[q]->GetName(), original.m_Characteristics[q]->GetName());
        }
        ASSERT_EQ(loaded.m_nGraphCount, 2);
        EXPECT_EQ(loaded.GetGraph(0)->m_pCharacteristic, nullptr);
        // Pointers of two projects cannot be compared directly. The original's pointer is turned
        // into an index, and the characteristic at that index in the loaded project must be the
        // one its graph points to.
        EXPECT_EQ(loaded.GetGraph(1)->m_pCharacteristic,
                  loaded.GetCharacteristic(static_cast<unsigned>(
                      original.IndexOfCharacteristic(original.GetGraph(1)->m_pCharacteristic))));
        EXPECT_EQ(loaded.GetModel().GetCellElementName(0, 1), "la");
        EXPECT_EQ(loaded.GetModel().GetElement(0)->m_dwReserved1, 0u);
        ASSERT_TRUE(loaded.m_pVarResults);
        EXPECT_TRUE(loaded.VarTableUsable());
        EXPECT_EQ(loaded.m_pVarResults->m_Values, original.m_pVarResults->m_Values);
        ASSERT_TRUE(loaded.m_pVarSettings);
        EXPECT_EQ((*loaded.m_pVarSettings)[0].m_fInitial, (*original.m_pVarSettings)[0].m_fInitial);
        EXPECT_EQ((*loaded.m_pVarSettings)[0].m_fSaved, (*original.m_pVarSettings)[0].m_fSaved);
    }
}

TEST(ProjectFile, SweepTableIsStoredOnlyWhenItFitsTheHeader) {
    CTempDir dir;
    CProject project;
    CTestAxes axes;
    // The new model has three states, and the two computed characteristics add two rows, so with
    // five steps the table that fits the header is 5 x 5.
    project.SetCharCount(2);
    project.m_bCharsComputed = true;
    project.m_nSteps = 5;
    project.m_pVarResults = std::make_unique<CVarResults>(5, 5);
    for (std::size_t k = 0; k < 25; ++k)
        project.m_pVarResults->m_Values[k] = static_cast<float>(k);
    // The table already exists here but the sweep is not marked as done, so it is not written.
    // This gives the size to compare with: marking it adds 25 floats, or 100 bytes.
    const std::string without = Snapshot(project, axes, dir);
    project.m_bVarDone = true;
    const std::string with = Snapshot(project, axes, dir);
    EXPECT_EQ(with.size(), without.size() + 25 * 4);

    // A table that no longer fits (the step count changed after the sweep) is not claimed either.
    project.m_nSteps = 4;
    const std::string stale = Snapshot(project, axes, dir);
    // Only the sizes are compared, since the changed step count in the header makes the bytes
    // differ. The 5 x 5 table does not match 4 steps, so the save must also clear the done mark,
    // or a reader would look for a table that is not there.
    EXPECT_EQ(stale.size(), without.size());
    const auto path = dir / "stale.qvl";
    WriteBytes(path, stale);
    CProject loaded;
    ASSERT_TRUE(LoadProject(loaded, path, axes.Axes()));
    EXPECT_FALSE(loaded.m_bVarDone);
    EXPECT_FALSE(loaded.m_pVarResults);

    WriteBytes(path, with);
    ASSERT_TRUE(LoadProject(loaded, path, axes.Axes()));
    ASSERT_TRUE(loaded.m_pVarResults);
    EXPECT_EQ(loaded.m_pVarResults->m_nRows, 5);
    // The values were filled with their own position, so the last cell of the 5 x 5 table holds 4
    // * 5 + 4 = 24.
    EXPECT_EQ(loaded.m_pVarResults->At(4, 4), 24.0f);
}

TEST(ProjectFile, LoadAppliesNamesAndValuesThroughTheSetters) {
    CTempDir dir;
    CFileParts parts;
    parts.m_nGraphs = 1;
    const auto path = dir / "setters.qvl";
    // The second element has a name starting with a digit and a negative value. The load still
    // succeeds, with a default name and the value 0 in their place.
    WriteBytes(path, parts.Header() + Elements({{"la", 2.0f}, {"2x", -1.0f}}) + Matrices(1) +
                         DefaultAxesBytes() + Graph("p0", -1));
    CProject project;
    CTestAxes axes;
    CRecordingSink sink;
    // Default names are numbered from the count of live elements, so elements that exist outside
    // this project shift the number. It has to be taken before the load replaces the project's
    // own; with no others the expected name is Noname1.
    const unsigned others = CElement::LiveCount() - project.GetModel().GetElementCount();
    ASSERT_TRUE(LoadProject(project, path, axes.Axes()));
    EXPECT_TRUE(sink.m_Messages.empty());
    const CModel& model = project.GetModel();
    EXPECT_EQ(model.GetSize(), 1); // one state loads, though the sizing dialog would refuse it
    ASSERT_EQ(model.GetElementCount(), 2);
    EXPECT_EQ(model.GetElement(0)->GetName(), "la");
    EXPECT_EQ(model.GetElement(0)->GetValue(), 2.0f);
    EXPECT_EQ(model.GetElement(1)->GetName(), "Noname" + std::to_string(others + 1));
    EXPECT_EQ(model.GetElement(1)->GetValue(), 0.0f);
    EXPECT_EQ(model.GetElement(1)->m_dwReserved2, 0x22222222u);
    EXPECT_EQ(project.m_strDate, "01.02.2024");
    ASSERT_EQ(project.m_nGraphCount, 1);
    EXPECT_EQ(project.GetGraph(0)->m_pCharacteristic, nullptr);
    EXPECT_EQ(project.GetGraph(0)->GetDisplayName(), "p0");
}

// Every way a file can fail: the messages in order, and the project and axes in memory untouched.
TEST(ProjectFile, FailedLoadsShowTheirMessagesAndKeepTheProject) {
    CTempDir dir;
    const auto path = dir / "bad.qvl";
    const std::string file = path.string();
    // The wording is spelled out here and not built from the shared patterns, so a change to those
    // texts is noticed.
    const std::string charReport = std::string(CP("Не удалось прочитать характеристику из файла \"")) + file +
                                   std::string(CP("\".\nПричина: Встречен конец файла"));
    const std::string graphReport = std::string(CP("Не удалось прочитать график из файла \"")) + file +
                                    std::string(CP("\".\nПричина: Встречен конец файла"));

    CFileParts plain;
    CFileParts oneChar;
    oneChar.m_nChars = 1;
    CFileParts twoChars;
    twoChars.m_nChars = 2;
    CFileParts graphOfChar;
    graphOfChar.m_nChars = 1;
    graphOfChar.m_nGraphs = 1;
    CFileParts oneGraph;
    oneGraph.m_nGraphs = 1;
    CFileParts oneSetting;
    oneSetting.m_nSettings = 1;
    // Three states and five steps make a table of 15 floats, or 60 bytes; the case that uses this
    // header supplies only 40.
    CFileParts accepted;
    accepted.m_bVarDone = true;
    CFileParts manySettings;
    manySettings.m_nSettings = 65535;
    CFileParts manyChars;
    manyChars.m_nChars = 65535;
    CFileParts manyGraphs;
    manyGraphs.m_nGraphs = 65535;
    // Computed characteristics count as rows, so 60000 of them and the three states of the model
    // give 60003 x 65535 floats, close to 16 GB.
    CFileParts hugeTable;
    hugeTable.m_nChars = 60000;
    hugeTable.m_bCharsComputed = true;
    hugeTable.m_bVarDone = true;
    hugeTable.m_nSteps = 65535;

    // One element and three states, 17 + 138 = 155 bytes and complete, so a case that appends to
    // it uncut fails in a later section.
    const std::string model = Elements({{"la", 1.0f}}) + Matrices(3);
    struct Case {
        const char* m_pName;
        std::string m_Bytes;
        Messages m_Expected;
    };
    // The cases follow the file order, with oversized claims at the end. The limit of 2000 states
    // shows in two of them: 2001 (0x07D1, low byte first) is refused by its value, with no read
    // error although no matrices follow, while 2000 (0x07D0) is accepted and then runs out of
    // data. An empty file is reported as one that cannot be opened, while a single byte already
    // counts as a file that ends too early.
    const std::vector<Case> cases = {
        {"empty file", "", {{EKind::Exclamation, std::string(texts::kCannotOpenFile)}}},
        {"one byte", std::string(1, '\0'), {{EKind::Error, ReadEof()}}},
        {"inside the header", Cut(plain.Header(), 3), {{EKind::Error, ReadEof()}}},
        {"inside the elements",
         plain.Header() + Cut(Elements({{"la", 1.0f}, {"mu", 2.0f}}), 5),
         {{EKind::Error, ReadEof()}, {EKind::Error, kOpen}}},
        {"inside the matrices",
         plain.Header() + Cut(model, 7),
         {{EKind::Error, ReadEof()}, {EKind::Error, kOpen}}},
        {"no states", plain.Header() + Elements({}) + Matrices(0), {{EKind::Error, kOpen}}},
        {"2001 states", plain.Header() + Elements({}) + std::string("\xD1\x07", 2), {{EKind::Error, kOpen}}},
        {"inside the sweep settings",
         oneSetting.Header() + model + std::string(8, '\0'),
         {{EKind::Error, ReadEof()}}},
        {"sweep table missing",
         accepted.Header() + model + std::string(40, '\0'),
         {{EKind::Error, ReadEof()}}},
        {"inside a characteristic",
         twoChars.Header() + model + Characteristic("p0#", "A") + Cut(Characteristic("1#", "B"), 2),
         {{EKind::Exclamation, charReport}, {EKind::Error, kOpen}}},
        {"inside the axes", plain.Header() + model + Cut(DefaultAxesBytes(), 1), {{EKind::Error, ReadEof()}}},
        {"inside a graph",
         oneGraph.Header() + model + DefaultAxesBytes() + Cut(Graph("p0", -1), 1),
         {{EKind::Exclamation, graphReport}, {EKind::Error, kOpen}}},
        {"graph of a missing characteristic",
         graphOfChar.Header() + model + Characteristic("0#", "A") + DefaultAxesBytes() + Graph("", 1),
         {{EKind::Error, kOpen}}},
        {"graph of a negative number",
         graphOfChar.Header() + model + Characteristic("0#", "A") + DefaultAxesBytes() + Graph("", -2),
         {{EKind::Error, kOpen}}},
        {"65535 elements claimed",
         plain.Header() + std::string("\xFF\xFF", 2) + Cut(model, 2),
         {{EKind::Error, ReadEof()}, {EKind::Error, kOpen}}},
        {"2000 states claimed",
         plain.Header() + Elements({}) + std::string("\xD0\x07", 2) + std::string(100, '\0'),
         {{EKind::Error, ReadEof()}, {EKind::Error, kOpen}}},
        {"a 4 GB date claimed",
         plain.Header().substr(0, 8) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) + "01",
         {{EKind::Error, ReadEof()}}},
        {"65535 sweep settings claimed",
         manySettings.Header() + model + std::string(200, '\0'),
         {{EKind::Error, ReadEof()}}},
        {"65535 characteristics claimed",
         manyChars.Header() + model + DefaultAxesBytes(),
         {{EKind::Exclamation, charReport}, {EKind::Error, kOpen}}},
        {"65535 graphs claimed",
         manyGraphs.Header() + model + DefaultAxesBytes() + Graph("p0", -1),
         {{EKind::Exclamation, graphReport}, {EKind::Error, kOpen}}},
        {"a sweep table of 60003 x 65535 claimed",
         hugeTable.Header() + model + std::string(1000, '\0'),
         {{EKind::Error, ReadEof()}}},
    };

    for (const Case& c : cases) {
        // Each case gets a fresh project, so one that was changed by a failed load cannot affect
        // the next.
        CBuilt built;
        // Differs from the default, so a load that reset the axes before it failed would be caught
        // below.
        built.m_Axes.m_Y.m_bManual = true;
        const std::string before = Snapshot(built.m_Project, built.m_Axes, dir);
        const CAxisSettings axisBefore = built.m_Axes.m_Y;
        // Counted after the project is built and compared after the load: a higher number would
        // mean that objects read before the failure were not destroyed.
        const unsigned elements = CElement::LiveCount(), characteristics = CCharacteristic::LiveCount();
        WriteBytes(path, c.m_Bytes);
        CRecordingSink sink;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(LoadProject(built.m_Project, path, built.m_Axes.Axes())) << c.m_pName;
        // The bound is for files that claim huge counts: a load that worked through the claimed
        // number and not the bytes present could not finish in this time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.m_pName;
        EXPECT_EQ(sink.m_Messages, c.m_Expected) << c.m_pName;
        EXPECT_EQ(CElement::LiveCount(), elements) << c.m_pName;
        EXPECT_EQ(CCharacteristic::LiveCount(), characteristics) << c.m_pName;
        EXPECT_TRUE(built.m_Axes.m_Y.m_bManual) << c.m_pName;
        EXPECT_EQ(built.m_Axes.m_Y.m_dMin, axisBefore.m_dMin) << c.m_pName;
        EXPECT_EQ(Snapshot(built.m_Project, built.m_Axes, dir), before) << c.m_pName;
    }
}

TEST(ProjectFile, FilesThatCannotBeOpenedAreReportedByName) {
    CTempDir dir;
    CBuilt built;
    const std::string before = Snapshot(built.m_Project, built.m_Axes, dir);
    struct Case {
        std::filesystem::path m_Path;
        std::string m_Cause;
    };
    // The second path is the temporary folder itself, which exists but is not a file, so the two
    // cases differ only in the cause that ends the message.
    const Case cases[] = {
        {dir / "missing.qvl", std::string(texts::kSysNotFound)},
        {dir.Path(), std::string(texts::kSysIsDirectory)},
    };
    for (const Case& c : cases) {
        CRecordingSink sink;
        EXPECT_FALSE(LoadProject(built.m_Project, c.m_Path, built.m_Axes.Axes()));
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].first, EKind::Exclamation);
        EXPECT_EQ(sink.m_Messages[0].second, std::string(CP("Не удалось открыть файл \"")) +
                                                 c.m_Path.string() +
                                                 std::string(CP("\" для чтения.\nПричина: ")) + c.m_Cause);
    }
    EXPECT_EQ(Snapshot(built.m_Project, built.m_Axes, dir), before);
}

// Every prefix of a real example fails cleanly; none changes the project in memory.
TEST(ProjectFile, EveryTruncationOfAnExampleFailsCleanly) {
    CTempDir dir;
    const std::string example = ReadBytes(std::filesystem::path(QUANVEL_EXAMPLES) / "mmck.qvl");
    // Stops here if the example is missing or short, since the loop below would otherwise pass
    // with little or nothing tried.
    ASSERT_GT(example.size(), 1000u);
    CBuilt built(2);
    const std::string before = Snapshot(built.m_Project, built.m_Axes, dir);
    const auto path = dir / "cut.qvl";
    const auto start = std::chrono::steady_clock::now();
    // Starts with the empty file and stops one byte before the whole. It relies on the example
    // ending with its graphs: a cut inside an axis options block would still load.
    for (std::size_t length = 0; length < example.size(); ++length) {
        WriteBytes(path, example.substr(0, length));
        CRecordingSink sink;
        // ASSERT ends the test at the first wrong prefix, where EXPECT could print a failure for
        // each of the many lengths.
        ASSERT_FALSE(LoadProject(built.m_Project, path, built.m_Axes.Axes())) << length;
        ASSERT_FALSE(sink.m_Messages.empty()) << length;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("truncation sweep: %zu prefixes in %.3f s\n", example.size(), seconds);
    EXPECT_EQ(Snapshot(built.m_Project, built.m_Axes, dir), before);
    // The project that went through all the failed loads must still accept the whole file.
    WriteBytes(path, example);
    EXPECT_TRUE(LoadProject(built.m_Project, path, built.m_Axes.Axes()));
}

// Random damage to a real example: a load either succeeds or fails leaving the project as it was.
TEST(ProjectFile, DamagedExamplesLoadOrFailCleanly) {
    CTempDir dir;
    const std::string example = ReadBytes(std::filesystem::path(QUANVEL_EXAMPLES) / "mm1k.qvl");
    CBuilt built(2);
    const std::string before = Snapshot(built.m_Project, built.m_Axes, dir);
    const auto path = dir / "damaged.qvl";
    // A fixed seed, and a generator whose sequence the standard defines, so a failing round can be
    // repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 500; ++round) {
        std::string damaged = example;
        // One to four bytes are replaced. A position may be drawn twice or get the value it
        // already had, so a round can leave the example as it was; such a round simply loads.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        WriteBytes(path, damaged);
        CProject project;
        CTestAxes axes;
        CRecordingSink sink;
        // The damaged file is first tried on a throwaway project. Only one that fails there is
        // loaded into the built project, which therefore must refuse it too and can be compared
        // with its first snapshot after the last round.
        if (!LoadProject(project, path, axes.Axes())) {
            EXPECT_FALSE(sink.m_Messages.empty());
            EXPECT_FALSE(LoadProject(built.m_Project, path, built.m_Axes.Axes()));
        }
    }
    EXPECT_EQ(Snapshot(built.m_Project, built.m_Axes, dir), before);
}

// Sorted because a directory is listed in no fixed order. Comparing the whole list also shows a
// temporary file left behind by a save.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProjectFile, AFailedSaveKeepsThePreviousFile) {
    CTempDir dir;
    const auto path = dir / "work.qvl";
    CBuilt built;
    ASSERT_TRUE(SaveProject(built.m_Project, path, built.m_Axes.Axes()));
    const std::string previous = ReadBytes(path);

    // An element missing from its list: the model section fails with its message.
    {
        CBuilt broken;
        // The count is raised above what the list holds, so encoding finds an element missing and
        // stops.
        broken.m_Project.GetModel().m_nElementCount = 3;
        CRecordingSink sink;
        EXPECT_FALSE(SaveProject(broken.m_Project, path, broken.m_Axes.Axes()));
        EXPECT_EQ(sink.m_Messages, (Messages{{EKind::Error, std::string(texts::kFileSaveError)}}));
    }
    // A characteristic missing from its list: no message.
    {
        CBuilt broken;
        ++broken.m_Project.m_nCharCount;
        CRecordingSink sink;
        EXPECT_FALSE(SaveProject(broken.m_Project, path, broken.m_Axes.Axes()));
        EXPECT_TRUE(sink.m_Messages.empty());
    }
    // Checked after both failures: the file still has the bytes of the successful save, and
    // nothing was left beside it.
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"work.qvl"});

    // A folder that does not exist.
    CRecordingSink sink;
    // The folder part is missing, so the file cannot be created; the message must quote the full
    // path and give the cause.
    const auto nowhere = dir / "no-such-folder" / "x.qvl";
    EXPECT_FALSE(SaveProject(built.m_Project, nowhere, built.m_Axes.Axes()));
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].first, EKind::Exclamation);
    EXPECT_EQ(sink.m_Messages[0].second, std::string(CP("Не удалось создать файл \"")) + nowhere.string() +
                                             std::string(CP("\".\nПричина: ")) +
                                             std::string(texts::kSysNotFound));
}

TEST(ProjectFile, ASaveReplacesTheFileThatALinkPointsTo) {
    CTempDir dir;
    const auto real = dir / "real.qvl";
    const auto link = dir / "link.qvl";
    WriteBytes(real, "old");
    // Narrower than the usual mode of a new file, so a save that put a new file in place without
    // carrying the permissions over would show.
    std::filesystem::permissions(real,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, link);
    CBuilt built;
    ASSERT_TRUE(SaveProject(built.m_Project, link, built.m_Axes.Axes()));
    // The link must survive as a link with the new bytes in its target; replacing the link itself
    // would leave the real file with its old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), Snapshot(built.m_Project, built.m_Axes, dir));
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Runs `body` where folder permissions hold: here, or for the superuser (whom they do not stop) in a
// child process that has given up its rights. The body's result; none when rights cannot be given up.
std::optional<int> RunWithoutSuperuserRights(const std::function<int()>& body) {
    // An ordinary user needs no child, so the body runs directly and its result is returned as it
    // is.
    if (geteuid() != 0)
        return body();
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group is given up first, because after setuid the process no longer has the right to
        // change it. The last check makes sure that the superuser's rights are really gone.
        if (setgid(nobody) != 0 || setuid(nobody) != 0 || geteuid() == 0)
            _exit(100);
        _exit(body());
    }
    int status = 0;
    // 100 is reserved for rights that could not be given up, so the body must not return it. Exit
    // codes keep only eight bits; the caller's four flags reach 15 at most.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        return std::nullopt;
    return WEXITSTATUS(status);
}

TEST(ProjectFile, AFolderThatTakesNoNewFileIsSavedIntoInPlace) {
    namespace fs = std::filesystem;
    CTempDir dir;
    const fs::path folder = dir / "closed";
    fs::create_directory(folder);
    const fs::path writable = folder / "work.qvl";
    const fs::path readOnly = folder / "kept.qvl";
    const fs::path missing = folder / "new.qvl";
    // Longer than the project, so that an in-place write that left the old tail behind would show.
    const std::string old(4096, 'x');
    WriteBytes(writable, old);
    WriteBytes(readOnly, old);
    // Write permission for others is needed because the body may run as a different user than the
    // one who made the file.
    fs::permissions(writable, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder no file can be created or renamed in it, while the
    // files inside can still be opened. The change comes after both files are written, as they
    // could not be made later.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    CBuilt built;
    const std::string createFailed = std::string(CP("Не удалось создать файл \""));
    // Each failed expectation sets a bit of the result, so that a child can report them.
    const std::optional<int> failures = RunWithoutSuperuserRights([&] {
        int bits = 0;
        {
            CRecordingSink sink;
            if (!SaveProject(built.m_Project, writable, built.m_Axes.Axes()) || !sink.m_Messages.empty())
                bits |= 1;
        }
        // A file the folder cannot take: the creation failure as before.
        {
            // The message must start with the creation text and contain the access cause; the path
            // between them is not compared.
            CRecordingSink sink;
            const bool saved = SaveProject(built.m_Project, missing, built.m_Axes.Axes());
            if (saved || sink.m_Messages.size() != 1 ||
                sink.m_Messages[0].second.rfind(createFailed, 0) != 0 ||
                sink.m_Messages[0].second.find(std::string(texts::kSysAccess)) == std::string::npos)
                bits |= 2;
        }
        // A file without write permission is refused as read-only before anything is tried.
        {
            CRecordingSink sink;
            const bool saved = SaveProject(built.m_Project, readOnly, built.m_Axes.Axes());
            if (saved || sink.m_Messages.size() != 1 ||
                sink.m_Messages[0].second != std::string(texts::kFileReadOnly))
                bits |= 4;
        }
        // A work that cannot be encoded leaves the file as it was, even where it would be written in place.
        {
            CProject broken;
            broken.m_nCharCount = 1; // a characteristic the list does not hold
            // Read after the first save, so it holds the project's bytes. They stay the same only
            // if encoding fails before the file is opened for writing and emptied.
            const std::string before = ReadBytes(writable);
            CRecordingSink sink;
            if (SaveProject(broken, writable, built.m_Axes.Axes()) || ReadBytes(writable) != before)
                bits |= 8;
        }
        return bits;
    });
    // Write permission returns before the possible skip, so that the folder's contents can be
    // removed on either way out.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    if (!failures)
        GTEST_SKIP() << "the superuser cannot give up the rights that folder permissions would restrict";
    EXPECT_EQ(*failures & 1, 0) << "the writable file in a closed folder was not saved";
    EXPECT_EQ(*failures & 2, 0) << "a new file in a closed folder";
    EXPECT_EQ(*failures & 4, 0) << "a read-only file in a closed folder";
    EXPECT_EQ(*failures & 8, 0) << "a work that cannot be encoded emptied the file written in place";
    // The file was first filled with 4096 bytes; equality with a fresh save shows that it was
    // shortened to the new length.
    EXPECT_EQ(ReadBytes(writable), Snapshot(built.m_Project, built.m_Axes, dir));
    EXPECT_EQ(ReadBytes(readOnly), old);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"kept.qvl", "work.qvl"}));
}

} // namespace

namespace {

// The options a student sets, on the example's own axes.
void SetOptions(CTestAxes& axes) {
    // Sets at least one option on each axis, so a block that mixed up the two axes would not
    // compare equal.
    axes.m_Y.m_strTitle = CP("Вероятность отказа");
    axes.m_Y.m_bLog = true;
    axes.m_Y.m_bFromZero = true;
    axes.m_X.m_strTitle = "la, 1/s";
    axes.m_X.m_strElement = "la";
}

// The example's bytes as saved without options, then with SetOptions on its axes.
void EncodeWithAndWithoutOptions(CBuilt& built, std::string& classic, std::string& withBlock) {
    // The order matters: the plain bytes must be taken before SetOptions. The options stay on the
    // axes afterwards, and the tests compare loaded axes with them.
    ASSERT_TRUE(EncodeProject(built.m_Project, built.m_Axes.Axes(), classic));
    SetOptions(built.m_Axes);
    ASSERT_TRUE(EncodeProject(built.m_Project, built.m_Axes.Axes(), withBlock));
}

// Compares only the options that travel in the block; ranges and fonts belong to the classic part
// of the file and are left out.
bool SameOptions(const CAxisSettings& a, const CAxisSettings& b) {
    return a.m_strTitle == b.m_strTitle && a.m_bLog == b.m_bLog && a.m_bFromZero == b.m_bFromZero &&
           a.m_strElement == b.m_strElement;
}

} // namespace

// Axis options travel in a block after the graphs: without options the file has exactly the classic
// bytes; with them it is the classic bytes followed by the block, so a reader that stops after the
// graphs reads it as before; the block comes back as it went.
TEST(ProjectFile, AxisOptionsBlockRoundTrip) {
    CBuilt built;
    std::string classic, withBlock;
    EncodeWithAndWithoutOptions(built, classic, withBlock);
    // The block starts with 10 bytes, a four-byte tag, a two-byte version and a four-byte length,
    // so a larger difference shows that fields follow them.
    ASSERT_GT(withBlock.size(), classic.size() + 10);
    EXPECT_EQ(withBlock.substr(0, classic.size()), classic);
    // The length 6 is given because the version's high byte is zero, and a plain literal would end
    // before it.
    EXPECT_EQ(withBlock.substr(classic.size(), 6), std::string("QVAX\x01\x00", 6));

    CProject loaded;
    CTestAxes axes;
    CRecordingSink sink;
    ASSERT_TRUE(DecodeProject(loaded, withBlock, axes.Axes(), "a.qvl"));
    EXPECT_TRUE(SameOptions(axes.m_Y, built.m_Axes.m_Y));
    EXPECT_TRUE(SameOptions(axes.m_X, built.m_Axes.m_X));
    std::string again;
    ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), again));
    EXPECT_EQ(again, withBlock);

    // Loading the classic file puts the options back to their defaults.
    ASSERT_TRUE(DecodeProject(loaded, classic, axes.Axes(), "a.qvl"));
    EXPECT_TRUE(SameOptions(axes.m_Y, CAxisSettings::DefaultY()));
    EXPECT_TRUE(SameOptions(axes.m_X, CAxisSettings::DefaultX()));
    EXPECT_TRUE(sink.m_Messages.empty());
}

// A block that is cut short, claims more than the file holds (4 GB among them), carries another tag
// or fields past its own length is ignored: the load succeeds with default options, silently.
TEST(ProjectFile, MalformedAxisOptionsBlocksAreIgnored) {
    CBuilt built;
    std::string classic, withBlock;
    EncodeWithAndWithoutOptions(built, classic, withBlock);
    const std::string block = withBlock.substr(classic.size());

    // Replaces the length at offset 6, low byte first: 3 becomes 03 00 00 00. The true length is
    // block.size() - 10, and the fields themselves stay unchanged.
    auto withLength = [&](std::uint32_t length) {
        std::string b = block;
        for (int i = 0; i < 4; ++i)
            b[6 + i] = char((length >> (8 * i)) & 0xFF);
        return b;
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "\x13\x37garbage after the graphs"},
        {"another tag", "QVAY" + block.substr(4)},
        {"version 0", block.substr(0, 4) + std::string("\0\0", 2) + block.substr(6)},
        {"claims 4 GB", withLength(0xFFFFFFFFu)},
        {"claims one byte more", withLength(std::uint32_t(block.size() - 10 + 1))},
        {"fields past its length", withLength(3)},
    };
    // Starts at 1, since a cut at 0 leaves the classic file with no block, which is valid. The
    // cuts cover the tag, version and length as well as the fields.
    for (std::size_t cut = 1; cut < block.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), block.substr(0, cut));
    for (const auto& [name, tail] : cases) {
        CProject loaded;
        CTestAxes axes;
        // A title set beforehand shows that an ignored block still leads to default options and
        // does not leave the old ones in place.
        axes.m_Y.m_strTitle = "before";
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, classic + tail, axes.Axes(), "a.qvl")) << name;
        EXPECT_TRUE(sink.m_Messages.empty()) << name;
        EXPECT_TRUE(SameOptions(axes.m_Y, CAxisSettings::DefaultY())) << name;
        EXPECT_TRUE(SameOptions(axes.m_X, CAxisSettings::DefaultX())) << name;
        EXPECT_EQ(loaded.m_nGraphCount, 2) << name;
    }

    // A later version's longer block: the fields this reader knows are read, the rest skipped.
    std::string longer = withLength(std::uint32_t(block.size() - 10 + 5)) + "extra";
    longer[4] = 2;
    CProject loaded;
    CTestAxes axes;
    ASSERT_TRUE(DecodeProject(loaded, classic + longer, axes.Axes(), "a.qvl"));
    EXPECT_TRUE(SameOptions(axes.m_X, built.m_Axes.m_X));
}

// A sweep that failed part-way and was accepted keeps, through the block, how many steps it computed;
// without options or a failed sweep there is no block.
TEST(ProjectFile, ComputedStepsOfAFailedSweepTravelInTheBlock) {
    CBuilt built;
    // A reference into the built project's own table, so the change below is what the second
    // encoding sees.
    CVarResults& table = *built.m_Project.m_pVarResults;
    ASSERT_TRUE(built.m_Project.VarTableUsable());
    std::string whole, failed;
    ASSERT_TRUE(EncodeProject(built.m_Project, built.m_Axes.Axes(), whole));
    EXPECT_EQ(whole.find("QVAX"), std::string::npos);
    // Fewer computed steps than the table has are enough for a block to be written, though the
    // axes have no options.
    table.m_nComputedSteps = 2;
    ASSERT_TRUE(EncodeProject(built.m_Project, built.m_Axes.Axes(), failed));
    EXPECT_EQ(failed.substr(0, whole.size()), whole);
    EXPECT_EQ(failed.substr(whole.size(), 4), "QVAX");

    CProject loaded;
    CTestAxes axes;
    ASSERT_TRUE(DecodeProject(loaded, failed, axes.Axes(), "a.qvl"));
    ASSERT_TRUE(loaded.m_pVarResults);
    EXPECT_EQ(loaded.m_pVarResults->m_nComputedSteps, 2);
    // The block is present only for the step count, so the axis options read from it must equal
    // the defaults.
    EXPECT_TRUE(SameOptions(axes.m_Y, CAxisSettings::DefaultY()));
    ASSERT_TRUE(DecodeProject(loaded, whole, axes.Axes(), "a.qvl"));
    // Without a block the table counts as fully computed. Loading into the same project shows that
    // the earlier value of 2 does not remain.
    EXPECT_EQ(loaded.m_pVarResults->m_nComputedSteps, loaded.m_pVarResults->m_nSteps);
}
