#pragma once

#include "AxisSettings.h"
#include "Project.h"

#include <string_view>
#include <vector>

// The sample projects shipped in examples/: textbook queueing models built with the model's own
// operations, solved, with characteristics computed, a sweep accepted and graphs chosen.
struct CExample {
    std::string_view m_FileName;
    std::string_view m_Title;
    // Builds the example into a project that was just reset and into default axes.
    void (*m_pBuild)(CProject& project, const CAxes& axes);
};

const std::vector<CExample>& Examples();
