#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words and signs of a rule text (a chain described by state variables and guarded transitions).
// The text is cp1251: Russian keywords are single bytes, so a column counts characters.
namespace rules {

// A place in the rule text: line and column, both from 1.
struct SPosition {
    unsigned m_nLine = 1;
    unsigned m_nColumn = 1;
};

enum class EToken {
    Name,     // Latin letters and digits from a letter; also a keyword, English or Russian
    Number,   // digits, an optional fraction, an optional exponent
    Sign,     // an operator or punctuation: + - * / ^ ( ) , : { } .. = == != <> < <= > >= -> += -= := & | !
    Newline,  // the end of a statement (a line not continued by "\")
    End,      // the end of the text
    Bad,      // a character the notation has no use for
};

struct SToken {
    EToken m_Kind = EToken::End;
    std::string m_strText; // the token as written (the keyword's spelling, the sign's characters)
    double m_dValue = 0.0; // of a number
    SPosition m_Pos;
    std::size_t m_nOffset = 0; // of its first byte in the text
};

// The keywords, each with its English and Russian spelling.
enum class EKeyword {
    None,
    Elem,
    Const,
    Var,
    Rule,
    Char,
    And,
    Or,
    Not,
    True,
    Min,
    Max,
    Abs,
    Sum,
    Prob,
    Flow,
};

// The keyword a name spells, or None.
EKeyword KeywordOf(std::string_view name);

// Splits the text into tokens: comments ("#" or "//" to the end of the line) and blanks are dropped,
// a "\" at the end of a line joins the next one to it, every other line end is a Newline token. The
// list always ends with End.
std::vector<SToken> Tokenize(std::string_view text);

} // namespace rules
