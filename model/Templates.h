#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CModel;
class CProject;

namespace templates {

// Textbook queueing models ready to study: each template builds a complete piece of work through the
// model's own operations (elements with the textbook names, the rate matrix with its cells tied to the
// elements and weighted by coefficients, the standard characteristics as formulas), solves it and
// computes the characteristics. The parameter lists are data that the dialog and the batch tool read.

// One parameter: a whole count that shapes the chain (servers, places, machines) or a rate, which
// becomes an element of the same name.
struct CTemplateParam {
    std::string_view m_Name; // as typed after "--" and shown in the dialog: "c", "la"
    bool m_bInteger;         // a whole count; otherwise a rate
    double m_dDefault;
    double m_dMin;                  // inclusive for counts; rates must be above it (it is 0)
    double m_dMax;                  // inclusive
    std::string_view m_Description; // cp1251, e.g. "число каналов"
};

// A characteristic a template defines: its name and formula text.
struct CTemplateCharacteristic {
    std::string m_strName;
    std::string m_strFormula;
};

struct CTemplate {
    std::string_view m_Name;    // the batch tool's name: "mmck"
    std::string_view m_Title;   // cp1251: "M/M/c/K"
    std::string_view m_Summary; // cp1251, one line
    std::string_view m_Formula; // cp1251: the stationary p_k in closed form; empty when there is none
    std::vector<CTemplateParam> m_Params;
    // The rules between parameters (c <= K and the like) for values within their ranges: the message
    // naming the bad parameter (cp1251), empty when they hold.
    std::string (*m_pCheck)(const std::vector<double>& values);
    // Sets up the elements and the matrix of a fresh model for `values`, which have passed the checks,
    // and answers the characteristics in list order.
    std::vector<CTemplateCharacteristic> (*m_pBuild)(CModel& model, const std::vector<double>& values);
};

// All templates, in the order the dialog lists them.
const std::vector<CTemplate>& Templates();
// The template of that batch-tool name, or null.
const CTemplate* FindTemplate(std::string_view name);

// The position of the parameter named `name`, or -1.
int FindTemplateParam(const CTemplate& templ, std::string_view name);
// The defaults of every parameter, in list order.
std::vector<double> TemplateDefaults(const CTemplate& templ);

// A parameter's value as a text to show or type: counts as whole numbers, rates in the shortest form
// that reads back to the same double ("0.75", "1e-06"); never a decimal comma.
std::string TemplateValueText(const CTemplateParam& param, double value);

// Reads the text typed for one parameter (blanks around it ignored, a decimal comma read as the point):
// a count is digits only, a rate a plain decimal number. The message (cp1251) when the text is not
// such a number or lies outside the parameter's range; `value` is set only when the answer is empty.
std::string ReadTemplateParam(const CTemplateParam& param, std::string_view text, double& value);

// Checks a full set of values: each within its range, then the template's own rules. Empty when fine,
// otherwise the message (cp1251) naming the first bad parameter.
std::string CheckTemplateValues(const CTemplate& templ, const std::vector<double>& values);

// Reads the texts typed for every parameter (cp1251, in list order) as ReadTemplateParam does, then
// checks the whole set: the first message, or empty with `values` set.
std::string ReadTemplateValues(const CTemplate& templ, const std::vector<std::string>& texts,
                               std::vector<double>& values);

// Checks `values` and, when they pass, replaces the work in `project` by the template's (Reset, then
// the build): solved and its characteristics computed, no sweep and no graphs. On a refusal the
// message is returned and the project is untouched. When the values pass, `solveCode` receives the
// solve's code (SOLVE_OK unless the chain defeats the solver; the work is then built but unsolved).
std::string MakeTemplateWork(const CTemplate& templ, const std::vector<double>& values, CProject& project,
                             std::uint8_t& solveCode);

// The path every generated work takes (templates, rule texts): Reset the project, let `build` set up the
// fresh model (elements and matrix) and answer the characteristics, solve, enter the formulas and
// compute them in list order. Answers the solve's code; the work is built (unsolved) whatever it is.
std::uint8_t MakeWork(CProject& project,
                      const std::function<std::vector<CTemplateCharacteristic>(CModel&)>& build);
// The elements of a fresh model, named and valued in list order.
void SetWorkElements(CModel& model, const std::vector<std::pair<std::string, double>>& elements);
// Cell (i, j) tied to element `element` with the coefficient `coefficient`.
void TieWorkCell(CModel& model, unsigned i, unsigned j, int element, double coefficient);

} // namespace templates
