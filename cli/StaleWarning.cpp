/*
 * Turns one recheck of a loaded work into two effects: stamps on the project and a single warning
 * line naming the outdated results.
 */
#include "StaleWarning.h"

#include "Cp1251.h"
#include "Project.h"
#include "ResultStamps.h"
#include "Texts.h"

namespace cli {

void WarnOfStaleResults(CProject& project, const std::string& file, std::ostream& err) {
    const stale::CStaleResults found = stale::Recheck(project);
    // Stamping precedes the early return, so a work with no stale results is stamped too.
    stale::StampAs(project, found);
    if (!found.Any())
        return;
    err << "quanvel-cli: " << file << ": " << Cp1251ToUtf8(texts::kStaleResults) << ':';
    const char* separator = " ";
    const std::pair<bool, const char*> results[] = {{found.m_bProbabilities, "стационарные вероятности"},
                                                     {found.m_bCharacteristics, "характеристики в точке"},
                                                     {found.m_bSweep, "результаты варьирования"}};
    for (const auto& [stale, what] : results) {
        if (!stale)
            continue;
        err << separator << what;
        // The first name follows a space, later ones a comma.
        separator = ", ";
    }
    err << '\n';
}

} // namespace cli
