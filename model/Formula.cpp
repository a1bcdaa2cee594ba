/*
 * Turns formula text into a number in two passes. Scan strips spaces, checks the syntax with a
 * small state machine and replaces names by their values, leaving a flat token queue. Evaluate
 * closes that queue with an end token and lets CEvaluator climb over it by operator precedence.
 * The evaluator checks neither bounds nor syntax, so it must only get a queue that Scan accepted;
 * arithmetic failures leave it as CEvalError.
 */
#include "Formula.h"

#include "NumberText.h"

#include <cmath>
#include <string>

namespace formula {

namespace {

bool IsLatin(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the syntax stands after the tokens read so far.
enum class EState {
    Open,     // at the start or right after "(": a sign, an operand or "(" may follow
    Sign,     // after a leading sign: an operand or "("
    Operator, // after an infix operator: an operand or "("
    Operand,  // after a number, a name or ")": an operator, ")" or the end
};

// The closing bracket and the end token get 0, so they stop Eval at every level.
int Level(std::uint32_t op) {
    switch (op) {
    case '+':
    case '-':
        return 1;
    case '*':
    case '/':
        return 2;
    case '^':
        return 3;
    default:
        return 0;
    }
}

// Precedence climbing over the token queue, consuming from its head.
class CEvaluator {
public:
    explicit CEvaluator(const std::vector<CToken>& queue) : m_Queue(queue) {}

    float Eval(int level) {
        const CToken& first = m_Queue[m_nHead++];
        float result;
        if (first.m_nOperator == '(') {
            result = Eval(0);
            ++m_nHead; // the ")" that closes it
        } else if (first.m_nOperator == '+') {
            result = Eval(2);
        } else if (first.m_nOperator == '-') {
            // Level 2 lets only ^ bind tighter than the sign: -2^2 is -(2^2) = -4, while -2*3
            // negates 2 first.
            result = -1.0f * Eval(2);
        } else {
            result = first.m_fValue;
        }
        for (;;) {
            const std::uint32_t op = m_Queue[m_nHead].m_nOperator;
            const int opLevel = Level(op);
            // An equal level also returns, which groups from the left: in 8-3-2 the inner call
            // returns 3 at the second minus, giving 5 and then 3; likewise 2^3^2 is 64.
            if (opLevel <= level)
                return result;
            ++m_nHead;
            const float right = Eval(opLevel);
            switch (op) {
            case '+':
                result = right + result;
                break;
            case '-':
                result = result - right;
                break;
            case '*':
                result = right * result;
                break;
            case '/':
                if (right == 0.0f)
                    throw CEvalError{EVAL_DIVISION_BY_ZERO};
                result = result / right;
                break;
            case '^': {
                // pow would answer 0^0 with 1 and a negative power of zero with infinity, so both
                // are caught before it.
                if (result == 0.0f && right <= 0.0f)
                    throw CEvalError{EVAL_INDEFINITE};
                const double power = std::pow(static_cast<double>(result), static_cast<double>(right));
                // A negative base with a fractional exponent, such as (-8)^0.5, ends here as NaN.
                if (std::isnan(power))
                    throw CEvalError{EVAL_INDEFINITE};
                result = static_cast<float>(power);
                break;
            }
            }
        }
    }

private:
    const std::vector<CToken>& m_Queue;
    std::size_t m_nHead = 0;
};

bool ScanInto(std::string_view text, const IFormulaScope& scope, std::vector<CToken>& queue) {
    EState state = EState::Open;
    int depth = 0;
    std::size_t i = 0;
    // Two operands in a row are refused, so 2(3) and 2x fail instead of multiplying.
    const auto operandFits = [&state] { return state != EState::Operand; };
    while (i < text.size() && text[i] != '#') {
        const char c = text[i];
        if (c == '(') {
            if (!operandFits() || ++depth > kMaxDepth)
                return false;
            queue.push_back({0.0f, '('});
            state = EState::Open;
            ++i;
        } else if (c == ')') {
            // The state test refuses () and (2+); after a bracket closes, the state stays Operand.
            if (state != EState::Operand || --depth < 0)
                return false;
            queue.push_back({0.0f, ')'});
            ++i;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^') {
            // A sign fits only at the start or after an opening bracket: 2*(-3) scans, 2*-3 and
            // --2 do not.
            if (state == EState::Operand)
                state = EState::Operator;
            else if (state == EState::Open && (c == '+' || c == '-'))
                state = EState::Sign;
            else
                return false;
            queue.push_back({0.0f, static_cast<std::uint32_t>(static_cast<unsigned char>(c))});
            ++i;
        } else if (IsDigit(c) || c == '.') {
            const std::size_t start = i;
            int dots = 0;
            while (i < text.size() && (IsDigit(text[i]) || text[i] == '.'))
                dots += text[i++] == '.';
            if (dots > 1 || !operandFits())
                return false;
            const float value = static_cast<float>(DecimalToDouble(text.substr(start, i - start)));
            queue.push_back({value, 0});
            state = EState::Operand;
        } else if (IsLatin(c)) {
            const std::size_t start = i;
            while (i < text.size() && (IsLatin(text[i]) || IsDigit(text[i])))
                ++i;
            float value = 0.0f;
            if (!operandFits() || !scope.Resolve(text.substr(start, i - start), value))
                return false;
            queue.push_back({value, 0});
            state = EState::Operand;
        } else {
            return false;
        }
    }
    // Refuses empty text, a trailing operator and an unclosed bracket.
    return state == EState::Operand && depth == 0;
}

} // namespace

bool Scan(std::string_view text, const IFormulaScope& scope, std::vector<CToken>& queue) {
    std::string compact;
    compact.reserve(text.size());
    // Spaces vanish before tokens are cut, so 1 2 reads as 12.
    for (char c : text)
        if (c != ' ')
            compact += c;
    if (!ScanInto(compact, scope, queue)) {
        queue.clear();
        return false;
    }
    return true;
}

float Evaluate(std::vector<CToken>& queue) {
    // Eval looks at the next token without a bounds check; this one, of level 0, stops the
    // outermost call.
    queue.push_back({0.0f, '#'});
    const float value = CEvaluator(queue).Eval(0);
    queue.pop_back();
    return value;
}

bool EvaluateText(std::string_view text, const IFormulaScope& scope, float& value) {
    std::vector<CToken> queue;
    if (!Scan(text, scope, queue))
        return false;
    value = Evaluate(queue);
    return true;
}

bool IsReservedName(std::string_view name) {
    // The length test leaves a lone p or P unreserved.
    if (name.size() < 2 || (name[0] != 'p' && name[0] != 'P'))
        return false;
    for (std::size_t k = 1; k < name.size(); ++k)
        if (!IsDigit(name[k]))
            return false;
    return true;
}

} // namespace formula
