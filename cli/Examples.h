#pragma once

#include "AxisSettings.h"
#include "Project.h"

#include <string_view>
#include <vector>

// The sample projects shipped in examples/: template works (Templates.h) signed by a sample student,
// each with a sweep accepted and two graphs, a probability and a characteristic.
struct CExample {
    std::string_view m_FileName;
    std::string_view m_Title;
    std::string_view m_Template;      // the template's name
    std::vector<double> m_Values;     // its parameters
    std::vector<CVarSetting> m_Sweep; // per element: initial value and step (the saved value is filled in)
    std::uint16_t m_nSteps;
    unsigned m_nGraphState;          // the probability graph's state
    unsigned m_nGraphCharacteristic; // the characteristic graph's position in the list
    bool m_bManualY;                 // the Y axis by hand, 0 to 4 in steps of 0.5, with grid lines
};

const std::vector<CExample>& Examples();

// Builds `example` into `project` (its work replaced) and `axes` (default ones).
void BuildExample(const CExample& example, CProject& project, const CAxes& axes);
