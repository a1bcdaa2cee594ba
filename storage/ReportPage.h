#pragma once

#include "FolderListing.h"
#include "Project.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The sections a report can hold, written in this order whatever order they were chosen in.
struct CReportSections {
    bool m_bMatrix = false;       // elements and the intensity matrix
    bool m_bCharsAtPoint = false; // characteristics at the current point
    bool m_bProbsAtPoint = false; // stationary probabilities at the current point
    bool m_bCharsVaried = false;  // varied elements and the characteristics of the sweep
    bool m_bProbsVaried = false;  // probabilities of the sweep
    bool m_bGraphs = false;       // graph images found in the graph folder
};

// The sections the report dialog offers and ticks for the project as it stands: the matrix once the
// element count is set and the matrix entered, the values at the point once computed, and the sweep
// tables once an accepted sweep table matches the project. Graphs are never ticked by default.
CReportSections DefaultReportSections(const CProject& project);

// The report page as cp1251 bytes, without line breaks. Texts copied from the project and from the file
// system are escaped for HTML (& < > ") so that no data can add markup. The project is only read: the
// varied-elements table shows the values the sweep settings give each step without touching the
// elements. A sweep section whose rows the accepted sweep table does not hold, and the probabilities at
// the point when there are none, are left out. `folderText` is the graph folder as typed.
std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText, const IFolderListing& listing);
// The same, with the images listed from the file system.
std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText);

// Creates (or truncates) `path` and writes `page` to it byte for byte. False when the file cannot be
// created or written completely; `error`, when given, then receives the reason.
bool WriteReportFile(const std::filesystem::path& path, std::string_view page,
                     std::error_code* error = nullptr);

// Builds the page from the file system's images and writes it to `path`.
bool WriteReport(const CProject& project, const CReportSections& sections, const std::string& folderText,
                 const std::filesystem::path& path, std::error_code* error = nullptr);
