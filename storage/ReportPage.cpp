/*
 * Builds a project's HTML report and writes it to disk. BuildPage appends the sections in a fixed
 * order, as the flags in CReportSections ask, and its helpers all add to one string. The sweep
 * sections get their table through two lookups that give null when it cannot serve, and the
 * default choice of sections uses the same lookups. Pictures found by the folder listing are
 * embedded when a picture source delivers them and linked otherwise. BuildReportPage returns the
 * page as a whole, while WriteReport hands in a callback that moves finished parts to the file.
 */
#include "ReportPage.h"

#include "CpLiteral.h"
#include "MarkupText.h"
#include "RegularFile.h"
#include "NumberText.h"
#include "ReportDiagram.h"
#include "ResultStamps.h"
#include "Texts.h"
#include "VarSetting.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>

namespace {

// The page's fixed fragments.
constexpr std::string_view kPageStart = "<HTML><HEAD>";
constexpr std::string_view kCodePage = "<META charset=windows-1251>";
constexpr auto kPageHead = CP("<TITLE>Результаты работы программы Quanvel</TITLE></HEAD>"
                              "<BODY bgcolor=white text=black link=red vlink=maroon alink=fuschia>");
constexpr auto kPageTitle = CP("<H2 ALIGN=CENTER>Результаты работы программы Quanvel</H2>");
constexpr std::string_view kTableOpen = "<TABLE BORDER=3 CELLSPACING=2 CELLPADDING=2>";
constexpr std::string_view kTableClose = "</TABLE>";
constexpr auto kStepHeader = CP("<TR><TH>Номер шага");
constexpr std::string_view kPageEnd = "</BODY></HTML>";

constexpr auto kInfoHeading = CP("<H3 ALIGN=LEFT>Информация о работе</H3>");
constexpr auto kDateLabel = CP("<P>Дата:");
constexpr auto kSurnameLabel = CP("Фамилия: ");
constexpr auto kNameLabel = CP("Имя: ");
constexpr auto kGroupLabel = CP("Номер группы: ");
constexpr auto kElementsHeading = CP("<H3 ALIGN=LEFT>Элементы</H3>");
constexpr auto kMatrixHeading = CP("<H3 ALIGN=LEFT>Матрица интенсивностей переходов</H3>");
constexpr auto kCharsAtPointHeading = CP("<H3 ALIGN=LEFT>Значения характеристик в точке</H3>");
constexpr auto kProbsAtPointHeading = CP("<H3 ALIGN=LEFT>Значения стационарных вероятностей в точке</H3>");
constexpr auto kVariedHeading = CP("<H3 ALIGN=LEFT>Список варьируемых элементов</H3>");
constexpr auto kFixedHeading = CP("<H3 ALIGN=LEFT>Не варьируемые элементы</H3>");
constexpr auto kCharsVariedHeading = CP("<H3 ALIGN=LEFT>Значения характеристик при варьировании</H3>");
constexpr auto kProbsVariedHeading =
    CP("<H3 ALIGN=LEFT>Значения стационарных вероятностей при варьировании</H3>");
constexpr auto kGraphsHeading = CP("<H3 ALIGN=LEFT>Графики характеристик</H3>");

// The image extensions in the order the page lists them; JPEG pictures get a plain tag, the others a
// border. The MIME type is that of a picture embedded as it is; TIFF has none, browsers do not show it.
// The signatures are the first bytes every file of the format has (TIFF: either byte order).
struct CImageKind {
    std::string_view m_Extension;
    std::string_view m_TagEnd;
    std::string_view m_MimeType;
    // A format with one signature leaves the second slot empty. Code that compares must skip empty
    // slots, because every string starts with the empty one.
    std::array<std::string_view, 2> m_Signatures;
};
using namespace std::string_view_literals;
// The sv suffix keeps the zero bytes inside the TIFF marks, so both are four bytes long; built
// from a plain C string they would end at the zero, as three and two bytes.
constexpr std::array<CImageKind, 5> kImageKinds = {{
    {".jpg", ">", "image/jpeg", {"\xFF\xD8\xFF"sv, {}}},
    {".bmp", " border = 2>", "image/bmp", {"BM"sv, {}}},
    {".gif", " border = 2>", "image/gif", {"GIF87a"sv, "GIF89a"sv}},
    {".png", " border = 2>", "image/png", {"\x89PNG\r\n\x1A\n"sv, {}}},
    {".tiff", " border = 2>", "", {"II*\0"sv, "MM\0*"sv}},
}};

// Appends `bytes` in base64 (RFC 4648, with padding).
void AppendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 digits.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t k = 0;
    for (; k + 3 <= bytes.size(); k += 3) {
        // The step through uint8_t matters where char is signed: a byte 0xFF would otherwise widen
        // to -1 and set all the bits above it.
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[k])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[k + 1])) << 8 | std::uint8_t(bytes[k + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left over. The single byte "M" (0x4D) gives v = 0x4D0000, digits 19 and
    // 16, hence "TQ=="; the two bytes "Ma" give "TWE=".
    if (k < bytes.size()) {
        const bool two = k + 1 < bytes.size();
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[k])) << 16 |
                                (two ? std::uint32_t(std::uint8_t(bytes[k + 1])) << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// A value as "%f" writes it (six decimals, a point, no grouping), whatever the process locale.
void AppendFloat(std::string& out, float value) {
    out += FixedText(static_cast<double>(value), 6);
}

void AppendInt(std::string& out, unsigned value) {
    out += std::to_string(value);
}

// The value an element ends with when `proposed` is offered to it: CElement::SetValue refuses
// negatives and NaN and keeps the value it had.
float AcceptedValue(float current, float proposed) {
    // NaN needs its own test, since NaN < 0 is false. With a current value of 0.3, an offer of
    // -0.1 leaves 0.3, while an offer of 0 is taken.
    return std::isnan(proposed) || proposed < 0.0f ? current : proposed;
}

// Starts an item of a "<P>"-led list: the first item opens the paragraph.
void StartListItem(std::string& out, bool& first) {
    if (first)
        out += "<P>";
    first = false;
}

// Opens a table that the caller has to close with kTableClose. The columns are numbered from 1
// while the sweep code counts steps from 0, so with 3 steps the column headed 1 holds step 0 and
// the column headed 3 holds step 2.
void AppendStepHeader(std::string& out, unsigned steps) {
    out += kTableOpen;
    out += kStepHeader.View();
    for (unsigned s = 1; s <= steps; ++s) {
        out += "<TD>";
        AppendInt(out, s);
    }
}

void AppendElementList(std::string& out, const CModel& model) {
    out += kElementsHeading.View();
    bool first = true;
    for (unsigned e = 0; e < model.GetElementCount(); ++e) {
        const CElement* element = model.GetElement(static_cast<std::int32_t>(e));
        // A missing element ends the list; the ones after it are not looked for.
        if (!element)
            break;
        StartListItem(out, first);
        markup::AppendEscaped(out, element->GetName());
        out += " = ";
        AppendFloat(out, element->GetValue());
        out += "<br>";
    }
}

// The state labels of a work built from rules (one per state), or none.
const std::vector<std::string>* StateLabels(const CProject& project) {
    // Labels count only when there is exactly one per state. AppendMatrix and AppendProbsAtPoint
    // rely on this when they index the labels by state without a range check. The pointer leads
    // into the project, which keeps ownership.
    return !project.m_StateLabels.empty() && project.m_StateLabels.size() == project.GetModel().GetSize()
               ? &project.m_StateLabels
               : nullptr;
}

// With `labels`, a header row and a header column name the states.
void AppendMatrix(std::string& out, const CModel& model, const std::vector<std::string>* labels) {
    out += kMatrixHeading.View();
    out += kTableOpen;
    const std::uint16_t n = model.GetSize();
    if (labels) {
        // The empty first cell is the corner above the label column; without it the header labels
        // would stand one column too far left.
        out += "<TR><TD>";
        for (const std::string& label : *labels) {
            out += "<TD>";
            markup::AppendEscaped(out, label);
        }
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        out += "<TR>";
        if (labels) {
            out += "<TD>";
            markup::AppendEscaped(out, (*labels)[i]);
        }
        for (std::uint16_t j = 0; j < n; ++j) {
            out += "<TD>";
            // A cell tied to a named element shows that name, and its value can be looked up in
            // the element list; any other cell shows its rate as a number.
            const std::string name = model.GetCellElementName(i, j);
            if (!name.empty())
                markup::AppendEscaped(out, name);
            else
                AppendFloat(out, model.GetRate(i, j));
        }
    }
    out += kTableClose;
}

// Under a section's heading, when the section's results came from other inputs than the page shows.
void AppendStaleLine(std::string& out, bool stale) {
    if (!stale)
        return;
    out += "<P><B>";
    out += texts::kStaleResults.View();
    out += "</B></P>";
}

// Prints the stored values as "name = formula = value" and computes nothing, so whether they still
// fit the inputs is told only by the stale line.
void AppendCharsAtPoint(std::string& out, const CProject& project, bool stale) {
    out += kCharsAtPointHeading.View();
    AppendStaleLine(out, stale);
    bool first = true;
    for (unsigned q = 0; q < project.m_nCharCount; ++q) {
        const CCharacteristic* characteristic = project.GetCharacteristic(q);
        if (!characteristic)
            break;
        StartListItem(out, first);
        markup::AppendEscaped(out, characteristic->GetName());
        out += " = ";
        markup::AppendEscaped(out, characteristic->GetFormula());
        out += " = ";
        AppendFloat(out, characteristic->GetValue());
        out += "<br>";
    }
}

void AppendProbsAtPoint(std::string& out, const CModel& model, const std::vector<std::string>* labels, bool stale) {
    out += kProbsAtPointHeading.View();
    AppendStaleLine(out, stale);
    const float* p = model.GetProbabilities();
    // Bounded by the chain's size and by the length of the stored vector, so a vector of another
    // length is not read past its end. As the count never exceeds the chain's size, it also keeps
    // the label index in range.
    const std::size_t count = std::min<std::size_t>(model.GetSize(), model.m_pProbabilities.size());
    bool first = true;
    for (std::size_t k = 0; k < count; ++k) {
        StartListItem(out, first);
        out += 'p';
        AppendInt(out, static_cast<unsigned>(k));
        out += " = ";
        AppendFloat(out, p[k]);
        if (labels) {
            out += "  (";
            markup::AppendEscaped(out, (*labels)[k]);
            out += ')';
        }
        out += "<br>";
    }
}

// The varied elements step by step, the elements that stay fixed, and the characteristics of the sweep.
// The element values are worked out here as offering each step's value to the element, and then its
// saved value, would leave them; the elements themselves are not touched.
void AppendCharsVaried(std::string& out, const CProject& project, const CVarResults& table, bool stale) {
    const CModel& model = project.GetModel();
    const unsigned steps = project.m_nSteps;
    // Stands in when the project has no settings: withSetting is then 0, no element rows are
    // written and the list of fixed elements is left out.
    const std::vector<CVarSetting> noSettings;
    const std::vector<CVarSetting>& settings = project.m_pVarSettings ? *project.m_pVarSettings : noSettings;
    // Elements beyond the last setting appear neither as varied nor as fixed.
    const unsigned withSetting =
        std::min<unsigned>(model.GetElementCount(), static_cast<unsigned>(settings.size()));

    out += kVariedHeading.View();
    AppendStaleLine(out, stale);
    AppendStepHeader(out, steps);
    bool anyFixed = false;
    for (unsigned e = 0; e < withSetting; ++e) {
        const CElement* element = model.GetElement(static_cast<std::int32_t>(e));
        if (!element)
            break;
        const CVarSetting& setting = settings[e];
        if (!setting.IsVaried()) {
            anyFixed = true;
            continue;
        }
        out += "<TR><TH>";
        markup::AppendEscaped(out, element->GetName());
        // Carried from step to step, so a refused offer repeats the value before it: offers of
        // 0.4, 0.1 and -0.2 are shown as 0.4, 0.1 and 0.1.
        float value = element->GetValue();
        for (unsigned s = 0; s < steps; ++s) {
            value = AcceptedValue(value, SweepValue(setting, s));
            out += "<TD>";
            AppendFloat(out, value);
        }
    }
    out += kTableClose;

    if (anyFixed) {
        out += kFixedHeading.View();
        bool first = true;
        for (unsigned e = 0; e < withSetting; ++e) {
            const CElement* element = model.GetElement(static_cast<std::int32_t>(e));
            if (!element)
                break;
            const CVarSetting& setting = settings[e];
            if (setting.IsVaried())
                continue;
            StartListItem(out, first);
            markup::AppendEscaped(out, element->GetName());
            out += " = ";
            // A saved value that is negative or NaN would be refused as well, so the element's
            // present value is shown in its place.
            AppendFloat(out, AcceptedValue(element->GetValue(), setting.m_fSaved));
            out += "<br>";
        }
    }

    out += kCharsVariedHeading.View();
    AppendStepHeader(out, steps);
    const unsigned n = model.GetSize();
    for (unsigned q = 0; q < project.m_nCharCount; ++q) {
        const CCharacteristic* characteristic = project.GetCharacteristic(q);
        if (!characteristic)
            break;
        out += "<TR><TH>";
        markup::AppendEscaped(out, characteristic->GetName());
        // The table holds the rows of the n states first and those of the characteristics after
        // them: with 3 states, characteristic 1 is in row 4. The first cell the table does not
        // contain ends the row, which may then be shorter than the header.
        for (unsigned s = 0; s < steps && table.Contains(n + q, s); ++s) {
            out += "<TD>";
            AppendFloat(out, table.At(n + q, s));
        }
    }
    out += kTableClose;
}

// Reads the table's leading rows, where row k belongs to state k; the characteristics' rows behind
// them are not touched.
void AppendProbsVaried(std::string& out, const CProject& project, const CVarResults& table, bool stale) {
    const unsigned steps = project.m_nSteps;
    out += kProbsVariedHeading.View();
    AppendStaleLine(out, stale);
    AppendStepHeader(out, steps);
    for (unsigned k = 0; k < project.GetModel().GetSize(); ++k) {
        out += "<TR><TH>p";
        AppendInt(out, k);
        for (unsigned s = 0; s < steps && table.Contains(k, s); ++s) {
            out += "<TD>";
            AppendFloat(out, table.At(k, s));
        }
    }
    out += kTableClose;
}

// `flush`, when given, takes what the page has so far after each picture taken in, so that a page
// written to a file holds one picture at a time.
void AppendGraphs(std::string& out, const std::string& folderText, const IFolderListing& listing,
                  const IPictureSource* embed, const std::function<void(std::string&)>& flush) {
    out += kGraphsHeading.View();
    // On Windows the preferred separator is a wchar_t, and the page is built from char.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    CEmbeddedPicture picture;
    std::uintmax_t embedded = 0;
    for (const CImageKind& kind : kImageKinds) {
        for (const std::string& name : listing.Find(folderText, kind.m_Extension)) {
            out += "<P>";
            // The caption is the name up to its first dot, so "a.b.jpg" is shown as "a"; a name
            // without a dot is shown whole, since substr accepts npos as a length.
            markup::AppendEscaped(out, std::string_view(name).substr(0, name.find('.')));
            out += "<br><IMG SRC=\"";
            picture = {};
            // The tests run from left to right, so no picture is asked for once the page's limit
            // is reached. The limit counts raw bytes, not base64 digits. As embedded never exceeds
            // it, the subtraction cannot wrap. With a limit of 10 and 7 used, a picture of 4 is
            // linked, and a later one of 3 can still be embedded.
            if (embed && embedded < kMaxEmbeddedPerPage &&
                embed->Take(folderText, name, kind.m_Extension, picture) &&
                picture.m_Bytes.size() <= kMaxEmbeddedPerPage - embedded) {
                embedded += picture.m_Bytes.size();
                out += "data:";
                markup::AppendEscaped(out, picture.m_MimeType);
                out += ";base64,";
                AppendBase64(out, picture.m_Bytes);
                picture = {};
                // This happens in the middle of an IMG tag. The closing quote and the tag's end
                // are appended to the emptied string and go out with the next part, so the parts
                // must be written in the order they come.
                if (flush)
                    flush(out);
            } else {
                markup::AppendEscaped(out, folderText);
                out += separator;
                markup::AppendEscaped(out, name);
            }
            out += '"';
            out += kind.m_TagEnd;
        }
    }
}

// The accepted sweep table when it holds every row the characteristics section reads.
const CVarResults* TableForCharsVaried(const CProject& project) {
    if (!project.VarTableUsable())
        return nullptr;
    // With 3 states and 2 characteristics the last row read is row 4, so 5 rows are needed. The
    // pointer returned is the project's own table and is not to be freed.
    const unsigned rows = project.GetModel().GetSize() + unsigned(project.m_nCharCount);
    return project.m_pVarResults->m_nRows >= rows ? project.m_pVarResults.get() : nullptr;
}

// Asks for no number of rows, so a table too short for the characteristics can still serve here;
// AppendProbsVaried tests each cell before reading it.
const CVarResults* TableForProbsVaried(const CProject& project) {
    return project.VarTableUsable() ? project.m_pVarResults.get() : nullptr;
}

} // namespace

// Reads a picture whole and accepts it only if its first bytes fit the format its extension names.
// TIFF passes here, though it has no MIME type; CFilePictureSource::Take is what turns it down for
// embedding. The extension must match the table exactly, with its dot and in lower case.
bool ReadPictureFile(const std::string& folderText, const std::string& name, std::string_view extension,
                     std::string& bytes) {
    const auto kind = std::find_if(kImageKinds.begin(), kImageKinds.end(),
                                   [&](const CImageKind& k) { return k.m_Extension == extension; });
    // The name has to be a single path component: a separator or a dot name would lead out of the
    // given folder. Both slashes are refused on every platform.
    if (kind == kImageKinds.end() || name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return false;
    regularfile::COpened opened =
        regularfile::OpenForRead(FolderFilePath(folderText, name), regularfile::ELinks::Refuse);
    // The length is checked before the buffer is allocated, so an oversized file costs no memory.
    // Up to this point a refusal leaves the caller's bytes as they were; later ones empty them.
    if (!opened.m_File || opened.m_nSize > kMaxEmbeddedPicture)
        return false;
    // Exactly the length seen at the open is read. A file that has shrunk since then gives a short
    // read and is refused; of one that has grown, only the first m_nSize bytes are taken.
    bytes.assign(static_cast<std::size_t>(opened.m_nSize), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), opened.m_File.get()) != bytes.size()) {
        bytes.clear();
        return false;
    }
    // An empty file fits no signature and is refused here.
    const bool signed_ =
        std::any_of(kind->m_Signatures.begin(), kind->m_Signatures.end(),
                    [&](std::string_view mark) { return !mark.empty() && bytes.starts_with(mark); });
    if (!signed_)
        bytes.clear();
    return signed_;
}

bool CFilePictureSource::Take(const std::string& folderText, const std::string& name,
                              std::string_view extension, CEmbeddedPicture& picture) const {
    const auto kind = std::find_if(kImageKinds.begin(), kImageKinds.end(),
                                   [&](const CImageKind& k) { return k.m_Extension == extension; });
    // Checked before reading, so a TIFF is refused without its file being opened; AppendGraphs
    // then writes a link to it.
    if (kind == kImageKinds.end() || kind->m_MimeType.empty())
        return false;
    if (!ReadPictureFile(folderText, name, extension, picture.m_Bytes))
        return false;
    picture.m_MimeType = kind->m_MimeType;
    return true;
}

// Switches on the sections that have results to show; flags not set here keep the defaults of
// CReportSections. The sweep flags use the same lookups as BuildPage, so a section chosen here
// finds its table there as long as the project does not change in between.
CReportSections DefaultReportSections(const CProject& project) {
    const CModel& model = project.GetModel();
    CReportSections sections;
    sections.m_bMatrix = model.m_bElementCountSet && model.m_bMatrixEntered;
    sections.m_bCharsAtPoint = project.m_bCharsComputed;
    sections.m_bProbsAtPoint = model.m_bSolved;
    sections.m_bCharsVaried = project.m_bCharsComputed && TableForCharsVaried(project) != nullptr;
    sections.m_bProbsVaried = TableForProbsVaried(project) != nullptr;
    return sections;
}

namespace {

// With a flush callback the returned string is only what came after the last flush, and the caller
// must still write it; without one it is the whole page.
std::string BuildPage(const CProject& project, const CReportSections& sections, const std::string& folderText,
                      const IFolderListing& listing, const IPictureSource* embed,
                      const std::function<void(std::string&)>& flush) {
    const CModel& model = project.GetModel();
    // Found once, before any section is written, so all the stale lines rest on the same state of
    // the project.
    const stale::CStaleResults stale = stale::FindStale(project);
    std::string out;
    out += kPageStart;
    // The code page is declared only when a picture source is given.
    if (embed)
        out += kCodePage;
    out += kPageHead.View();
    out += kPageTitle.View();
    out += kInfoHeading.View();
    out += kDateLabel.View();
    markup::AppendEscaped(out, project.m_strDate);
    out += "<br>";
    out += kSurnameLabel.View();
    markup::AppendEscaped(out, project.m_strSurname);
    out += "<br>";
    out += kNameLabel.View();
    markup::AppendEscaped(out, project.m_strName);
    out += "<br>";
    out += kGroupLabel.View();
    markup::AppendEscaped(out, project.m_strGroup);
    out += "<br>";

    if (sections.m_bMatrix) {
        AppendElementList(out, model);
        AppendMatrix(out, model, StateLabels(project));
    }
    if (sections.m_bDiagram)
        reportdiagram::AppendDiagramSection(out, project);
    if (sections.m_bEquations)
        reportdiagram::AppendEquationsSection(out, project);
    if (sections.m_bCharsAtPoint) {
        // The matrix section has already listed the elements, so they are repeated only when that
        // section is left out.
        if (!sections.m_bMatrix)
            AppendElementList(out, model);
        AppendCharsAtPoint(out, project, stale.m_bCharacteristics);
    }
    // The flags come from the caller and may ask for results the project does not have, so this
    // section and the two sweep sections test for their data again and are left out silently
    // without it.
    if (sections.m_bProbsAtPoint && model.GetProbabilities())
        AppendProbsAtPoint(out, model, StateLabels(project), stale.m_bProbabilities);
    if (sections.m_bCharsVaried)
        if (const CVarResults* table = TableForCharsVaried(project))
            AppendCharsVaried(out, project, *table, stale.m_bSweep);
    if (sections.m_bProbsVaried)
        if (const CVarResults* table = TableForProbsVaried(project))
            AppendProbsVaried(out, project, *table, stale.m_bSweep);
    if (sections.m_bGraphs)
        AppendGraphs(out, folderText, listing, embed, flush);
    out += kPageEnd;
    return out;
}

} // namespace

std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText, const IFolderListing& listing,
                            const IPictureSource* embed) {
    // The empty function object tests false in AppendGraphs, so nothing is flushed and the page
    // stays in one string.
    return BuildPage(project, sections, folderText, listing, embed, {});
}

std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText, const IPictureSource* embed) {
    // The temporary listing lives until the full expression ends, which covers the whole building
    // of the page.
    return BuildReportPage(project, sections, folderText, CFileSystemListing(), embed);
}

bool WriteReportFile(const std::filesystem::path& path, std::string_view page, std::error_code* error) {
    // Reads errno at the moment it is called, so it has to follow the failed operation directly. A
    // stream need not set errno, hence EIO when it is still 0.
    auto fail = [error]() {
        if (error)
            *error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        return false;
    };
    errno = 0;
    // Binary mode keeps line ends and code page bytes as they are in the page.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return fail();
    file.write(page.data(), static_cast<std::streamsize>(page.size()));
    // Closed before the test, because buffered bytes may reach the disk only now and a full disk
    // may show only here. A failure of the write above stays in the stream's state and is seen by
    // the same test.
    file.close();
    if (file.fail())
        return fail();
    if (error)
        error->clear();
    return true;
}

bool WriteReport(const CProject& project, const CReportSections& sections, const std::string& folderText,
                 const std::filesystem::path& path, std::error_code* error, const IPictureSource* embed) {
    // Takes the code as an argument, unlike its namesake in WriteReportFile, because running out
    // of memory is reported as ENOMEM whatever errno holds.
    auto fail = [error](int code) {
        if (error)
            *error = std::error_code(code, std::generic_category());
        return false;
    };
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return fail(errno != 0 ? errno : EIO);
    // Does not test the write: a failure stays in the stream's state, later writes then do
    // nothing, and the check after close reports it. shrink_to_fit asks for the memory back, since
    // clear alone would usually keep room for the largest picture so far.
    auto flush = [&file](std::string& part) {
        file.write(part.data(), static_cast<std::streamsize>(part.size()));
        part.clear();
        part.shrink_to_fit();
    };
    try {
        std::string rest = BuildPage(project, sections, folderText, CFileSystemListing(), embed, flush);
        // Writes what follows the last embedded picture, or the entire page when none was
        // embedded.
        flush(rest);
    } catch (const std::bad_alloc&) {
        // Only a lack of memory becomes an error code; other exceptions pass on to the caller, and
        // the stream's destructor closes the file in either case.
        return fail(ENOMEM);
    }
    // Listing the folder and reading pictures may have left a value in errno that has nothing to
    // do with this file.
    errno = 0;
    file.close();
    if (file.fail())
        return fail(errno != 0 ? errno : EIO);
    if (error)
        error->clear();
    return true;
}
