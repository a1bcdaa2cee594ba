#pragma once

#include <ostream>
#include <string>

class CProject;

namespace cli {

// Finds the results of a work read from `file` that were computed for other data than the file holds,
// by computing them afresh (so a file saved by any version is judged), stamps them so that the report
// says so in their sections, and warns on `err` in one line. Silent when every result is current.
void WarnOfStaleResults(CProject& project, const std::string& file, std::ostream& err);

} // namespace cli
