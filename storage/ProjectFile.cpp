#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "Cp1251.h"
#include "MessageSink.h"
#include "Serialize.h"
#include "StorageTexts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
// Switches on both uses of unistd.h below: the process number in temporary names and the sync
// before a file is closed.
#define QUANVEL_HAVE_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace {

using EKind = IMessageSink::EKind;

// Replaces the "%s" marks of `pattern` in order by `args`.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    // Inserted text is not scanned again, so a "%s" inside a file name stays as it is. Marks
    // beyond the last argument are copied unchanged: "%s: %s" with the single argument "a" gives
    // "a: %s".
    std::string out;
    auto arg = args.begin();
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == '%' && k + 1 < pattern.size() && pattern[k + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++k;
        } else {
            out += pattern[k];
        }
    }
    return out;
}

// The file's name as the messages show it.
std::string PathText(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return Utf8ToCp1251(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}


// Windows paths are held as wide strings, so the mode has to be widened to match _wfopen.
std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Drops the result of fclose, which suits reading and early exits; WriteAndClose closes the file
// itself because a late write error can surface there.
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// The header fields, as the file holds them.
struct CHeaderRecord {
    // Also tells how many characteristic records follow the settings and the sweep table.
    std::uint16_t m_nCharCount = 0;
    bool m_bCharCountSet = false;
    std::string m_strName, m_strSurname, m_strDate, m_strGroup;
    // The number of graph records after the axes. Build does not copy it, but adds the decoded
    // graphs one at a time.
    std::uint16_t m_nGraphCount = 0;
    bool m_bFormulasEntered = false;
    bool m_bCharsComputed = false;
    bool m_bVarEntered = false;
    std::uint16_t m_nVarSettingCount = 0;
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
    // Not stored in the file: Decode derives it from the model's size and the characteristic
    // count.
    std::uint16_t m_nVarRows = 0;
    // m_nVarRows times m_nSteps values, in the order the file holds them.
    std::vector<float> m_VarValues;
    std::vector<CCharacteristicRecord> m_Characteristics;
    CAxisSettings m_AxisY, m_AxisX;
    double m_dYLabelWidth = 0.0;
    std::vector<CGraphRecord> m_Graphs;
    std::uint16_t m_nComputedSteps = kAllStepsComputed; // from the block after the graphs
};

// Takes 38 bytes: three flags of 4 bytes, three doubles and a word. ReadAxis must follow the same
// order.
void WriteAxis(CArchiveStream& ar, const CAxisSettings& axis) {
    ar.WriteDword(axis.m_bManual ? 1u : 0u);
    ar.WriteDouble(axis.m_dMin);
    ar.WriteDouble(axis.m_dMax);
    ar.WriteDouble(axis.m_dStep);
    ar.WriteDword(axis.m_bGrid ? 1u : 0u);
    ar.WriteDword(axis.m_bAutoFont ? 1u : 0u);
    ar.WriteWord(axis.m_nFontSize);
}

void ReadAxis(CArchiveStream& ar, CAxisSettings& axis) {
    axis.m_bManual = ar.ReadDword() != 0;
    axis.m_dMin = ar.ReadDouble();
    axis.m_dMax = ar.ReadDouble();
    axis.m_dStep = ar.ReadDouble();
    axis.m_bGrid = ar.ReadDword() != 0;
    axis.m_bAutoFont = ar.ReadDword() != 0;
    axis.m_nFontSize = ar.ReadWord();
}

enum class EWriteResult { Ok, ModelFailed, ListMissing };

// Writes the sections in the order Decode reads them. A result other than Ok leaves the earlier
// sections already in the stream, so the caller must not treat the output as a project.
EWriteResult WriteProject(CArchiveStream& ar, const CProject& project, const CAxes& axes) {
    // The accepted sweep is stored only when its table has the shape the header implies; the header's
    // flag says the same, so that every file reads back consistently.
    const bool varDone = project.VarTableUsable();

    ar.WriteWord(project.m_nCharCount);
    ar.WriteDword(project.m_bCharCountSet ? 1u : 0u);
    ar.WriteString(project.m_strName);
    ar.WriteString(project.m_strSurname);
    ar.WriteString(project.m_strDate);
    ar.WriteString(project.m_strGroup);
    ar.WriteWord(project.m_nGraphCount);
    ar.WriteDword(project.m_bFormulasEntered ? 1u : 0u);
    ar.WriteDword(project.m_bCharsComputed ? 1u : 0u);
    ar.WriteDword(project.m_bVarEntered ? 1u : 0u);
    // The reader takes exactly this many settings, so it has to equal the number written after the
    // model.
    ar.WriteWord(project.VarSettingCount());
    ar.WriteWord(project.m_nSteps);
    ar.WriteDword(varDone ? 1u : 0u);
    ar.WriteDword(project.m_bVarCharsFailed ? 1u : 0u);
    ar.WriteDword(project.m_nMaxSteps);

    if (!SerializeModel(ar, project.GetModel()))
        return EWriteResult::ModelFailed;

    if (project.m_pVarSettings) {
        for (const CVarSetting& setting : *project.m_pVarSettings) {
            ar.WriteFloat(setting.m_fInitial);
            ar.WriteFloat(setting.m_fSaved);
            ar.WriteFloat(setting.m_fStep);
        }
    }

    // No count precedes the values; the reader works it out from the header and the model, which
    // is why the table's shape must match them.
    if (varDone)
        ar.WriteFloats(project.m_pVarResults->m_Values.data(), project.m_pVarResults->m_Values.size());

    for (unsigned k = 0; k < project.m_nCharCount; ++k) {
        const CCharacteristic* characteristic = project.GetCharacteristic(k);
        if (!characteristic)
            return EWriteResult::ListMissing;
        SerializeCharacteristic(ar, *characteristic);
    }

    WriteAxis(ar, axes.m_Y);
    WriteAxis(ar, axes.m_X);
    ar.WriteDouble(axes.m_dYLabelWidth);

    for (int k = 0; k < project.m_nGraphCount; ++k) {
        const CGraph* graph = project.GetGraph(k);
        if (!graph)
            return EWriteResult::ListMissing;
        // -1 marks a graph that has no characteristic. Otherwise the pointer is stored as its
        // position in the list, which Build turns back into a pointer.
        int number = -1;
        if (graph->m_pCharacteristic) {
            number = project.IndexOfCharacteristic(graph->m_pCharacteristic);
            if (number < 0)
                return EWriteResult::ListMissing; // a graph of a characteristic no longer in the list
        }
        SerializeGraph(ar, *graph, static_cast<std::int16_t>(number));
    }
    // A real number is stored only for a sweep that stopped early: with 100 steps, 40 computed
    // ones are written as 40, while 100 leave kAllStepsComputed in place.
    std::uint16_t computed = kAllStepsComputed;
    if (varDone && project.m_pVarResults->m_nComputedSteps < project.m_pVarResults->m_nSteps)
        computed = project.m_pVarResults->m_nComputedSteps;
    // The block is optional and comes last, so a file without it simply ends after the graphs.
    if (HasAxisOptions(axes.m_Y, axes.m_X, computed))
        WriteAxisOptions(ar, axes.m_Y, axes.m_X, computed);
    return EWriteResult::Ok;
}

// Decoding, section by section, with the messages each section's failure shows. False after the
// messages; nothing outside `file` has been touched.
class CDecoder {
public:
    CDecoder(CArchiveStream& ar, std::string fileName) : m_Ar(ar), m_strFile(std::move(fileName)) {}

    // Reads strictly forward, and later sections depend on earlier ones: the header gives the
    // counts, the model's size shapes the sweep table, and the characteristic list bounds the
    // numbers in graphs.
    bool Decode(CFileRecord& file) {
        CHeaderRecord& h = file.m_Header;
        if (!Plain([&] { ReadHeader(h); }))
            return false;

        // Separates a size that SerializeModel refuses from a stream failure. Guarded returns true
        // in the first case, so the refusal needs its own check and message.
        bool sizeAccepted = true;
        const bool modelRead = Guarded(
            [&] { sizeAccepted = SerializeModel(m_Ar, file.m_Model); },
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
                // Checked before resize, so that a count the file cannot back allocates nothing.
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
                // One row per unit of model size, plus one per characteristic when those were
                // computed. A size of 5 with 3 computed characteristics and 100 steps gives 8 rows
                // and 800 floats.
                const unsigned rows = file.m_Model.m_nSize + (h.m_bCharsComputed ? h.m_nCharCount : 0u);
                // The row count must fit the 16-bit m_nVarRows; 65000 + 1000 would wrap to 464, so
                // it is refused as a bad format.
                if (rows > 0xFFFF)
                    throw CArchiveError{EArchiveFailure::BadFormat};
                file.m_nVarRows = static_cast<std::uint16_t>(rows);
                m_Ar.ReadFloats(file.m_VarValues, std::size_t(rows) * h.m_nSteps);
            }))
            return false;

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

        // Records returns true when its reader merely stops, so a bad number has to be carried out
        // through this flag.
        bool numbersValid = true;
        if (!Records(h.m_nGraphCount, kMinGraphRecordBytes, texts::kReadGraphFailed, [&] {
                CGraphRecord graph;
                SerializeGraph(m_Ar, graph);
                // With 3 characteristics, -1 and 0 to 2 are accepted. Build relies on this check
                // when it looks the characteristic up by number.
                const int number = graph.m_nCharacteristic;
                if (number != -1 && (number < 0 || number >= static_cast<int>(file.m_Characteristics.size()))) {
                    numbersValid = false; // the load fails at this record
                    return false;
                }
                file.m_Graphs.push_back(std::move(graph));
                return true;
            }))
            return false;
        if (!numbersValid) {
            MessageSink().Error(texts::kFileOpenError);
            return false;
        }
        // The axis options, when the file has a well-formed block of them; anything else after the
        // graphs is ignored, as it always was.
        ReadAxisOptions(m_Ar, file.m_AxisY, file.m_AxisX, file.m_nComputedSteps);
        return true;
    }

private:
    // Mirrors the first writes of WriteProject one for one. A flag takes 4 bytes, and any nonzero
    // value counts as true.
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

    // Runs one section and turns its two expected exceptions into messages. The body's own result
    // is ignored, so true means only that neither was thrown; other exceptions pass through.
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
    template <typename Body>
    bool Plain(Body body) {
        return Guarded(body, [&](EArchiveFailure kind) { ReadError(kind); }, [&] { OutOfMemory(); });
    }

    // `count` records of at least `minBytes` each, read by `readOne` until it answers false; a stream
    // failure shows the file system report `report`, then the open-error message.
    template <typename Body>
    bool Records(std::uint16_t count, std::uint64_t minBytes, std::string_view report, Body readOne) {
        return Guarded(
            [&] {
                // Refuses a hopeless count before the first record is built. As minBytes is a
                // lower bound, longer records can still run out later, and that throws from inside
                // the loop.
                m_Ar.Require(count, minBytes);
                // The work happens in the condition: readOne reads a record and its answer decides
                // whether the loop goes on.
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

    // Held by reference, so the stream must outlive the decoder and stands just after the last
    // byte read.
    CArchiveStream& m_Ar;
    std::string m_strFile;
};

// Replaces the project's contents by a decoded file, building elements, characteristics and graphs
// as new default objects first so that default names and the program-wide counters come out as a
// plain load gives them.
void Build(CProject& project, const CAxes& axes, CFileRecord& file) {
    // The old contents go here, so this must run only after Decode has succeeded.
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

    // Filled completely on its own and handed over by ReplaceModel only at the end.
    auto model = std::make_unique<CModel>();
    CModelRecord& m = file.m_Model;
    // Keeps just the file's elements, whatever a new CModel starts with.
    model->m_Elements.clear();
    for (const CElementRecord& record : m.m_Elements) {
        auto element = std::make_unique<CElement>();
        element->SetName(record.m_strName);  // a refused name keeps the default one
        element->SetValue(record.m_fValue); // a refused value keeps 0.0
        element->m_dwReserved1 = record.m_dwReserved1;
        element->m_dwReserved2 = record.m_dwReserved2;
        model->m_Elements.push_back(std::move(element));
    }
    // Taken from the list actually built, so the count and the list cannot disagree.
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
    project.ReplaceModel(std::move(model));

    // With no settings in the file, m_pVarSettings stays as Reset left it.
    if (!file.m_VarSettings.empty())
        project.m_pVarSettings = std::move(file.m_VarSettings);
    if (h.m_bVarDone) {
        // The rows and steps given here are those Decode used to size m_VarValues, so the moved
        // table fits them.
        project.m_pVarResults = std::make_unique<CVarResults>(file.m_nVarRows, h.m_nSteps);
        project.m_pVarResults->m_Values = std::move(file.m_VarValues);
        // Capped by the number of steps: 40 of 100 stays 40, and 250 would become 100.
        project.m_pVarResults->m_nComputedSteps = std::min(file.m_nComputedSteps, h.m_nSteps);
    }

    // Must come before the graphs, which find their characteristics by position in this list.
    for (CCharacteristicRecord& record : file.m_Characteristics) {
        CCharacteristic& characteristic = project.AppendCharacteristic();
        characteristic.SetStoredFormula(std::move(record.m_strFormula));
        characteristic.SetStoredName(std::move(record.m_strName));
        characteristic.SetValue(record.m_fValue);
    }

    axes.m_Y = file.m_AxisY;
    axes.m_X = file.m_AxisX;
    axes.m_dYLabelWidth = file.m_dYLabelWidth;

    for (CGraphRecord& record : file.m_Graphs) {
        auto graph = std::make_unique<CGraph>();
        graph->m_crLine = record.m_crLine;
        graph->m_nLineWidth = record.m_nLineWidth;
        graph->m_nLineStyle = record.m_nLineStyle;
        graph->m_strGraphName = std::move(record.m_strGraphName);
        graph->m_crMarker = record.m_crMarker;
        graph->m_nMarkerSize = record.m_nMarkerSize;
        graph->m_nMarkerType = record.m_nMarkerType;
        // A record with -1 leaves the graph without a characteristic.
        if (record.m_nCharacteristic >= 0)
            graph->SetCharacteristic(project.GetCharacteristic(static_cast<unsigned>(record.m_nCharacteristic)));
        project.AddGraph(std::move(graph));
    }
}

// Decodes the whole stream, then replaces the project by it; a stream of no bytes at all is the
// empty-file case.
bool DecodeAndBuild(CProject& project, const CAxes& axes, CArchiveStream& ar, std::string fileName) {
    if (ar.Remaining() == 0) {
        MessageSink().Show(EKind::Exclamation, std::string(texts::kCannotOpenFile));
        return false;
    }
    CFileRecord decoded;
    if (!CDecoder(ar, std::move(fileName)).Decode(decoded))
        return false;
    try {
        Build(project, axes, decoded);
        // The file holds no record of what its results were computed from: they are taken as made from
        // the inputs it holds (the batch tool's report checks them by computing afresh).
        stale::StampAll(project);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    return true;
}

// A name for the temporary file beside `target` that no other save of this process uses.
fs::path TemporaryBeside(const fs::path& target, unsigned attempt) {
    // Atomic, so saves on different threads draw different numbers.
    static std::atomic<unsigned> s_nSerial{0};
    // For the target "a.dat", process 812, serial 0 and attempt 0, the name becomes
    // ".a.dat.812-0-0.tmp". The process number keeps two running programs apart.
    std::string name = "." + target.filename().string() + ".";
#if defined(QUANVEL_HAVE_FSYNC)
    name += std::to_string(static_cast<long>(getpid())) + "-";
#endif
    name += std::to_string(s_nSerial.fetch_add(1)) + "-" + std::to_string(attempt) + ".tmp";
    // Staying in the target's folder keeps the later rename within one file system, where it can
    // replace the file without copying.
    return target.parent_path() / name;
}

// SaveProject passes the path the user chose, so messages name that file and not the temporary
// one.
void ReportFile(std::string_view pattern, const fs::path& path, int code) {
    MessageSink().Show(EKind::Exclamation, Fill(pattern, {PathText(path), SystemCause(code)}));
}

} // namespace

// A code without a text of its own is shown by number: 75 gives the general prefix followed by
// "75".
std::string SystemCause(int code) {
    switch (code) {
    case ENOENT:
        return std::string(texts::kSysNotFound);
    case EACCES:
    case EPERM:
        return std::string(texts::kSysAccess);
    case EISDIR:
        return std::string(texts::kSysIsDirectory);
    case ENOSPC:
        return std::string(texts::kSysNoSpace);
    case EROFS:
        return std::string(texts::kSysReadOnlyFs);
    case EMFILE:
    case ENFILE:
        return std::string(texts::kSysTooManyFiles);
    case ENAMETOOLONG:
        return std::string(texts::kSysNameTooLong);
    case ENOTDIR:
        return std::string(texts::kSysNotDirectory);
    case EIO:
        return std::string(texts::kSysIo);
    default:
        return std::string(texts::kSysOtherPrefix) + std::to_string(code);
    }
}

namespace {

// Writes the project into `file`, puts it on the disk and closes it. False, with the message shown,
// when a record is missing or the file system fails.
bool WriteAndClose(CFilePtr file, const CProject& project, const fs::path& path, const CAxes& axes) {
    bool ok = false;
    {
        // Lives in an inner block, so the stream is gone before the file it writes to is closed.
        CArchiveStream ar(file.get());
        const EWriteResult result = WriteProject(ar, project, axes);
        if (result == EWriteResult::ModelFailed)
            MessageSink().Error(texts::kFileSaveError);
        if (result == EWriteResult::Ok) {
            // Has to come before fsync, which reaches only data already passed to the system, not
            // bytes still in m_Buffer or in the C library.
            ok = ar.Flush();
            if (!ok)
                ReportFile(texts::kWriteFailed, path, ar.ErrorCode());
        }
#if defined(QUANVEL_HAVE_FSYNC)
        // On the disk before it replaces the old file. Some file systems cannot sync (EINVAL).
        if (ok && fsync(fileno(file.get())) != 0 && errno != EINVAL) {
            ok = false;
            ReportFile(texts::kWriteFailed, path, errno);
        }
#endif
    }
    errno = 0;
    // release() takes the file away from CFilePtr, which would otherwise close it a second time.
    // The close happens even after a failure, but then adds no second message.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        ReportFile(texts::kWriteFailed, path, errno != 0 ? errno : EIO);
    }
    return ok;
}

// Where the folder takes no new file, an existing target that can be written is written in place, as a
// save without the temporary file would. Null when that is not the case either.
std::FILE* OpenInPlace(const fs::path& target) {
    // Only an existing regular file qualifies; a missing file, folder or device gives null.
    std::error_code ec;
    if (!fs::is_regular_file(target, ec))
        return nullptr;
    // Opened for update first: that tells whether it can be written before anything is truncated.
    CFilePtr probe(OpenFile(target, "r+b"));
    if (!probe)
        return nullptr;
    // Closed before the second open, whose "wb" mode empties the file.
    probe.reset();
    return OpenFile(target, "wb");
}

} // namespace

// Writes a complete new file first and swaps it in last, so a failure while writing leaves the old
// file untouched. The exception is the in-place path, used where the folder refuses new files.
bool SaveProject(const CProject& project, const fs::path& path, const CAxes& axes) {
    // Write beside the file that a link points to, so that the link stays a link.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        // The weak form also accepts a link whose target does not exist yet. If resolving fails,
        // the path is used as given.
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            target = resolved;
    }

    fs::path temporary;
    CFilePtr file;
    // Mode "x" refuses an existing file, so a leftover with the same name is never overwritten.
    // Only that refusal (EEXIST) leads to another name; a different error would repeat, so it ends
    // the loop.
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temporary = TemporaryBeside(target, attempt);
        errno = 0;
        file.reset(OpenFile(temporary, "wbx"));
        if (!file && errno != EEXIST)
            break;
    }
    if (!file) {
        // errno still belongs to the last failed open, as it is cleared before each attempt.
        const int cause = errno != 0 ? errno : EACCES;
        // Only a refusal of the folder: out of space, an in-place write could lose the old file too.
        if (cause == EACCES || cause == EPERM) {
            CFilePtr inPlace(OpenInPlace(target));
            if (inPlace)
                return WriteAndClose(std::move(inPlace), project, path, axes);
        }
        ReportFile(texts::kCreateFailed, path, cause);
        return false;
    }

    if (!WriteAndClose(std::move(file), project, path, axes)) {
        // Removes the unfinished temporary file; the target has not been touched yet.
        fs::remove(temporary, ec);
        return false;
    }

    // The new file takes the permissions of the one it replaces.
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), ec);
    // Comes after the file is closed and has its permissions, so the target's name never refers to
    // a half-written project.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        ReportFile(texts::kReplaceFailed, path, ec.value());
        return false;
    }
    return true;
}

// Reports problems of opening here, with the system's cause; problems in the contents are reported
// while decoding.
bool LoadProject(CProject& project, const fs::path& path, const CAxes& axes) {
    std::error_code ec;
    // Checked first because on Linux opening a folder for reading can succeed and fail only at the
    // first read, which would hide the real cause.
    if (fs::is_directory(path, ec)) {
        ReportFile(texts::kOpenForReadFailed, path, EISDIR);
        return false;
    }
    errno = 0;
    CFilePtr file(OpenFile(path, "rb"));
    if (!file) {
        ReportFile(texts::kOpenForReadFailed, path, errno != 0 ? errno : ENOENT);
        return false;
    }
    // The stream measures its counts against this size, so it must be known before decoding
    // starts.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        ReportFile(texts::kOpenForReadFailed, path, ec.value());
        return false;
    }
    CArchiveStream ar(file.get(), size);
    return DecodeAndBuild(project, axes, ar, PathText(path));
}

// Loads from memory along the same path as a file; fileName serves only the messages.
bool DecodeProject(CProject& project, std::string_view bytes, const CAxes& axes, std::string_view fileName) {
    CArchiveStream ar(bytes);
    return DecodeAndBuild(project, axes, ar, std::string(fileName));
}

bool EncodeProject(const CProject& project, const CAxes& axes, std::string& bytes) {
    bytes.clear();
    // Appends to a string, so there is no buffer to flush and no file error to check. After a
    // false result, bytes may hold the sections written before the failure.
    CArchiveStream ar(bytes);
    const EWriteResult result = WriteProject(ar, project, axes);
    if (result == EWriteResult::ModelFailed)
        MessageSink().Error(texts::kFileSaveError);
    return result == EWriteResult::Ok;
}
