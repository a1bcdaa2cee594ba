#pragma once

#include "FolderListing.h"
#include "Project.h"

#include <cstdint>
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
    bool m_bDiagram = false;      // the state diagram (never ticked by default)
    bool m_bEquations = false;    // the Kolmogorov balance equations (never ticked by default)
};

// A picture taken into the page itself: its MIME type and its bytes.
struct CEmbeddedPicture {
    std::string m_MimeType;
    std::string m_Bytes;
};

// Where a page that embeds its pictures gets them.
class IPictureSource {
public:
    virtual ~IPictureSource() = default;
    // The picture `name` (cp1251) of the folder `folderText` (cp1251, as typed), listed by `extension`
    // (".jpg", ".bmp", ".gif", ".png" or ".tiff"), in a form that browsers show. False when it cannot be
    // had; the page then links that picture by its path as the plain page does.
    virtual bool Take(const std::string& folderText, const std::string& name, std::string_view extension,
                      CEmbeddedPicture& picture) const = 0;
};

// The files' own bytes for JPEG, BMP, GIF and PNG pictures (as ReadPictureFile takes them); nothing for
// TIFF, which browsers do not show and which has to be converted by someone who can.
class CFilePictureSource : public IPictureSource {
public:
    bool Take(const std::string& folderText, const std::string& name, std::string_view extension,
              CEmbeddedPicture& picture) const override;
};
// The largest picture a page takes in; a larger one is linked.
inline constexpr std::uintmax_t kMaxEmbeddedPicture = std::uintmax_t{32} << 20;
// The most picture bytes one page takes in; the pictures after that are linked.
inline constexpr std::uintmax_t kMaxEmbeddedPerPage = std::uintmax_t{256} << 20;

// The bytes of the picture `name` of the folder `folderText` (both cp1251) into `bytes`, when it may go
// into a page: a regular file of the folder itself (the name has no separator and is no link), of at
// most kMaxEmbeddedPicture bytes, whose bytes begin with the signature of the format its extension
// (".jpg", ".bmp", ".gif", ".png", ".tiff") names. False otherwise, without waiting on a FIFO or a device.
bool ReadPictureFile(const std::string& folderText, const std::string& name, std::string_view extension,
                     std::string& bytes);

// The sections the report dialog offers and ticks for the project as it stands: the matrix once the
// element count is set and the matrix entered, the values at the point once computed, and the sweep
// tables once an accepted sweep table matches the project. Graphs are never ticked by default.
CReportSections DefaultReportSections(const CProject& project);

// The report page as cp1251 bytes, without line breaks. Texts copied from the project and from the file
// system are escaped for HTML (& < > ") so that no data can add markup. The project is only read: the
// varied-elements table shows the values the sweep settings give each step without touching the
// elements. A sweep section whose rows the accepted sweep table does not hold, and the probabilities at
// the point when there are none, are left out. `folderText` is the graph folder as typed.
//
// With `embed` the page travels on its own: it declares its code page (<META charset=windows-1251>)
// and holds its pictures as data URIs taken from `embed`; otherwise it links them by their paths.
std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText, const IFolderListing& listing,
                            const IPictureSource* embed = nullptr);
// The same, with the images listed from the file system.
std::string BuildReportPage(const CProject& project, const CReportSections& sections,
                            const std::string& folderText, const IPictureSource* embed = nullptr);

// Creates (or truncates) `path` and writes `page` to it byte for byte. False when the file cannot be
// created or written completely; `error`, when given, then receives the reason.
bool WriteReportFile(const std::filesystem::path& path, std::string_view page,
                     std::error_code* error = nullptr);

// Builds the page from the file system's images (embedded from `embed` when given) and writes it to
// `path`, the pictures as they come, so that only one is held at a time. A failure to allocate is a
// failure with ENOMEM, never an exception.
bool WriteReport(const CProject& project, const CReportSections& sections, const std::string& folderText,
                 const std::filesystem::path& path, std::error_code* error = nullptr,
                 const IPictureSource* embed = nullptr);
