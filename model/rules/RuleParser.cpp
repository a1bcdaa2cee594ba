/*
 * Reads the statements of a rule text into an SProgram by recursive descent and computes the
 * values of its expressions. CParser::Run() takes one statement at a time; a mistake is thrown as
 * SParseError, recorded there as a diagnostic, and reading goes on after the line end. Expressions
 * are stored as nodes in m_Program.m_Nodes that refer to their operands by index, operands before
 * the nodes that use them. The text is read once and names enter m_Names as their declarations are
 * completed, so a name has to be declared above its use. Evaluate() serves constant expressions
 * during parsing as well as finished programs.
 */
#include "RuleParser.h"

#include "NumberText.h"
#include "RuleFormula.h"
#include "RuleTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace rules {

namespace {

using texts::Fill;

// A mistake inside a statement: reading goes on at the next statement.
struct SParseError {
    SPosition m_Pos;
    std::string m_strText;
    std::string m_strUnknown; // the name an "unknown name" error is about
};

// Leaves m_strUnknown empty, so Run() does not silence the error as a consequence of an earlier
// failed declaration.
[[noreturn]] void Fail(SPosition pos, std::string text) {
    throw SParseError{pos, std::move(text), {}};
}

enum class EName { Element, Constant, Variable, Rule, Characteristic };

// m_nIndex counts within the list of the name's own kind, so an element and a variable may both
// have index 0. m_nLine is kept for the message about a second declaration.
struct SName {
    EName m_Kind;
    int m_nIndex;
    unsigned m_nLine;
};

// Where an expression stands decides which names it may use.
enum class EContext {
    Constant, // constants only: values of constants and elements, range bounds, initial values
    State,    // state variables and constants: guards, updates, sums over states
    Rate,     // and the elements
};

// What a node yields, as far as the checks care. EnumVar and EnumName are accepted only together,
// one on each side of an equality or inequality; arithmetic refuses both.
enum class EType { Number, Condition, EnumVar, EnumName };

bool IsLatinName(std::string_view name) {
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// "p" followed by digits: a probability's name in the program's formulas.
bool IsProbabilityName(std::string_view name) {
    // The size test keeps a plain "p" free for use as a name. "P1" is reserved as well as "p1",
    // although Piece() passes on only the small-letter form.
    return name.size() > 1 && (name[0] == 'p' || name[0] == 'P') &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How deep expressions may nest (parentheses, signs, "not", powers): far beyond any real rule, and a
// bound on the recursion of reading and of evaluating, so that a hostile text is an error, not a crash.
constexpr int kMaxNesting = 500;
// How tall one expression's tree may grow (a long sum is a tall tree too).
constexpr int kMaxHeight = 5000;

class CParser {
public:
    // Overrides and diagnostics are held by reference and must outlive the parser; `used` may be
    // null. The token list is complete from here on and ends with End, which Run() and Peek() rely
    // on.
    CParser(std::string_view text, const COverrides& overrides, std::vector<SDiagnostic>& diagnostics,
            std::vector<std::string>* used)
        : m_Tokens(Tokenize(text)), m_Overrides(overrides), m_Diagnostics(diagnostics), m_pUsed(used) {}

    SProgram Run() {
        m_Program.m_End = m_Tokens.back().m_Pos;
        while (Peek().m_Kind != EToken::End) {
            if (Peek().m_Kind == EToken::Newline) {
                ++m_nAt;
                continue;
            }
            // Kept for recovery: after an error both DecimalCommaAt() and MarkListedNames() scan
            // the statement again from its first token.
            const std::size_t start = m_nAt;
            m_Declaring.clear();
            try {
                Statement();
                // A statement has to use up its line. In "const a = 1 2" the value ends after 1,
                // and the leftover 2 is reported here.
                if (Peek().m_Kind != EToken::Newline && Peek().m_Kind != EToken::End)
                    Fail(Peek().m_Pos, Fill(texts::kExtraAtEnd, {Peek().m_strText}));
            } catch (const SParseError& error) {
                // When the nesting guard refuses a level, it throws from its constructor, so its
                // destructor does not run and the count stays one too high. Without this reset
                // each such error would lower the limit for the statements after it.
                m_nNesting = 0;
                // A use of a name whose own declaration failed was reported there already.
                if (const std::size_t comma = DecimalCommaAt(start, error.m_Pos); comma != 0)
                    m_Diagnostics.push_back({m_Tokens[comma].m_Pos, false, std::string(texts::kDecimalComma)});
                else if (error.m_strUnknown.empty() || !m_Broken.count(error.m_strUnknown))
                    m_Diagnostics.push_back({error.m_Pos, false, error.m_strText});
                // A name taken by NewName() but still missing from m_Names was lost with this
                // statement. After "const a = 1/0" the name a is broken, so a later "const b = a"
                // adds no second message, and b becomes broken in turn. Items completed earlier in
                // the same list stay declared.
                for (const std::string& name : m_Declaring)
                    if (!m_Names.count(name))
                        m_Broken.insert(name);
                while (Peek().m_Kind != EToken::Newline && Peek().m_Kind != EToken::End)
                    ++m_nAt;
                // Has to follow the skip above: it scans the tokens up to m_nAt, which now stands
                // at the end of the statement.
                MarkListedNames(start);
            }
        }
        // Only reported when no other error exists, since a failed var statement would also leave
        // the list empty.
        if (m_Program.m_Variables.empty() && !HasErrors())
            m_Diagnostics.push_back({SPosition{}, false, std::string(texts::kNoVariables)});
        // Moves the member out, which leaves the parser without its program, so Run() can be
        // called only once.
        return std::move(m_Program);
    }

private:
    bool HasErrors() const {
        // Looks at the whole list, so an error the caller had already put there counts too.
        return std::any_of(m_Diagnostics.begin(), m_Diagnostics.end(),
                           [](const SDiagnostic& d) { return !d.m_bWarning; });
    }

    // ---- tokens ----

    const SToken& Peek(std::size_t ahead = 0) const {
        // Looking past the end gives the End token again. The references handed out stay valid
        // while m_nAt moves, because m_Tokens does not change after construction; many methods
        // hold a token across the steps that follow it.
        return m_Tokens[std::min(m_nAt + ahead, m_Tokens.size() - 1)];
    }

    const SToken& Take() {
        const SToken& token = Peek();
        // End is not consumed, so the loops that wait for it cannot run past it.
        if (token.m_Kind != EToken::End)
            ++m_nAt;
        return token;
    }

    bool IsSign(std::string_view sign, std::size_t ahead = 0) const {
        return Peek(ahead).m_Kind == EToken::Sign && Peek(ahead).m_strText == sign;
    }

    bool TakeSign(std::string_view sign) {
        if (!IsSign(sign))
            return false;
        ++m_nAt;
        return true;
    }

    void ExpectSign(std::string_view sign) {
        if (!TakeSign(sign)) {
            // A character the notation does not know is named itself; saying which sign was
            // expected would hide the cause.
            if (Peek().m_Kind == EToken::Bad)
                Fail(Peek().m_Pos, Fill(texts::kBadChar, {Peek().m_strText}));
            Fail(Peek().m_Pos, Fill(texts::kExpectedSign, {sign}));
        }
    }

    EKeyword PeekKeyword() const {
        return Peek().m_Kind == EToken::Name ? KeywordOf(Peek().m_strText) : EKeyword::None;
    }

    bool TakeKeyword(EKeyword keyword) {
        if (PeekKeyword() != keyword)
            return false;
        ++m_nAt;
        return true;
    }

    // A name being declared: Latin, not a keyword, not a probability's name, not taken.
    const SToken& NewName() {
        const SToken& token = Peek();
        if (token.m_Kind != EToken::Name)
            Fail(token.m_Pos, token.m_Kind == EToken::Bad ? Fill(texts::kBadChar, {token.m_strText})
                                                          : std::string(texts::kExpectedName));
        if (KeywordOf(token.m_strText) != EKeyword::None)
            Fail(token.m_Pos, Fill(texts::kKeywordName, {token.m_strText}));
        if (!IsLatinName(token.m_strText))
            Fail(token.m_Pos, Fill(texts::kLatinName, {token.m_strText}));
        if (IsProbabilityName(token.m_strText))
            Fail(token.m_Pos, Fill(texts::kReservedName, {token.m_strText}));
        if (auto found = m_Names.find(token.m_strText); found != m_Names.end())
            Fail(token.m_Pos,
                 Fill(texts::kDuplicateName, {token.m_strText, std::to_string(found->second.m_nLine)}));
        // The name is only noted at this point. Declare() follows once the rest of the item has
        // been read, so "const a = a" finds no a, and after a failure Run() can tell which names
        // were left undeclared.
        ++m_nAt;
        m_Declaring.push_back(token.m_strText);
        return token;
    }

    // The index of a comma written between the digits of a number ("1,5") in the statement from token
    // `start`, when the statement failed at it or at the digits after it; 0 for none.
    std::size_t DecimalCommaAt(std::size_t start, SPosition failed) const {
        // Starting at start + 1 means a real comma never has index 0, which leaves 0 free to say
        // "none".
        for (std::size_t k = start + 1; k + 1 < m_Tokens.size() && k <= m_nAt; ++k) {
            const SToken &before = m_Tokens[k - 1], &comma = m_Tokens[k], &after = m_Tokens[k + 1];
            // The offsets demand that digits, comma and digits touch: "1,5" qualifies, "1, 5" does
            // not.
            if (comma.m_Kind != EToken::Sign || comma.m_strText != "," || before.m_Kind != EToken::Number ||
                after.m_Kind != EToken::Number || before.m_nOffset + before.m_strText.size() != comma.m_nOffset ||
                comma.m_nOffset + 1 != after.m_nOffset)
                continue;
            const auto at = [&](const SToken& token) {
                return token.m_Pos.m_nLine == failed.m_nLine && token.m_Pos.m_nColumn == failed.m_nColumn;
            };
            // The comma is blamed only when the failure stands at it or right behind it. For
            // "const a = 1,5" the list goes on after the comma, NewName() fails at 5, and the
            // message moves to the comma. A valid "max(1,5)" elsewhere in a failing statement is
            // not blamed.
            if (at(comma) || at(after))
                return k;
        }
        return 0;
    }

    // The names a failed list statement (elem, const, var) would have declared after the failing one:
    // each NAME that follows a comma and precedes ':' or '='.
    void MarkListedNames(std::size_t start) {
        const EKeyword keyword = KeywordOf(m_Tokens[start].m_strText);
        if (m_Tokens[start].m_Kind != EToken::Name ||
            (keyword != EKeyword::Elem && keyword != EKeyword::Const && keyword != EKeyword::Var))
            return;
        // In "const a = x, b = 2" with x unknown, reading stops before b; b follows a comma and
        // precedes "=", so it is marked and its later uses stay quiet. The values in "{A, B, C}"
        // do not match, as a comma or brace follows them.
        for (std::size_t k = start + 1; k + 1 < m_nAt; ++k)
            if (m_Tokens[k].m_Kind == EToken::Name && m_Tokens[k - 1].m_strText == "," &&
                (m_Tokens[k + 1].m_strText == ":" || m_Tokens[k + 1].m_strText == "=") &&
                !m_Names.count(m_Tokens[k].m_strText))
                m_Broken.insert(m_Tokens[k].m_strText);
    }

    // Carries the name along, so that Run() can drop the message when that name's own declaration
    // has already failed.
    [[noreturn]] void FailUnknown(const SToken& token) {
        throw SParseError{token.m_Pos, Fill(texts::kUnknownName, {token.m_strText}), token.m_strText};
    }

    // Callers pass the list's size() as the index and push the item right afterwards. The order
    // matters: once the item is pushed, size() would point one place too far.
    void Declare(const SToken& token, EName kind, int index) {
        m_Names[token.m_strText] = SName{kind, index, token.m_Pos.m_nLine};
    }

    // The tokens from `from` up to the current one, as written without blanks.
    std::string TextFrom(std::size_t from) const {
        std::string text;
        for (std::size_t k = from; k < m_nAt; ++k)
            text += m_Tokens[k].m_strText;
        return text;
    }

    // ---- statements ----

    void Statement() {
        const SToken& head = Peek();
        switch (PeekKeyword()) {
        case EKeyword::Elem:
            ++m_nAt;
            return ValuedList(true);
        case EKeyword::Const:
            ++m_nAt;
            return ValuedList(false);
        case EKeyword::Var:
            ++m_nAt;
            return Variables();
        case EKeyword::Rule:
            ++m_nAt;
            return Rule();
        case EKeyword::Char:
            ++m_nAt;
            return Characteristic();
        default:
            Fail(head.m_Pos, head.m_Kind == EToken::Bad ? Fill(texts::kBadChar, {head.m_strText})
                                                        : std::string(texts::kUnknownStatement));
        }
    }

    // The value an override gives `name` in place of the expression from token `from` to the current one.
    double Override(const std::string& name, double value, std::size_t from) {
        // Must be called directly after the expression is read, because the replaced span ends at
        // token m_nAt - 1. In "elem L = 2 * 3" the span starts at offset 9 and is 13 + 1 - 9 = 5
        // bytes long, inner blanks included.
        const auto found = m_Overrides.find(name);
        if (found == m_Overrides.end())
            return value;
        if (m_pUsed)
            m_pUsed->push_back(name);
        const std::size_t begin = m_Tokens[from].m_nOffset;
        const SToken& last = m_Tokens[m_nAt - 1];
        m_Program.m_Replaced.push_back({begin, last.m_nOffset + last.m_strText.size() - begin, found->second});
        return found->second;
    }

    // NAME = EXPR {, NAME = EXPR}: the elements or the constants.
    void ValuedList(bool elements) {
        do {
            const SToken& name = NewName();
            ExpectSign("=");
            const SPosition at = Peek().m_Pos;
            const std::size_t from = m_nAt;
            double value = ConstantValue();
            // The written expression has to parse even when it is replaced, but the checks below
            // see only the final value. An override can therefore take the place of an expression
            // that comes out infinite.
            value = Override(name.m_strText, value, from);
            if (!std::isfinite(value))
                Fail(at, Fill(texts::kNotFinite, {name.m_strText}));
            if (elements) {
                // Zero is allowed. In the next test 1e39 exceeds the largest float, and 1e-60 is
                // refused because it would turn into 0. The upper limit is tested first so that
                // the cast to float is not reached with a value out of its range.
                if (value < 0.0)
                    Fail(at, Fill(texts::kNegativeElement, {name.m_strText, ShortestText(value)}));
                // The work holds element values in single precision.
                if (value > std::numeric_limits<float>::max() || (value != 0.0 && static_cast<float>(value) == 0.0f))
                    Fail(at, Fill(texts::kElementRange, {name.m_strText, ShortestText(value)}));
                if (m_Program.m_Elements.size() >= kMaxItems)
                    Fail(name.m_Pos, Fill(texts::kTooMany, {texts::kWhatElements}));
                Declare(name, EName::Element, static_cast<int>(m_Program.m_Elements.size()));
                m_Program.m_Elements.push_back({name.m_strText, value, name.m_Pos});
            } else {
                Declare(name, EName::Constant, static_cast<int>(m_Program.m_Constants.size()));
                m_Program.m_Constants.push_back({name.m_strText, value, name.m_Pos});
            }
        } while (TakeSign(","));
    }

    double ConstantValue() {
        // A null state is enough here: in the Constant context Primary() refuses variables, so no
        // node of this tree reads the state.
        const int node = Expression(EContext::Constant, false);
        return Evaluate(m_Program, node, nullptr);
    }

    int IntegerBound(std::string& text) {
        const std::size_t from = m_nAt;
        const SPosition at = Peek().m_Pos;
        // Primary() adds each constant it meets to this list, so clearing it first leaves exactly
        // the constants of this one bound.
        m_UsedConstants.clear();
        const double value = ConstantValue();
        text = TextFrom(from);
        // Written as a negated equality so that NaN fails as well. Infinity equals its own floor
        // and is caught by the 1e9 limit, which also keeps the cast to int in range. 7/2 gives 3.5
        // and is refused.
        if (!(value == std::floor(value)) || std::fabs(value) > 1e9)
            Fail(at, Fill(texts::kNotInteger, {ShortestText(value)}));
        return static_cast<int>(value);
    }

    // NAME : LOW..HIGH [= VALUE] or NAME : {A, B, ...} [= A], several separated by commas.
    void Variables() {
        do {
            const SToken& name = NewName();
            ExpectSign(":");
            SVariableDef var;
            var.m_strName = name.m_strText;
            var.m_Pos = name.m_Pos;
            if (TakeSign("{")) {
                var.m_bEnum = true;
                do {
                    const SToken& value = Peek();
                    if (value.m_Kind != EToken::Name)
                        Fail(value.m_Pos, std::string(texts::kExpectedName));
                    if (KeywordOf(value.m_strText) != EKeyword::None)
                        Fail(value.m_Pos, Fill(texts::kKeywordName, {value.m_strText}));
                    if (!IsLatinName(value.m_strText))
                        Fail(value.m_Pos, Fill(texts::kLatinName, {value.m_strText}));
                    // A value may not repeat within its list or equal a declared name, but two
                    // variables may share a value name: m_EnumValues is not consulted here.
                    if (m_Names.count(value.m_strText) ||
                        std::find(var.m_Values.begin(), var.m_Values.end(), value.m_strText) != var.m_Values.end())
                        Fail(value.m_Pos, Fill(texts::kDuplicateName,
                                               {value.m_strText, std::to_string(value.m_Pos.m_nLine)}));
                    var.m_Values.push_back(value.m_strText);
                    ++m_nAt;
                } while (TakeSign(","));
                ExpectSign("}");
                // Values are stored by their place, so {idle, busy, down} becomes the range 0..2
                // and an enumeration looks like an integer variable to code that only needs the
                // bounds.
                var.m_nLow = 0;
                var.m_nHigh = static_cast<int>(var.m_Values.size()) - 1;
                if (TakeSign("=")) {
                    const SToken& value = Peek();
                    const auto found = std::find(var.m_Values.begin(), var.m_Values.end(), value.m_strText);
                    if (value.m_Kind != EToken::Name || found == var.m_Values.end())
                        Fail(value.m_Pos, Fill(texts::kEnumValueOf, {value.m_strText, var.m_strName}));
                    var.m_nInitial = static_cast<int>(found - var.m_Values.begin());
                    ++m_nAt;
                }
                // Entered only when the list and its initial value have been read. The set does
                // not record which variable a value belongs to; MatchEnum() checks that when the
                // two meet in a comparison.
                for (const std::string& value : var.m_Values)
                    m_EnumValues.insert(value);
            } else {
                const SPosition lowAt = Peek().m_Pos;
                var.m_nLow = IntegerBound(var.m_strLowText);
                // Copied before the upper bound is read, because IntegerBound() clears
                // m_UsedConstants. For "K..K+M" the result is K, M: the loop below adds M and
                // skips the second K.
                var.m_BoundConstants = m_UsedConstants;
                ExpectSign("..");
                var.m_nHigh = IntegerBound(var.m_strHighText);
                for (const std::string& constant : m_UsedConstants)
                    if (std::find(var.m_BoundConstants.begin(), var.m_BoundConstants.end(), constant) ==
                        var.m_BoundConstants.end())
                        var.m_BoundConstants.push_back(constant);
                // Equal bounds are fine and give a variable with one value; "3..1" is an error
                // reported at the lower bound.
                if (var.m_nHigh < var.m_nLow)
                    Fail(lowAt, Fill(texts::kEmptyRange, {var.m_strLowText, var.m_strHighText}));
                var.m_nInitial = var.m_nLow;
                if (TakeSign("=")) {
                    const SPosition at = Peek().m_Pos;
                    std::string text;
                    // This call clears m_UsedConstants again, but the bounds' constants are
                    // already saved, so those of the initial value do not count among them.
                    var.m_nInitial = IntegerBound(text);
                    if (var.m_nInitial < var.m_nLow || var.m_nInitial > var.m_nHigh)
                        Fail(at, Fill(texts::kInitOutside, {text, var.m_strLowText, var.m_strHighText}));
                }
            }
            Declare(name, EName::Variable, static_cast<int>(m_Program.m_Variables.size()));
            m_Program.m_Variables.push_back(std::move(var));
        } while (TakeSign(","));
    }

    // NAME : GUARD -> RATE : UPDATE {, UPDATE}
    void Rule() {
        const SToken& name = NewName();
        ExpectSign(":");
        SRuleDef rule;
        rule.m_strName = name.m_strText;
        rule.m_Pos = name.m_Pos;
        // For "fail : n > 0 -> L * n : n -= 1" the guard is n > 0, the rate splits into the
        // element L and the coefficient n, and the one update subtracts 1 from n. The guard ends
        // properly because the lexer makes "->" a single token, so Sum() does not take its "-" for
        // a subtraction.
        rule.m_nGuard = Expression(EContext::State, true);
        ExpectSign("->");
        rule.m_RatePos = Peek().m_Pos;
        SplitRate(Expression(EContext::Rate, false), rule);
        ExpectSign(":");
        do
            rule.m_Updates.push_back(Update(rule));
        while (TakeSign(","));
        // Rules are declared after their updates are read, so flow() can name only a rule that was
        // completed above it.
        Declare(name, EName::Rule, static_cast<int>(m_Program.m_Rules.size()));
        m_Program.m_Rules.push_back(std::move(rule));
    }

    SUpdate Update(const SRuleDef& rule) {
        const SToken& target = Peek();
        if (target.m_Kind != EToken::Name)
            Fail(target.m_Pos, std::string(texts::kExpectedName));
        const auto found = m_Names.find(target.m_strText);
        // A name of another kind, such as a constant, is reported as unknown too, since only
        // variables can be updated.
        if (found == m_Names.end() || found->second.m_Kind != EName::Variable)
            FailUnknown(target);
        ++m_nAt;
        SUpdate update;
        update.m_nVar = found->second.m_nIndex;
        update.m_Pos = target.m_Pos;
        // A rule may update each variable once; otherwise the result would depend on the order of
        // the updates.
        for (const SUpdate& earlier : rule.m_Updates)
            if (earlier.m_nVar == update.m_nVar)
                Fail(target.m_Pos, Fill(texts::kDuplicateUpdate, {target.m_strText}));
        // The reference stays valid through the parsing below, which adds to m_Nodes but not to
        // m_Variables.
        const SVariableDef& var = m_Program.m_Variables[update.m_nVar];
        // Kept before TakeSign() moves on, because the enumeration branch may still have to point
        // at the operator.
        const SToken& op = Peek();
        if (TakeSign("+="))
            update.m_Op = EUpdate::Add;
        else if (TakeSign("-="))
            update.m_Op = EUpdate::Sub;
        else if (TakeSign(":="))
            update.m_Op = EUpdate::Set;
        else
            Fail(op.m_Pos, Fill(texts::kExpectedSign, {"+=, -=, :="}));
        if (var.m_bEnum) {
            const SToken& value = Peek();
            const auto at = std::find(var.m_Values.begin(), var.m_Values.end(), value.m_strText);
            if (update.m_Op != EUpdate::Set || value.m_Kind != EToken::Name || at == var.m_Values.end())
                Fail(update.m_Op != EUpdate::Set ? op.m_Pos : value.m_Pos, Fill(texts::kEnumUpdate, {var.m_strName}));
            ++m_nAt;
            SNode node;
            node.m_Kind = ENode::Number;
            // The name is resolved at once against this variable's own list: with {idle, busy}, "s
            // := busy" stores the plain number 1, so evaluating the update needs no special case
            // for enumerations.
            node.m_dValue = double(at - var.m_Values.begin());
            node.m_Pos = value.m_Pos;
            update.m_nExpr = Add(std::move(node));
            update.m_strExpr = value.m_strText;
            return update;
        }
        const std::size_t from = m_nAt;
        const SPosition at = Peek().m_Pos;
        // A lone enumeration name is let through only so that the next lines can refuse it with a
        // message naming the variable.
        const int expr = Expression(EContext::State, false, true);
        if (m_Program.m_Nodes[expr].m_Kind == ENode::EnumValue)
            Fail(at, Fill(texts::kRangeUpdate, {var.m_strName}));
        update.m_nExpr = expr;
        update.m_strExpr = TextFrom(from);
        return update;
    }

    // The rate: ELEMENT, ELEMENT * EXPR, EXPR * ELEMENT, ELEMENT / EXPR, or EXPR without an element.
    void SplitRate(int node, SRuleDef& rule) {
        if (!HasElement(node)) {
            rule.m_nCoefficient = node;
            return;
        }
        rule.m_nCoefficient = Factor(node, rule.m_nElement);
        // Factor() answers -1 when the element stands alone, so the rate "L" gets an explicit
        // coefficient node of 1.
        if (rule.m_nCoefficient < 0) {
            SNode one;
            one.m_Kind = ENode::Number;
            one.m_dValue = 1.0;
            rule.m_nCoefficient = Add(std::move(one));
        }
    }

    // The coefficient of the element in a product or quotient `node` that holds it as a factor (-1
    // for the element alone); anywhere else the element is an error.
    int Factor(int node, int& element) {
        // A copy, not a reference: the recursive calls may add nodes, and growing m_Nodes can move
        // its contents.
        const SNode n = m_Program.m_Nodes[node];
        if (n.m_Kind == ENode::Element) {
            element = n.m_nIndex;
            return -1;
        }
        const bool left = n.m_nLeft >= 0 && HasElement(n.m_nLeft);
        const bool right = n.m_nRight >= 0 && HasElement(n.m_nRight);
        // The element must be in exactly one operand, which refuses L * L and L * M. For 2 * L *
        // n, read as (2 * L) * n, the inner product yields the coefficient 2 and this level builds
        // 2 * n.
        if (n.m_Kind == ENode::Mul && left != right) {
            const int inner = Factor(left ? n.m_nLeft : n.m_nRight, element);
            const int other = left ? n.m_nRight : n.m_nLeft;
            return inner < 0 ? other : Binary(ENode::Mul, inner, other, n.m_Pos);
        }
        // Only the dividend may hold the element. L / n yields the coefficient 1 / n, with the 1
        // added because nothing else remains on top; n / L falls through to the error.
        if (n.m_Kind == ENode::Div && left && !right) {
            int inner = Factor(n.m_nLeft, element);
            if (inner < 0) {
                SNode one;
                one.m_Kind = ENode::Number;
                one.m_dValue = 1.0;
                one.m_Pos = n.m_Pos;
                inner = Add(std::move(one));
            }
            return Binary(ENode::Div, inner, n.m_nRight, n.m_Pos);
        }
        // Reached for shapes such as L + 1, or an element on both sides. The message points at the
        // leftmost element of this subtree.
        const int misplaced = FirstElement(node);
        Fail(m_Program.m_Nodes[misplaced].m_Pos,
             Fill(texts::kElemInRate, {m_Program.m_Elements[m_Program.m_Nodes[misplaced].m_nIndex].m_strName}));
    }

    bool HasElement(int node) const { return FirstElement(node) >= 0; }

    int FirstElement(int node) const {
        if (node < 0)
            return -1;
        const SNode& n = m_Program.m_Nodes[node];
        if (n.m_Kind == ENode::Element)
            return node;
        // Goes left first, so the element found is the one written first. The recursion is bounded
        // by the height limit that Add() enforces.
        const int left = FirstElement(n.m_nLeft);
        return left >= 0 ? left : FirstElement(n.m_nRight);
    }

    // NAME = formula of the program's language, with sum(...), prob(...) and flow(...) over states.
    void Characteristic() {
        const SToken& name = NewName();
        ExpectSign("=");
        if (m_Program.m_Characteristics.size() >= kMaxItems)
            Fail(name.m_Pos, Fill(texts::kTooMany, {texts::kWhatCharacteristics}));
        SCharacteristicDef def;
        def.m_strName = name.m_strText;
        def.m_Pos = name.m_Pos;
        if (Peek().m_Kind == EToken::Newline || Peek().m_Kind == EToken::End)
            Fail(Peek().m_Pos, std::string(texts::kExpectedOperand));
        // Each Piece() either takes at least one token or throws, so the loop reaches the line
        // end. The formula stays a flat list in the order of the text; only what stands inside
        // sum() and prob() is turned into a tree.
        while (Peek().m_Kind != EToken::Newline && Peek().m_Kind != EToken::End)
            def.m_Pieces.push_back(Piece());
        // Declared after its pieces, so a formula can refer to characteristics above it but not to
        // itself.
        Declare(name, EName::Characteristic, static_cast<int>(m_Program.m_Characteristics.size()));
        m_Program.m_Characteristics.push_back(std::move(def));
    }

    SPiece Piece() {
        const SToken& token = Peek();
        SPiece piece;
        piece.m_Pos = token.m_Pos;
        if (token.m_Kind == EToken::Bad)
            Fail(token.m_Pos, Fill(texts::kBadChar, {token.m_strText}));
        if (token.m_Kind == EToken::Number) {
            ++m_nAt;
            // Rewritten rather than copied, because the formula language has no exponents: 1e-3
            // becomes "0.001".
            piece.m_strText = FormulaNumberText(token.m_dValue);
            return piece;
        }
        if (token.m_Kind == EToken::Sign) {
            // The length test comes first, since "+=" and "->" also begin with a character from
            // the accepted set.
            if (token.m_strText.size() != 1 || std::string_view("+-*/^()").find(token.m_strText[0]) ==
                                                   std::string_view::npos)
                Fail(token.m_Pos, Fill(texts::kCharSign, {token.m_strText}));
            ++m_nAt;
            piece.m_strText = token.m_strText;
            return piece;
        }
        const EKeyword keyword = KeywordOf(token.m_strText);
        if ((keyword == EKeyword::Sum || keyword == EKeyword::Prob || keyword == EKeyword::Flow) && IsSign("(", 1)) {
            // Steps over the keyword and its "(" together; IsSign("(", 1) has just confirmed both.
            m_nAt += 2;
            if (keyword == EKeyword::Flow) {
                const SToken& rule = Peek();
                const auto found = m_Names.find(rule.m_strText);
                if (rule.m_Kind != EToken::Name || found == m_Names.end() || found->second.m_Kind != EName::Rule)
                    Fail(rule.m_Pos, Fill(texts::kUnknownRule, {rule.m_strText}));
                ++m_nAt;
                piece.m_Kind = EPiece::Flow;
                piece.m_nRule = found->second.m_nIndex;
            } else {
                piece.m_Kind = keyword == EKeyword::Sum ? EPiece::Sum : EPiece::Prob;
                // prob() needs a condition, as in prob(n = 0), while sum() needs a number, as in
                // sum(n). Both are read in the State context, where elements are refused.
                piece.m_nExpr = Expression(EContext::State, keyword == EKeyword::Prob);
            }
            ExpectSign(")");
            return piece;
        }
        if (keyword != EKeyword::None)
            Fail(token.m_Pos, Fill(texts::kCharSign, {token.m_strText}));
        ++m_nAt;
        // Probability names pass through without a lookup. "P1" goes on to the lookup and fails
        // there, as NewName() lets nobody declare it.
        if (IsProbabilityName(token.m_strText) && token.m_strText[0] == 'p') {
            piece.m_strText = token.m_strText;
            return piece;
        }
        const auto found = m_Names.find(token.m_strText);
        // A rule's name has a meaning only inside flow(), so on its own it counts as unknown.
        if (found == m_Names.end() || found->second.m_Kind == EName::Rule)
            FailUnknown(token);
        if (found->second.m_Kind == EName::Variable)
            Fail(token.m_Pos, Fill(texts::kVarInChar, {token.m_strText}));
        // Constants are written in by value, overrides already applied, while elements and
        // characteristics stay as names: with N = 3, "N*L" gives the pieces "3", "*" and "L".
        piece.m_strText = found->second.m_Kind == EName::Constant
                              ? FormulaNumberText(m_Program.m_Constants[found->second.m_nIndex].m_dValue)
                              : token.m_strText;
        return piece;
    }

    // ---- expressions ----

    int Add(SNode node) {
        // The height of the tree bounds every walk over it (evaluation included).
        int height = 1;
        for (const int child : {node.m_nLeft, node.m_nRight})
            if (child >= 0)
                height = std::max(height, m_Heights[std::size_t(child)] + 1);
        if (height > kMaxHeight)
            Fail(node.m_Pos, std::string(texts::kTooDeep));
        // Both lists grow together so that one index serves both; the height check comes before
        // either is touched.
        m_Heights.push_back(height);
        m_Program.m_Nodes.push_back(std::move(node));
        return static_cast<int>(m_Program.m_Nodes.size()) - 1;
    }

    // A node of two operands stands where its left operand starts, so that a message about the whole
    // expression points at its beginning.
    int Binary(ENode kind, int left, int right, SPosition pos) {
        SNode node;
        node.m_Kind = kind;
        node.m_nLeft = left;
        node.m_nRight = right;
        // One-operand nodes pass right = -1 and keep `pos`, the place of the sign, of "not" or of
        // "abs".
        node.m_Pos = right >= 0 && left >= 0 ? m_Program.m_Nodes[left].m_Pos : pos;
        return Add(std::move(node));
    }

    // Judges by the node's own kind without visiting its operands, so the operands have to be
    // checked before the node above them is built.
    EType TypeOf(int node) const {
        const SNode& n = m_Program.m_Nodes[node];
        switch (n.m_Kind) {
        case ENode::Var:
            return m_Program.m_Variables[n.m_nIndex].m_bEnum ? EType::EnumVar : EType::Number;
        case ENode::EnumValue:
            return EType::EnumName;
        case ENode::True:
        case ENode::Not:
        case ENode::And:
        case ENode::Or:
        case ENode::Less:
        case ENode::LessEqual:
        case ENode::Greater:
        case ENode::GreaterEqual:
        case ENode::Equal:
        case ENode::NotEqual:
            return EType::Condition;
        default:
            return EType::Number;
        }
    }

    void RequireNumber(int node) const {
        const SNode& n = m_Program.m_Nodes[node];
        switch (TypeOf(node)) {
        case EType::Number:
            return;
        case EType::Condition:
            Fail(n.m_Pos, std::string(texts::kNeedNumber));
        case EType::EnumVar:
            Fail(n.m_Pos, std::string(texts::kEnumCompare));
        case EType::EnumName:
            Fail(n.m_Pos, Fill(texts::kEnumValueAlone, {n.m_strName}));
        }
    }

    void RequireCondition(int node) const {
        if (TypeOf(node) != EType::Condition)
            Fail(m_Program.m_Nodes[node].m_Pos, std::string(texts::kNeedCondition));
    }

    // An expression of the context; a condition when `condition`, else a number (or, for an update's
    // value, perhaps a lone enumeration name, which the caller refuses with its own message).
    int Expression(EContext context, bool condition, bool allowEnumName = false) {
        // Held in a member because Primary(), several calls further down, is where names are
        // accepted or refused by context.
        m_Context = context;
        // A constant's expression stops before "=" (a variable's initial value follows its range).
        const int node = context == EContext::Constant ? Sum() : Or();
        if (condition)
            RequireCondition(node);
        else if (!(allowEnumName && TypeOf(node) == EType::EnumName))
            RequireNumber(node);
        return node;
    }

    // Or() is the loosest level. Each level calls the next tighter one: and, not, comparison, sum,
    // product, sign, power, operand. So "a | b & c" is read as a | (b & c).
    int Or() {
        int left = AndExpr();
        for (;;) {
            const SPosition at = Peek().m_Pos;
            // Without an operator the operand goes back unchecked, which lets plain numbers pass
            // through the levels for conditions. The conditions are required only once an "or" has
            // been seen.
            if (!TakeKeyword(EKeyword::Or) && !TakeSign("|"))
                return left;
            const int right = AndExpr();
            RequireCondition(left);
            RequireCondition(right);
            left = Binary(ENode::Or, left, right, at);
        }
    }

    int AndExpr() {
        int left = NotExpr();
        for (;;) {
            const SPosition at = Peek().m_Pos;
            if (!TakeKeyword(EKeyword::And) && !TakeSign("&"))
                return left;
            const int right = NotExpr();
            RequireCondition(left);
            RequireCondition(right);
            left = Binary(ENode::And, left, right, at);
        }
    }

    // One level deeper for the life of the guard; past kMaxNesting the text is refused.
    struct SNesting {
        SNesting(CParser& parser, SPosition at) : m_Parser(parser) {
            if (++m_Parser.m_nNesting > kMaxNesting)
                Fail(at, std::string(texts::kTooDeep));
        }
        ~SNesting() { --m_Parser.m_nNesting; }
        CParser& m_Parser;
    };

    int NotExpr() {
        const SPosition at = Peek().m_Pos;
        // Every cycle of the recursion passes through here or through Unary(), so these two guards
        // bound it. A pair of parentheses passes through both and costs two levels, so with the
        // limit of 500 at most 249 can nest.
        const SNesting nesting(*this, at);
        if (TakeKeyword(EKeyword::Not) || TakeSign("!")) {
            // Reads a whole comparison as its operand, so "not n = 0" means not (n = 0); "not not
            // x" works through the same call.
            const int operand = NotExpr();
            RequireCondition(operand);
            return Binary(ENode::Not, operand, -1, at);
        }
        return Comparison();
    }

    int Comparison() {
        const int left = Sum();
        static const std::pair<std::string_view, ENode> kOps[] = {
            {"<", ENode::Less},       {"<=", ENode::LessEqual}, {">", ENode::Greater}, {">=", ENode::GreaterEqual},
            {"=", ENode::Equal},      {"==", ENode::Equal},     {"!=", ENode::NotEqual}, {"<>", ENode::NotEqual}};
        for (const auto& [sign, kind] : kOps) {
            // Compares the whole token, so "<" does not match "<=" and the order of the table has
            // no effect.
            if (!IsSign(sign))
                continue;
            const SPosition at = Peek().m_Pos;
            ++m_nAt;
            const int right = Sum();
            const EType a = TypeOf(left), b = TypeOf(right);
            if (a == EType::EnumVar || b == EType::EnumVar || a == EType::EnumName || b == EType::EnumName) {
                // Enumeration values have no order to the user, although they are stored as
                // numbers, so only equality and inequality are accepted.
                if (kind != ENode::Equal && kind != ENode::NotEqual)
                    Fail(at, std::string(texts::kEnumCompare));
                MatchEnum(left, right, at);
            } else {
                RequireNumber(left);
                RequireNumber(right);
            }
            // Returns after one comparison. In "0 < n < 3" the second "<" is left over, and the
            // caller refuses it.
            return Binary(kind, left, right, at);
        }
        return left;
    }

    // An enumeration variable compared with one of its own values: the value gets its position.
    void MatchEnum(int left, int right, SPosition at) {
        const bool leftVar = TypeOf(left) == EType::EnumVar;
        const int var = leftVar ? left : right, value = leftVar ? right : left;
        // Either order works, "s = busy" or "busy = s", but two variables or two value names are
        // refused.
        if (TypeOf(var) != EType::EnumVar || TypeOf(value) != EType::EnumName)
            Fail(at, std::string(texts::kEnumCompare));
        const SVariableDef& def = m_Program.m_Variables[m_Program.m_Nodes[var].m_nIndex];
        SNode& node = m_Program.m_Nodes[value];
        const auto found = std::find(def.m_Values.begin(), def.m_Values.end(), node.m_strName);
        if (found == def.m_Values.end())
            Fail(node.m_Pos, Fill(texts::kEnumValueOf, {node.m_strName, def.m_strName}));
        // Completes the node in place, since Primary() knew only the name. With {idle, busy},
        // "busy" gets index 1, which Evaluate() then compares with the variable's stored value.
        node.m_nIndex = static_cast<int>(found - def.m_Values.begin());
    }

    int Sum() {
        int left = Product();
        for (;;) {
            const SPosition at = Peek().m_Pos;
            // ENode::Number serves as the mark for "no operator here"; it is never a kind this
            // loop would build.
            const ENode kind = IsSign("+") ? ENode::Add : IsSign("-") ? ENode::Sub : ENode::Number;
            if (kind == ENode::Number)
                return left;
            ++m_nAt;
            const int right = Product();
            RequireNumber(left);
            RequireNumber(right);
            // The result becomes the next left operand, so 8 - 3 - 2 is (8 - 3) - 2 = 3.
            left = Binary(kind, left, right, at);
        }
    }

    int Product() {
        int left = Unary();
        for (;;) {
            const SPosition at = Peek().m_Pos;
            const ENode kind = IsSign("*") ? ENode::Mul : IsSign("/") ? ENode::Div : ENode::Number;
            if (kind == ENode::Number)
                return left;
            ++m_nAt;
            const int right = Unary();
            RequireNumber(left);
            RequireNumber(right);
            // Groups from the left as in Sum(): 8 / 4 / 2 is (8 / 4) / 2 = 1.
            left = Binary(kind, left, right, at);
        }
    }

    int Unary() {
        const SPosition at = Peek().m_Pos;
        const SNesting nesting(*this, at);
        if (TakeSign("-")) {
            // The operand includes any power, so -2^2 is -(2^2) = -4.
            const int operand = Unary();
            RequireNumber(operand);
            return Binary(ENode::Neg, operand, -1, at);
        }
        if (TakeSign("+")) {
            const int operand = Unary();
            RequireNumber(operand);
            // A plus sign adds no node; the operand is only checked to be a number.
            return operand;
        }
        return Power();
    }

    int Power() {
        const int base = Primary();
        const SPosition at = Peek().m_Pos;
        if (!TakeSign("^"))
            return base;
        // Reading the exponent through Unary() allows 2^-1 and groups powers from the right: 2^3^2
        // is 2^(3^2) = 512.
        const int exponent = Unary();
        RequireNumber(base);
        RequireNumber(exponent);
        return Binary(ENode::Pow, base, exponent, at);
    }

    int Primary() {
        const SToken& token = Peek();
        SNode node;
        node.m_Pos = token.m_Pos;
        if (token.m_Kind == EToken::Number) {
            ++m_nAt;
            node.m_Kind = ENode::Number;
            node.m_dValue = token.m_dValue;
            return Add(std::move(node));
        }
        if (TakeSign("(")) {
            const EContext context = m_Context;
            // Starts again at the loosest level, so a condition in parentheses can be an operand.
            // The parentheses leave no node of their own; the shape of the tree keeps their
            // meaning.
            const int inner = Or();
            m_Context = context;
            ExpectSign(")");
            return inner;
        }
        if (token.m_Kind == EToken::Bad)
            Fail(token.m_Pos, Fill(texts::kBadChar, {token.m_strText}));
        if (token.m_Kind != EToken::Name)
            Fail(token.m_Pos, std::string(texts::kExpectedOperand));
        switch (KeywordOf(token.m_strText)) {
        case EKeyword::True:
            ++m_nAt;
            node.m_Kind = ENode::True;
            return Add(std::move(node));
        case EKeyword::Min:
        case EKeyword::Max:
        case EKeyword::Abs:
            return Call();
        case EKeyword::None:
            break;
        default:
            Fail(token.m_Pos, std::string(texts::kExpectedOperand));
        }
        ++m_nAt;
        const auto found = m_Names.find(token.m_strText);
        if (found == m_Names.end()) {
            // Tried only after m_Names, so a declared name wins over an enumeration value of the
            // same spelling. The node gets just the name; which variable it belongs to is settled
            // in MatchEnum().
            if (m_Context != EContext::Constant && m_EnumValues.count(token.m_strText)) {
                node.m_Kind = ENode::EnumValue;
                node.m_strName = token.m_strText;
                return Add(std::move(node));
            }
            FailUnknown(token);
        }
        switch (found->second.m_Kind) {
        case EName::Constant:
            node.m_Kind = ENode::Number;
            // The value is copied into the tree, so evaluation needs no constants. That is also
            // why the name is noted in m_UsedConstants: the node no longer shows where its number
            // came from.
            node.m_dValue = m_Program.m_Constants[found->second.m_nIndex].m_dValue;
            if (std::find(m_UsedConstants.begin(), m_UsedConstants.end(), token.m_strText) == m_UsedConstants.end())
                m_UsedConstants.push_back(token.m_strText);
            return Add(std::move(node));
        case EName::Variable:
            if (m_Context == EContext::Constant)
                Fail(token.m_Pos, Fill(texts::kVarNotHere, {token.m_strText}));
            node.m_Kind = ENode::Var;
            node.m_nIndex = found->second.m_nIndex;
            return Add(std::move(node));
        case EName::Element:
            if (m_Context != EContext::Rate)
                Fail(token.m_Pos, Fill(texts::kElemNotHere, {token.m_strText}));
            node.m_Kind = ENode::Element;
            node.m_nIndex = found->second.m_nIndex;
            return Add(std::move(node));
        default:
            // Names of rules and characteristics end up here: they exist, but cannot be operands
            // of an expression.
            Fail(token.m_Pos, Fill(texts::kUnknownName, {token.m_strText}));
        }
    }

    // min(a, b, ...), max(a, b, ...), abs(a)
    int Call() {
        const SToken& name = Take();
        const EKeyword keyword = KeywordOf(name.m_strText);
        ExpectSign("(");
        int result = Sum();
        RequireNumber(result);
        if (keyword == EKeyword::Abs) {
            ExpectSign(")");
            return Binary(ENode::Abs, result, -1, name.m_Pos);
        }
        // min and max need at least two arguments, so the first comma is required.
        ExpectSign(",");
        do {
            const int next = Sum();
            RequireNumber(next);
            // Further arguments are folded in pairs: max(1, 7, 3) becomes Max(Max(1, 7), 3), which
            // gives 7. Each extra argument makes the tree one level taller and so counts towards
            // the height limit.
            result = Binary(keyword == EKeyword::Min ? ENode::Min : ENode::Max, result, next, name.m_Pos);
        } while (TakeSign(","));
        ExpectSign(")");
        return result;
    }

    // Applied to the elements and to the characteristics, each list by itself.
    static constexpr std::size_t kMaxItems = 2000;

    std::vector<SToken> m_Tokens;
    std::size_t m_nAt = 0;
    std::vector<std::string> m_Declaring; // the names the current statement has taken so far
    std::set<std::string> m_Broken;       // names whose declaration failed
    const COverrides& m_Overrides;
    std::vector<SDiagnostic>& m_Diagnostics;
    std::vector<std::string>* m_pUsed;
    SProgram m_Program;
    // One map for all five kinds, so an element and a variable, for instance, cannot share a name.
    std::map<std::string, SName, std::less<>> m_Names;
    std::set<std::string, std::less<>> m_EnumValues;
    std::vector<std::string> m_UsedConstants;
    EContext m_Context = EContext::Constant;
    int m_nNesting = 0;
    std::vector<int> m_Heights; // of each node's subtree, beside m_Program.m_Nodes
};

} // namespace

// Adds to `diagnostics` without clearing it. After errors the program still holds the items that
// were read in full, and m_Nodes may also keep nodes left by failed statements.
SProgram ParseRules(std::string_view text, const COverrides& overrides, std::vector<SDiagnostic>& diagnostics,
                    std::vector<std::string>* used) {
    return CParser(text, overrides, diagnostics, used).Run();
}

std::string WithReplacedValues(std::string_view text, const SProgram& program) {
    std::string out;
    std::size_t at = 0;
    // Relies on the replacements being in rising order and not overlapping, which holds because
    // the parser records them as it reads forward. `text` must be the one the program was parsed
    // from, since the offsets refer to it.
    for (const SReplacedValue& value : program.m_Replaced) {
        out.append(text.substr(at, value.m_nOffset - at));
        char buffer[64];
        // Gives the shortest text that reads back to the same double. The buffer is ample for it,
        // so the result is used without a check. Replacing 2 * 3 by 5 turns "elem L = 2 * 3" into
        // "elem L = 5".
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.m_dValue);
        out.append(buffer, result.ptr);
        at = value.m_nOffset + value.m_nLength;
    }
    out.append(text.substr(at));
    return out;
}

// Numbers and conditions share one result type: a condition gives 1.0 or 0.0. `state` holds one
// int per variable in the order of declaration, and may be null for a tree without variables.
double Evaluate(const SProgram& program, int node, const int* state) {
    const SNode& n = program.m_Nodes[node];
    // Wrapped in lambdas so that an operand is computed only where a case asks for it; leaves have
    // no operands, and their indices must not be followed.
    const auto left = [&] { return Evaluate(program, n.m_nLeft, state); };
    const auto right = [&] { return Evaluate(program, n.m_nRight, state); };
    switch (n.m_Kind) {
    case ENode::Number:
        return n.m_dValue;
    case ENode::Var:
        return state ? state[n.m_nIndex] : 0.0;
    case ENode::EnumValue:
        return n.m_nIndex;
    case ENode::Element:
        return program.m_Elements[n.m_nIndex].m_dValue;
    case ENode::True:
        return 1.0;
    case ENode::Neg:
        return -left();
    case ENode::Not:
        return left() != 0.0 ? 0.0 : 1.0;
    case ENode::Add:
        return left() + right();
    case ENode::Sub:
        return left() - right();
    case ENode::Mul:
        return left() * right();
    case ENode::Div:
        // Floating-point division by zero gives infinity or NaN instead of stopping. For constants
        // and elements ValuedList() refuses such a result, and for bounds IntegerBound() does.
        return left() / right();
    case ENode::Pow:
        return std::pow(left(), right());
    case ENode::Min:
        return std::min(left(), right());
    case ENode::Max:
        return std::max(left(), right());
    case ENode::Abs:
        return std::fabs(left());
    case ENode::Less:
        return left() < right() ? 1.0 : 0.0;
    case ENode::LessEqual:
        return left() <= right() ? 1.0 : 0.0;
    case ENode::Greater:
        return left() > right() ? 1.0 : 0.0;
    case ENode::GreaterEqual:
        return left() >= right() ? 1.0 : 0.0;
    case ENode::Equal:
        // Compares exactly. State values are ints, which a double holds without loss, so n = 2 is
        // true just where n is 2; computed fractions have to agree to the last bit.
        return left() == right() ? 1.0 : 0.0;
    case ENode::NotEqual:
        return left() != right() ? 1.0 : 0.0;
    case ENode::And:
        // Stops at a false left operand, so in "n > 0 and 6 / n > 2" the division is not computed
        // when n is 0. Or does the same after a true one.
        return left() != 0.0 && right() != 0.0 ? 1.0 : 0.0;
    case ENode::Or:
        return left() != 0.0 || right() != 0.0 ? 1.0 : 0.0;
    }
    return 0.0;
}

} // namespace rules
