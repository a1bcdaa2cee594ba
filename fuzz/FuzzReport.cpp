// The report page of any project a data file can hold. Every tag on the page must be one the page
// builder writes itself, whatever the user texts, formulas, names, folder and file names hold, and
// building the page must leave the project as it was.
#include "FuzzSupport.h"

#include "FolderListing.h"
#include "Project.h"
#include "ReportPage.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lists the project's graph names as image files, so that file names come from the input too.
class CGraphNameListing final : public IFolderListing {
public:
    explicit CGraphNameListing(const CProject& project) : m_Project(project) {}
    std::vector<std::string> Find(const std::string&, std::string_view extension) const override {
        std::vector<std::string> names;
        for (int k = 0; k < m_Project.m_nGraphCount; ++k)
            if (const CGraph* graph = m_Project.GetGraph(k))
                names.push_back(graph->m_strGraphName + std::string(extension));
        return names;
    }

private:
    const CProject& m_Project;
};

bool IsWrittenTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 19> kTags = {
        "HTML",
        "/HTML",
        "HEAD",
        "/HEAD",
        "TITLE",
        "/TITLE",
        "BODY bgcolor=white text=black link=red vlink=maroon alink=fuschia",
        "/BODY",
        "H2 ALIGN=CENTER",
        "/H2",
        "H3 ALIGN=LEFT",
        "/H3",
        "P",
        "br",
        "TABLE BORDER=3 CELLSPACING=2 CELLPADDING=2",
        "/TABLE",
        "TR",
        "TH",
        "TD",
    };
    for (std::string_view known : kTags)
        if (tag == known)
            return true;
    // An image: the quoted path holds no quote of its own.
    constexpr std::string_view kImage = "IMG SRC=\"";
    if (tag.substr(0, kImage.size()) != kImage)
        return false;
    const std::string_view rest = tag.substr(kImage.size());
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos)
        return false;
    const std::string_view after = rest.substr(close + 1);
    return after.empty() || after == " border = 2";
}

// Aborts unless every "<" opens a tag of the builder and no ">" or quote stands outside a tag.
void CheckMarkup(std::string_view page) {
    std::size_t k = 0;
    while (k < page.size()) {
        const char c = page[k];
        if (c == '>' || c == '"')
            std::abort();
        if (c != '<') {
            ++k;
            continue;
        }
        const std::size_t end = page.find('>', k);
        if (end == std::string_view::npos || !IsWrittenTag(page.substr(k + 1, end - k - 1)))
            std::abort();
        k = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingSink();
    CProject project;
    CFuzzAxes axes;
    if (!DecodeProject(project, std::string_view(reinterpret_cast<const char*>(data), size), axes.Axes(),
                       "fuzz.qvl"))
        return 0;

    const std::string before = EncodedOrAbort(project, axes);
    CReportSections all;
    all.m_bMatrix = all.m_bCharsAtPoint = all.m_bProbsAtPoint = true;
    all.m_bCharsVaried = all.m_bProbsVaried = all.m_bGraphs = true;
    const CGraphNameListing listing(project);
    // The group text doubles as the folder, so folder texts come from the input as well.
    CheckMarkup(BuildReportPage(project, all, project.m_strGroup, listing));
    CheckMarkup(BuildReportPage(project, DefaultReportSections(project), project.m_strSurname, listing));
    if (EncodedOrAbort(project, axes) != before)
        std::abort(); // the report changed the project
    return 0;
}
