// quanvel-cli report: the HTML report.
#include "Cli.h"
#include "CliLoad.h"

#include "ReportPage.h"

#ifdef QUANVEL_HAVE_PLOT
#include "ReportPictures.h"
#endif

#include <filesystem>
#include <optional>

namespace cli {

namespace {

// Parses a comma-separated list of report section names; false on an unknown name.
bool ParseSections(const std::string& list, CReportSections& sections, std::string& error) {
    sections = CReportSections{};
    const std::pair<std::string_view, bool CReportSections::*> names[] = {
        {"matrix", &CReportSections::m_bMatrix},        {"chars", &CReportSections::m_bCharsAtPoint},
        {"probs", &CReportSections::m_bProbsAtPoint},   {"charsvar", &CReportSections::m_bCharsVaried},
        {"probsvar", &CReportSections::m_bProbsVaried}, {"graphs", &CReportSections::m_bGraphs},
        {"diagram", &CReportSections::m_bDiagram},     {"equations", &CReportSections::m_bEquations},
    };
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name(list.data() + start, comma - start);
        bool known = false;
        for (const auto& [text, member] : names)
            if (name == text) {
                sections.*member = true;
                known = true;
            }
        if (!known && !name.empty()) {
            error = "неизвестный раздел отчета " + std::string(name);
            return false;
        }
        start = comma + 1;
    }
    return true;
}

} // namespace

int CliReport(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "report", {"--embed"}, {"-o", "--sections", "--graphs"}, options, io, status))
        return status;
    if (!options.m_Values.count("-o"))
        return UsageError(io, "report", "не указан файл отчета (-o)");
    std::optional<CReportSections> chosen;
    if (options.m_Values.count("--sections")) {
        std::string error;
        if (!ParseSections(options.m_Values["--sections"], chosen.emplace(), error))
            return UsageError(io, "report", error);
    }
    const bool graphsSection = chosen && chosen->m_bGraphs;
    const bool graphsFolder = options.m_Values.count("--graphs") != 0;
    if (graphsFolder && !graphsSection)
        return UsageError(io, "report", "--graphs задан без раздела graphs");
    if (graphsSection && !graphsFolder)
        return UsageError(io, "report", "раздел graphs требует папку --graphs");
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    const CProject& project = loaded.m_Project;
    const CReportSections sections = chosen ? *chosen : DefaultReportSections(project);
    // The page links its pictures by the folder's full path, so that the links hold wherever the page
    // is written. The folder is a model text like any other (cp1251); the page builder lists it on disk.
    std::string folder;
    if (graphsFolder) {
        const std::string& typed = options.m_Values["--graphs"];
        std::error_code error;
        std::filesystem::path full =
            std::filesystem::absolute(std::filesystem::path(std::u8string(typed.begin(), typed.end())), error)
                .lexically_normal();
        if (!full.has_filename() && full.has_relative_path())
            full = full.parent_path(); // the page puts the separator before each name itself
        const std::u8string text = full.u8string();
        folder = Utf8ToCp1251(std::string(text.begin(), text.end()));
    }
#ifdef QUANVEL_HAVE_PLOT
    const CQtPictureSource pictures; // TIFF pictures converted to PNG
#else
    const CFilePictureSource pictures; // TIFF pictures stay linked
#endif
    const IPictureSource* embed = options.Has("--embed") ? &pictures : nullptr;
    std::error_code error;
    const std::string& out = options.m_Values["-o"];
    if (!WriteReport(project, sections, folder, std::filesystem::path(out), &error, embed)) {
        io.m_Err << "quanvel-cli: не удалось записать отчет " << out << ": " << error.message() << '\n';
        return kExitFile;
    }
    return kExitOk;
}

} // namespace cli
