#pragma once

#include <string>
#include <vector>

namespace templates {
struct CTemplate;
}

namespace rules {

// The template's model at `values` (checked by the caller) written as a rule text (cp1251) to start
// from: the same elements, cells and characteristics' values as the template's work, its
// characteristics written without subtraction.
std::string TemplateRuleText(const templates::CTemplate& templ, const std::vector<double>& values);

} // namespace rules
