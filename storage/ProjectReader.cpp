/*
 * Turns the bytes of a data file, from disk or from memory, into a project and its axes. Both
 * entry points wrap their source in a CArchiveStream and meet in DecodeAndBuild, where CDecoder
 * fills a CFileRecord and Build then moves that record into the project. The sections up to the
 * graphs are read strictly in sequence, and the header's counts and flags decide how much the
 * later ones read, so the order of reads is the file format. Decoding failures show their messages
 * where they occur and return false before Build has changed anything.
 */
#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "MessageSink.h"
#include "ProjectFileDetail.h"
#include "RegularFile.h"
#include "RuleTextBlock.h"
#include "Serialize.h"
#include "StorageTexts.h"
#include "TrailingBlocks.h"
#include "TransientBlock.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <system_error>

// The data file's reader: decodes and checks the whole file, then replaces the project by it.

namespace fs = std::filesystem;

using namespace projectfile;

namespace {

using EKind = IMessageSink::EKind;

// The header fields, as the file holds them.
struct CHeaderRecord {
    // Number of characteristic records to read; when m_bCharsComputed is set it also adds that
    // many rows to the variation results.
    std::uint16_t m_nCharCount = 0;
    bool m_bCharCountSet = false;
    std::string m_strName, m_strSurname, m_strDate, m_strGroup;
    // Used for reading alone: Build adds the graphs one by one and does not copy this count.
    std::uint16_t m_nGraphCount = 0;
    bool m_bFormulasEntered = false;
    bool m_bCharsComputed = false;
    bool m_bVarEntered = false;
    std::uint16_t m_nVarSettingCount = 0;
    // Values per row of the variation results, and the upper limit for the computed steps.
    std::uint16_t m_nSteps = 0;
    bool m_bVarDone = false;
    bool m_bVarCharsFailed = false;
    std::uint32_t m_nMaxSteps = 0;
};

// A whole decoded file.
struct CFileRecord {
    CHeaderRecord m_Header;
    CModelRecord m_Model;
    std::vector<CVarSetting> m_VarSettings;
    // Stays 0 unless the header's m_bVarDone is set, in which case m_VarValues holds this many
    // rows of m_nSteps values.
    std::uint16_t m_nVarRows = 0;
    std::vector<float> m_VarValues;
    std::vector<CCharacteristicRecord> m_Characteristics;
    CAxisSettings m_AxisY, m_AxisX;
    double m_dYLabelWidth = 0.0;
    std::vector<CGraphRecord> m_Graphs;
    std::uint16_t m_nComputedSteps = kAllStepsComputed; // from the block after the graphs
    std::string m_strRuleText;                          // from the block after that
    transient::STransientSettings m_Transient;
    std::vector<CKeptBlock> m_KeptBlocks; // blocks of a later version, as read
};

// Flags take a whole dword in the file and any non-zero value counts as true. The order of the
// reads must stay as it is, since nothing in the data marks the single fields.
void ReadAxis(CArchiveStream& ar, CAxisSettings& axis) {
    axis.m_bManual = ar.ReadDword() != 0;
    axis.m_dMin = ar.ReadDouble();
    axis.m_dMax = ar.ReadDouble();
    axis.m_dStep = ar.ReadDouble();
    axis.m_bGrid = ar.ReadDword() != 0;
    axis.m_bAutoFont = ar.ReadDword() != 0;
    axis.m_nFontSize = ar.ReadWord();
}

// Decoding, section by section, with the messages each section's failure shows. False after the
// messages; nothing outside `file` has been touched.
class CDecoder {
public:
    CDecoder(CArchiveStream& ar, std::string fileName) : m_Ar(ar), m_strFile(std::move(fileName)) {}

    // Stops at the first section that fails. `file` may then be partly filled, so the caller must
    // discard it when the answer is false.
    bool Decode(CFileRecord& file) {
        CHeaderRecord& h = file.m_Header;
        if (!Plain([&] { ReadHeader(h); }))
            return false;

        // SerializeModel can fail in two ways: by an exception, which shows its cause and then the
        // open error, or by answering false, which shows the open error alone. The flag carries
        // the second way out of the lambda.
        bool sizeAccepted = true;
        const bool modelRead = Guarded([&] { sizeAccepted = SerializeModel(m_Ar, file.m_Model); },
                                       [&](EArchiveFailure kind) {
                                           ReadError(kind);
                                           MessageSink().Error(texts::kFileOpenError);
                                       },
                                       [&] {
                                           OutOfMemory();
                                           MessageSink().Error(texts::kFileOpenError);
                                       });
        if (!modelRead)
            return false;
        if (!sizeAccepted) {
            MessageSink().Error(texts::kFileOpenError);
            return false;
        }

        if (!Plain([&] {
                // The count comes from the file, so it is checked against the record size before
                // resize allocates for it.
                m_Ar.Require(h.m_nVarSettingCount, kVarSettingRecordBytes);
                file.m_VarSettings.resize(h.m_nVarSettingCount);
                for (CVarSetting& setting : file.m_VarSettings) {
                    setting.m_fInitial = m_Ar.ReadFloat();
                    setting.m_fSaved = m_Ar.ReadFloat();
                    setting.m_fStep = m_Ar.ReadFloat();
                }
            }))
            return false;

        if (h.m_bVarDone && !Plain([&] {
                // One row for each unit of the model's size, plus one for each characteristic if
                // those were computed. With size 4, 3 computed characteristics and 10 steps that
                // is 7 rows and 70 floats; without computed characteristics, 4 rows and 40 floats.
                const unsigned rows = file.m_Model.m_nSize + (h.m_bCharsComputed ? h.m_nCharCount : 0u);
                // The row count is kept in 16 bits: 65535 passes, while 65536 would wrap to 0 in
                // the cast below. The throw is caught by Plain and shown as a read error.
                if (rows > 0xFFFF)
                    throw CArchiveError{EArchiveFailure::BadFormat};
                file.m_nVarRows = static_cast<std::uint16_t>(rows);
                m_Ar.ReadFloats(file.m_VarValues, std::size_t(rows) * h.m_nSteps);
            }))
            return false;

        // Must be read before the graphs, whose characteristic numbers are checked against the
        // size of this list.
        if (!Records(h.m_nCharCount, kMinCharacteristicRecordBytes, texts::kReadCharacteristicFailed, [&] {
                file.m_Characteristics.emplace_back();
                return SerializeCharacteristic(m_Ar, file.m_Characteristics.back());
            }))
            return false;

        if (!Plain([&] {
                ReadAxis(m_Ar, file.m_AxisY);
                ReadAxis(m_Ar, file.m_AxisX);
                file.m_dYLabelWidth = m_Ar.ReadDouble();
            }))
            return false;

        bool numbersValid = true;
        if (!Records(h.m_nGraphCount, kMinGraphRecordBytes, texts::kReadGraphFailed, [&] {
                CGraphRecord graph;
                SerializeGraph(m_Ar, graph);
                const int number = graph.m_nCharacteristic;
                // -1 stands for a graph without a characteristic; other numbers are positions in
                // the list just read. With 3 characteristics, -1, 0, 1 and 2 pass while -2 and 3
                // fail. Build relies on this check when it looks the characteristic up.
                if (number != -1 &&
                    (number < 0 || number >= static_cast<int>(file.m_Characteristics.size()))) {
                    numbersValid = false; // the load fails at this record
                    return false;
                }
                file.m_Graphs.push_back(std::move(graph));
                return true;
            }))
            return false;
        // Records returns true when its reader merely stops, so a bad number has to be tested for
        // here. It is no stream failure, hence the open error without a file system report.
        if (!numbersValid) {
            MessageSink().Error(texts::kFileOpenError);
            return false;
        }
        // The axis options, when the file has a well-formed block of them; anything else after the
        // graphs is ignored, as it always was.
        const std::string rest = trailing::ReadRest(m_Ar);
        // ReadAxisOptions consumes a stream of its own, while the other block readers take `rest`
        // itself and so do not depend on how far it got.
        CArchiveStream blocks(rest);
        const bool axisRead = ReadAxisOptions(blocks, file.m_AxisY, file.m_AxisX, file.m_nComputedSteps);
        // Has to run before the axis block is rebuilt below, because AxisOptionsBlock is told
        // whether there is rule text.
        storage::ReadRuleText(rest, file.m_strRuleText, file.m_KeptBlocks);
        transient::ReadTransientBlock(rest, file.m_Transient);
        // A later version's axis block is kept with what this program understood of it.
        if (const auto block = trailing::FindBlock(rest, kAxisOptionsTag);
            axisRead && block && block->m_nVersion > kAxisOptionsVersion)
            file.m_KeptBlocks.push_back(
                {std::string(kAxisOptionsTag, 4), std::string(block->m_Whole),
                 AxisOptionsBlock(file.m_AxisY, file.m_AxisX, file.m_nComputedSteps, !file.m_strRuleText.empty())});
        return true;
    }

private:
    // The counts and flags read here steer the later sections. A field added, dropped or moved
    // would shift the reading of everything after it.
    void ReadHeader(CHeaderRecord& h) {
        h.m_nCharCount = m_Ar.ReadWord();
        h.m_bCharCountSet = m_Ar.ReadDword() != 0;
        h.m_strName = m_Ar.ReadString();
        h.m_strSurname = m_Ar.ReadString();
        h.m_strDate = m_Ar.ReadString();
        h.m_strGroup = m_Ar.ReadString();
        h.m_nGraphCount = m_Ar.ReadWord();
        h.m_bFormulasEntered = m_Ar.ReadDword() != 0;
        h.m_bCharsComputed = m_Ar.ReadDword() != 0;
        h.m_bVarEntered = m_Ar.ReadDword() != 0;
        h.m_nVarSettingCount = m_Ar.ReadWord();
        h.m_nSteps = m_Ar.ReadWord();
        h.m_bVarDone = m_Ar.ReadDword() != 0;
        h.m_bVarCharsFailed = m_Ar.ReadDword() != 0;
        h.m_nMaxSteps = m_Ar.ReadDword();
    }

    // Runs `body` and turns its two expected exceptions into a callback and a false result. Other
    // exception types pass through to the caller.
    template <typename Body, typename OnStream, typename OnMemory>
    bool Guarded(Body body, OnStream onStream, OnMemory onMemory) {
        try {
            body();
            return true;
        } catch (const CArchiveError& error) {
            onStream(error.m_Kind);
        } catch (const std::bad_alloc&) {
            onMemory();
        }
        return false;
    }

    // A section whose failure shows the read-error message alone.
    template <typename Body> bool Plain(Body body) {
        return Guarded(
            body, [&](EArchiveFailure kind) { ReadError(kind); }, [&] { OutOfMemory(); });
    }

    // `count` records of at least `minBytes` each, read by `readOne` until it answers false; a stream
    // failure shows the file system report `report`, then the open-error message.
    template <typename Body>
    bool Records(std::uint16_t count, std::uint64_t minBytes, std::string_view report, Body readOne) {
        return Guarded(
            [&] {
                // Checks the whole count before the first record is read; a count of 0 then leaves
                // the loop without calling readOne.
                m_Ar.Require(count, minBytes);
                // A false from readOne ends the loop but not the load: Records still returns true.
                // A reader whose stop means failure must set a flag for its caller, as the graph
                // section does with numbersValid.
                for (unsigned k = 0; k < count && readOne(); ++k) {
                }
            },
            [&](EArchiveFailure kind) {
                MessageSink().Show(EKind::Exclamation, Fill(report, {m_strFile, ArchiveFailureText(kind)}));
                MessageSink().Error(texts::kFileOpenError);
            },
            [&] { OutOfMemory(); });
    }

    void ReadError(EArchiveFailure kind) {
        MessageSink().Error(std::string(texts::kFileReadErrorPrefix) + std::string(ArchiveFailureText(kind)));
    }

    void OutOfMemory() { MessageSink().Show(EKind::Exclamation, Fill(texts::kReadOutOfMemory, {m_strFile})); }

    // Held by reference, so the stream must outlive the decoder; its position carries over from
    // one section to the next.
    CArchiveStream& m_Ar;
    std::string m_strFile;
};

// Replaces the project's contents by a decoded file, building elements, characteristics and graphs
// as new default objects first so that default names and the program-wide counters come out as a
// plain load gives them.
void Build(CProject& project, const CAxes& axes, CFileRecord& file) {
    // Must come first: characteristics and graphs are appended below, and the graphs' numbers
    // count from the start of an empty list.
    project.Reset();
    CHeaderRecord& h = file.m_Header;
    project.m_nCharCount = h.m_nCharCount;
    project.m_bCharCountSet = h.m_bCharCountSet;
    project.m_strName = std::move(h.m_strName);
    project.m_strSurname = std::move(h.m_strSurname);
    project.m_strDate = std::move(h.m_strDate);
    project.m_strGroup = std::move(h.m_strGroup);
    project.m_bFormulasEntered = h.m_bFormulasEntered;
    project.m_bCharsComputed = h.m_bCharsComputed;
    project.m_bVarEntered = h.m_bVarEntered;
    project.m_nSteps = h.m_nSteps;
    project.m_bVarDone = h.m_bVarDone;
    project.m_bVarCharsFailed = h.m_bVarCharsFailed;
    project.m_nMaxSteps = h.m_nMaxSteps;

    auto model = std::make_unique<CModel>();
    CModelRecord& m = file.m_Model;
    // Drops any elements a new CModel starts with, so that the list holds the file's elements
    // alone.
    model->m_Elements.clear();
    for (const CElementRecord& record : m.m_Elements) {
        auto element = std::make_unique<CElement>();
        element->SetName(record.m_strName); // a refused name keeps the default one
        element->SetValue(record.m_fValue); // a refused value keeps 0.0
        element->m_dwReserved1 = record.m_dwReserved1;
        element->m_dwReserved2 = record.m_dwReserved2;
        model->m_Elements.push_back(std::move(element));
    }
    // Taken from the list actually built, so count and list agree.
    model->m_nElementCount = static_cast<std::uint16_t>(m.m_Elements.size());
    model->m_nSize = m.m_nSize;
    model->m_pRates = std::move(m.m_Rates);
    model->m_pCellElement = std::move(m.m_CellElement);
    model->m_pCoefficients = std::move(m.m_Coefficients);
    model->m_pProbabilities = std::move(m.m_Probabilities);
    model->m_bSizeSet = m.m_bSizeSet;
    model->m_bSolved = m.m_bSolved;
    model->m_bElementCountSet = m.m_bElementCountSet;
    model->m_bMatrixEntered = m.m_bMatrixEntered;
    // The model is handed over once it is complete, so the project does not hold a half-filled
    // one.
    project.ReplaceModel(std::move(model));

    if (!file.m_VarSettings.empty())
        project.m_pVarSettings = std::move(file.m_VarSettings);
    if (h.m_bVarDone) {
        // Rows and steps are the same two numbers that set how many values were read, so the
        // vector moved in below fits these dimensions.
        project.m_pVarResults = std::make_unique<CVarResults>(file.m_nVarRows, h.m_nSteps);
        project.m_pVarResults->m_Values = std::move(file.m_VarValues);
        // The computed steps come from a separate block and could exceed the header's step count.
        // With 10 steps in the header, 6 stays 6 and 12 becomes 10.
        project.m_pVarResults->m_nComputedSteps = std::min(file.m_nComputedSteps, h.m_nSteps);
    }

    // Appended in file order and before the graphs, so that a graph's number finds the same
    // characteristic as in the file.
    for (CCharacteristicRecord& record : file.m_Characteristics) {
        CCharacteristic& characteristic = project.AppendCharacteristic();
        characteristic.SetStoredFormula(std::move(record.m_strFormula));
        characteristic.SetStoredName(std::move(record.m_strName));
        characteristic.SetValue(record.m_fValue);
    }

    // Although `axes` is const, these assignments reach the caller's axis settings. They stand in
    // Build, after decoding, so a file that fails to decode leaves the axes alone.
    axes.m_Y = file.m_AxisY;
    axes.m_X = file.m_AxisX;
    axes.m_dYLabelWidth = file.m_dYLabelWidth;
    project.m_TransientSettings = std::move(file.m_Transient);

    for (CGraphRecord& record : file.m_Graphs) {
        auto graph = std::make_unique<CGraph>();
        graph->m_crLine = record.m_crLine;
        graph->m_nLineWidth = record.m_nLineWidth;
        graph->m_nLineStyle = record.m_nLineStyle;
        graph->m_strGraphName = std::move(record.m_strGraphName);
        graph->m_crMarker = record.m_crMarker;
        graph->m_nMarkerSize = record.m_nMarkerSize;
        graph->m_nMarkerType = record.m_nMarkerType;
        // -1 leaves the new graph without a characteristic. Decode has already refused numbers
        // past the end of the list, so the position exists.
        if (record.m_nCharacteristic >= 0)
            graph->SetCharacteristic(
                project.GetCharacteristic(static_cast<unsigned>(record.m_nCharacteristic)));
        project.AddGraph(std::move(graph));
    }
    project.m_strRuleText = std::move(file.m_strRuleText);
    project.m_KeptBlocks = std::move(file.m_KeptBlocks);
}

// Decodes the whole stream, then replaces the project by it; a stream of no bytes at all is the
// empty-file case.
bool DecodeAndBuild(CProject& project, const CAxes& axes, CArchiveStream& ar, std::string fileName) {
    if (ar.Remaining() == 0) {
        MessageSink().Show(EKind::Exclamation, std::string(texts::kCannotOpenFile));
        return false;
    }
    // A local record keeps a failed decode away from the project: it is simply dropped on return.
    CFileRecord decoded;
    if (!CDecoder(ar, std::move(fileName)).Decode(decoded))
        return false;
    // By now Build may have reset the project, so the old contents can no longer be kept by
    // returning false; running out of memory goes to FailOutOfMemory instead.
    try {
        Build(project, axes, decoded);
        // The file holds no record of what its results were computed from: they are taken as made from
        // the inputs it holds (the batch tool's report checks them by computing afresh).
        stale::StampAll(project);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    // Needs the rule text that Build has just moved into the project. Whatever it finds, the load
    // still counts as successful.
    storage::CheckLoadedRuleText(project);
    return true;
}

} // namespace

// A target that is not a regular file is told apart first, since it has a message of its own
// without name or cause; other open failures are reported with the errno kept in `opened`.
bool LoadProject(CProject& project, const fs::path& path, const CAxes& axes) {
    regularfile::COpened opened = regularfile::OpenForRead(path);
    if (opened.m_bNotRegular) {
        MessageSink().Show(EKind::Exclamation, std::string(texts::kCannotOpenFile));
        return false;
    }
    if (!opened.m_File) {
        ReportFile(texts::kOpenForReadFailed, path, opened.m_nError);
        return false;
    }
    // The stream gets a bare pointer while `opened` keeps ownership, so `opened` has to live until
    // decoding is done.
    CArchiveStream ar(opened.m_File.get(), opened.m_nSize);
    return DecodeAndBuild(project, axes, ar, PathText(path));
}

// Skips the checks on opening but shares everything after them, including the message for empty
// input. `fileName` serves the messages alone; no file of that name is opened.
bool DecodeProject(CProject& project, std::string_view bytes, const CAxes& axes, std::string_view fileName) {
    CArchiveStream ar(bytes);
    return DecodeAndBuild(project, axes, ar, std::string(fileName));
}
