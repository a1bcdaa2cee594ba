/*
 * Cuts a rule text into tokens in one pass from left to right. Run() looks at the character under
 * m_nAt, picks the token's kind and length, and Push() copies that many bytes out and moves the
 * offset and the column past them. Nothing is refused here: a character without a use becomes a
 * Bad token, and the reader of the tokens reports it. Keywords leave as Name tokens too, and
 * KeywordOf() tells them apart when asked.
 */
#include "RuleLexer.h"

#include "CpLiteral.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace rules {

namespace {

struct SKeywordSpelling {
    EKeyword m_Keyword;
    std::string_view m_English;
    std::string_view m_Russian;
};

constexpr auto kRuElem = CP("элем");
constexpr auto kRuConst = CP("конст");
constexpr auto kRuVar = CP("перем");
constexpr auto kRuRule = CP("правило");
constexpr auto kRuChar = CP("хар");
constexpr auto kRuAnd = CP("и");
constexpr auto kRuOr = CP("или");
constexpr auto kRuNot = CP("не");
constexpr auto kRuTrue = CP("истина");
constexpr auto kRuMin = CP("мин");
constexpr auto kRuMax = CP("макс");
constexpr auto kRuAbs = CP("модуль");
constexpr auto kRuSum = CP("сумма");
constexpr auto kRuProb = CP("вер");
constexpr auto kRuFlow = CP("поток");

const std::array<SKeywordSpelling, 15>& Spellings() {
    static const std::array<SKeywordSpelling, 15> spellings = {{
        {EKeyword::Elem, "elem", kRuElem},
        {EKeyword::Const, "const", kRuConst},
        {EKeyword::Var, "var", kRuVar},
        {EKeyword::Rule, "rule", kRuRule},
        {EKeyword::Char, "char", kRuChar},
        {EKeyword::And, "and", kRuAnd},
        {EKeyword::Or, "or", kRuOr},
        {EKeyword::Not, "not", kRuNot},
        {EKeyword::True, "true", kRuTrue},
        {EKeyword::Min, "min", kRuMin},
        {EKeyword::Max, "max", kRuMax},
        {EKeyword::Abs, "abs", kRuAbs},
        {EKeyword::Sum, "sum", kRuSum},
        {EKeyword::Prob, "prob", kRuProb},
        {EKeyword::Flow, "flow", kRuFlow},
    }};
    return spellings;
}

bool IsLatin(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Cyrillic letters of code page 1251, Ё and ё among them.
bool IsCyrillic(unsigned char c) {
    // 0xC0..0xFF is the unbroken run А..я; Ё (0xA8) and ё (0xB8) lie outside it and need their own
    // tests.
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

// '\n' is left out because it ends a statement. '\r' is in, so a CR LF line end still gives a
// single Newline token.
bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Two-character signs, longest first within each lead character.
constexpr std::array<std::string_view, 10> kPairs = {"..", "==", "!=", "<>", "<=", ">=", "->", "+=", "-=", ":="};
// Tried only after kPairs. A lone '.' is not listed, so it becomes Bad unless a digit follows it
// and makes it a number.
constexpr std::string_view kSingles = "+-*/^(),:{}=<>&|!";

class CLexer {
public:
    explicit CLexer(std::string_view text) : m_Text(text) {}

    std::vector<SToken> Run() {
        std::vector<SToken> tokens;
        while (m_nAt < m_Text.size()) {
            const unsigned char c = Peek();
            if (IsBlank(c)) {
                Advance();
            } else if (c == '#' || (c == '/' && Peek(1) == '/')) {
                // Stops in front of '\n', so a statement with a comment behind it still gets its
                // Newline token.
                while (m_nAt < m_Text.size() && Peek() != '\n')
                    Advance();
            } else if (c == '\\' && ContinuesLine()) {
                // ContinuesLine() moved past the line end: the statement goes on.
            } else if (c == '\n') {
                // Pushed before the line count moves, so the Newline token carries the position at
                // the end of its own line.
                Push(tokens, EToken::Newline, 1);
                ++m_Pos.m_nLine;
                m_Pos.m_nColumn = 1;
            } else if (IsLatin(c) || IsCyrillic(c)) {
                std::size_t n = 1;
                while (m_nAt + n < m_Text.size()) {
                    const unsigned char d = Peek(n);
                    // Latin and Cyrillic letters may mix within one Name here; the parser narrows
                    // the names that can be declared.
                    if (!(IsLatin(d) || IsDigit(d) || IsCyrillic(d)))
                        break;
                    ++n;
                }
                Push(tokens, EToken::Name, n);
            } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
                Push(tokens, EToken::Number, NumberLength());
                // Converts the token's own copy, which ends where NumberLength() decided, so
                // strtod cannot run on into the text behind it.
                tokens.back().m_dValue = std::strtod(tokens.back().m_strText.c_str(), nullptr);
            } else if (const std::size_t n = SignLength(); n > 0) {
                Push(tokens, EToken::Sign, n);
            } else {
                Push(tokens, EToken::Bad, 1);
            }
        }
        SToken end;
        end.m_Kind = EToken::End;
        // The closing token stands just past the last character, which gives errors about a text
        // that stops too early a place to point at.
        end.m_Pos = m_Pos;
        end.m_nOffset = m_Text.size();
        tokens.push_back(std::move(end));
        return tokens;
    }

private:
    unsigned char Peek(std::size_t ahead = 0) const {
        // Past the end this yields 0, which no character test or sign accepts, so the scanning
        // loops stop there without bounds checks of their own.
        return m_nAt + ahead < m_Text.size() ? static_cast<unsigned char>(m_Text[m_nAt + ahead]) : 0;
    }

    void Advance() {
        ++m_nAt;
        ++m_Pos.m_nColumn;
    }

    void Push(std::vector<SToken>& tokens, EToken kind, std::size_t length) {
        SToken token;
        token.m_Kind = kind;
        token.m_strText = std::string(m_Text.substr(m_nAt, length));
        token.m_Pos = m_Pos;
        token.m_nOffset = m_nAt;
        tokens.push_back(std::move(token));
        m_nAt += length;
        m_Pos.m_nColumn += static_cast<unsigned>(length);
    }

    // A "\" followed only by blanks (and perhaps a comment) up to the line end joins the lines; the
    // position moves to the start of the next line.
    bool ContinuesLine() {
        // Works on a local index, so when something other than blanks or a comment follows,
        // nothing has moved and the "\" ends up as a Bad token.
        std::size_t k = m_nAt + 1;
        while (k < m_Text.size() && IsBlank(static_cast<unsigned char>(m_Text[k])))
            ++k;
        if (k < m_Text.size() && (m_Text[k] == '#' || (m_Text[k] == '/' && k + 1 < m_Text.size() &&
                                                         m_Text[k + 1] == '/')))
            while (k < m_Text.size() && m_Text[k] != '\n')
                ++k;
        if (k < m_Text.size() && m_Text[k] != '\n')
            return false;
        // At the end of the text there is no '\n' to step over, so the position stays at the
        // text's size.
        m_nAt = k < m_Text.size() ? k + 1 : k;
        ++m_Pos.m_nLine;
        m_Pos.m_nColumn = 1;
        return true;
    }

    // Digits, then a "." with digits (a "." followed by another "." is the range sign), then an
    // exponent when one follows in full.
    std::size_t NumberLength() const {
        std::size_t n = 0;
        while (IsDigit(Peek(n)))
            ++n;
        // In "1..3" the second "." stops this branch, leaving the number "1" and the sign "..".
        if (Peek(n) == '.' && Peek(n + 1) != '.') {
            ++n;
            while (IsDigit(Peek(n)))
                ++n;
        }
        if (Peek(n) == 'e' || Peek(n) == 'E') {
            // Looks ahead with a separate index and takes the exponent only when a digit turns up:
            // "1.5e-3" is 6 characters long, while "2elem" gives the number "2" and the name
            // "elem".
            std::size_t k = n + 1;
            if (Peek(k) == '+' || Peek(k) == '-')
                ++k;
            if (IsDigit(Peek(k))) {
                while (IsDigit(Peek(k)))
                    ++k;
                n = k;
            }
        }
        return n;
    }

    std::size_t SignLength() const {
        // Pairs come first; otherwise "<=" would be split into "<" and "=".
        for (std::string_view pair : kPairs)
            if (Peek() == static_cast<unsigned char>(pair[0]) && Peek(1) == static_cast<unsigned char>(pair[1]))
                return 2;
        return kSingles.find(static_cast<char>(Peek())) != std::string_view::npos ? 1 : 0;
    }

    // A view: the text has to outlive the lexer, while the tokens own copies of their characters.
    std::string_view m_Text;
    std::size_t m_nAt = 0;
    SPosition m_Pos;
};

} // namespace

// Compares exactly, case included: "rule" is a keyword, "Rule" an ordinary name.
EKeyword KeywordOf(std::string_view name) {
    for (const SKeywordSpelling& spelling : Spellings())
        if (name == spelling.m_English || name == spelling.m_Russian)
            return spelling.m_Keyword;
    return EKeyword::None;
}

std::vector<SToken> Tokenize(std::string_view text) {
    return CLexer(text).Run();
}

} // namespace rules
