#pragma once

#include "RuleLexer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The rule notation read into plain data: elements, constants (already valued), state variables,
// rules with their guard, rate and updates as expression trees, and characteristics as pieces of
// formula text around the sums over states.
namespace rules {

// A message about the text: an error stops the build, a warning does not.
struct SDiagnostic {
    SPosition m_Pos;
    bool m_bWarning = false;
    std::string m_strText; // cp1251
};

enum class ENode {
    Number,
    Var,       // m_nIndex: the variable
    EnumValue, // m_nIndex: the value's position in the enumeration it is compared with
    Element,   // m_nIndex: the element
    True,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Min,
    Max,
    Abs,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    And,
    Or,
};

// One node of an expression; the children are positions in the same pool (-1 when absent). A min or
// max of several arguments is a chain of two-argument nodes.
struct SNode {
    ENode m_Kind = ENode::Number;
    SPosition m_Pos;
    double m_dValue = 0.0;
    int m_nIndex = -1;
    int m_nLeft = -1;
    int m_nRight = -1;
    std::string m_strName; // a name as written (an enumeration value before it is matched)
};

struct SElementDef {
    std::string m_strName;
    double m_dValue = 0.0;
    SPosition m_Pos;
};

struct SConstantDef {
    std::string m_strName;
    double m_dValue = 0.0;
    SPosition m_Pos;
};

struct SVariableDef {
    std::string m_strName;
    SPosition m_Pos;
    bool m_bEnum = false;
    int m_nLow = 0;  // inclusive; an enumeration runs over 0 .. its value count - 1
    int m_nHigh = 0; // inclusive
    std::vector<std::string> m_Values; // the enumeration's names, in the listed order
    int m_nInitial = 0;
    std::string m_strLowText, m_strHighText; // the bounds as written, for suggesting a guard
    std::vector<std::string> m_BoundConstants; // the constants the bounds were written with
};

enum class EUpdate { Add, Sub, Set };

struct SUpdate {
    int m_nVar = -1;
    EUpdate m_Op = EUpdate::Set;
    int m_nExpr = -1;        // into the pool
    std::string m_strExpr;   // as written, for suggesting a guard
    SPosition m_Pos;
};

struct SRuleDef {
    std::string m_strName;
    SPosition m_Pos;
    SPosition m_RatePos;
    int m_nGuard = -1;
    int m_nElement = -1;  // the rate's element, or -1 for a plain number in each state
    int m_nCoefficient = -1; // the expression multiplying the element (or the number); -1 means 1
    bool m_bDivide = false;  // ELEMENT / EXPR: the coefficient is 1 / the expression
    std::vector<SUpdate> m_Updates;
};

// A piece of a characteristic's formula: text copied into the program's formula as it stands, or a
// sum over states expanded at generation.
enum class EPiece { Text, Sum, Prob, Flow };

struct SPiece {
    EPiece m_Kind = EPiece::Text;
    std::string m_strText; // Text
    int m_nExpr = -1;      // Sum, Prob
    int m_nRule = -1;      // Flow
    SPosition m_Pos;
};

struct SCharacteristicDef {
    std::string m_strName;
    SPosition m_Pos;
    std::vector<SPiece> m_Pieces;
};

// Where the text gave a value that an override replaced: the bytes of the value's expression.
struct SReplacedValue {
    std::size_t m_nOffset = 0;
    std::size_t m_nLength = 0;
    double m_dValue = 0.0;
};

struct SProgram {
    std::vector<SElementDef> m_Elements;
    std::vector<SConstantDef> m_Constants;
    std::vector<SVariableDef> m_Variables;
    std::vector<SRuleDef> m_Rules;
    std::vector<SCharacteristicDef> m_Characteristics;
    std::vector<SNode> m_Nodes;
    std::vector<SReplacedValue> m_Replaced; // in text order
    SPosition m_End; // where the text ends
};

// Values given from outside for constants and elements (by name), in place of those in the text.
using COverrides = std::map<std::string, double, std::less<>>;

// Reads the text. Errors and warnings are appended to `diagnostics`; after an error in a statement
// reading goes on at the next one, so that one pass reports every statement's first mistake. The
// names of `overrides` that were used are put into `used`.
SProgram ParseRules(std::string_view text, const COverrides& overrides, std::vector<SDiagnostic>& diagnostics,
                    std::vector<std::string>* used = nullptr);

// The text with every value an override replaced written as the override's number, so that the text
// builds the same chain without the overrides.
std::string WithReplacedValues(std::string_view text, const SProgram& program);

// The value of an expression in a state (one value per variable); a condition is 1 or 0.
double Evaluate(const SProgram& program, int node, const int* state);

} // namespace rules
