#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProject;

// One token of a scanned formula: a value (operator 0) or an operator character in the low byte.
struct CToken {
    float m_fValue = 0.0f;
    std::uint32_t m_nOperator = 0;
};

// Arithmetic failures of a formula, thrown as CEvalError.
inline constexpr std::uint16_t EVAL_DIVISION_BY_ZERO = 1;
inline constexpr std::uint16_t EVAL_INDEFINITE = 2;

struct CEvalError {
    std::uint16_t m_nCode;
};

// The names a formula can see, resolved to values.
class IFormulaScope {
public:
    virtual ~IFormulaScope() = default;
    // The value of `name`, or false when the name is undefined.
    virtual bool Resolve(std::string_view name, float& value) const = 0;
};

// What a formula sees besides the elements: the probabilities p0.. (empty when they are not valid) and
// the characteristics' values by their position in the project's list (empty: each one's stored value).
struct CFormulaInputs {
    std::span<const float> m_Probabilities;
    std::span<const float> m_CharValues;
};

// A named formula over the probabilities, the elements and the characteristics before it.
class CCharacteristic {
public:
    // A new characteristic of `owner` is named "Char%u" and numbered after the number of
    // characteristics alive in the program; its formula is "0".
    explicit CCharacteristic(const CProject* owner);
    CCharacteristic(const CCharacteristic&) = delete;
    CCharacteristic& operator=(const CCharacteristic&) = delete;
    ~CCharacteristic();

    // Stores `text` with the terminator "#" appended.
    void SetFormula(const std::string& text) { m_strFormula = text + '#'; }
    // The formula without its last character (the terminator).
    std::string GetFormula() const;
    // The formula exactly as held, terminator included (the data file stores it so).
    const std::string& GetStoredFormula() const { return m_strFormula; }
    void SetStoredFormula(std::string text) { m_strFormula = std::move(text); }

    const std::string& GetName() const { return m_strName; }
    // Applies the characteristic name rules; a reserved name (P or p and digits) is also reported
    // through the message sink. False leaves the name unchanged.
    bool SetName(const std::string& name);
    // Stores a name as given, without the rules (the data file restores names so).
    void SetStoredName(std::string name) { m_strName = std::move(name); }

    std::uint16_t GetNumber() const { return m_nNumber; }
    float GetValue() const { return m_fValue; }
    void SetValue(float value) { m_fValue = value; }

    // Scans, checks and evaluates the formula and stores the result. False: empty text, a lexical or
    // syntax error or an undefined name. Throws CEvalError on division by zero or an indefinite power.
    // In both failure cases the value keeps its previous content.
    bool Evaluate();

    // Evaluates the formula as Evaluate does, over `inputs` instead of the stored probabilities and
    // values, into `value`; nothing is stored. The same failures: false, or CEvalError thrown.
    bool EvaluateOver(const CFormulaInputs& inputs, float& value) const;

    // Whether `name` resolves as seen from this characteristic: an earlier characteristic, an element,
    // or a probability while the probabilities are valid.
    bool ResolveName(std::string_view name, float& value) const;
    // The same over `inputs`: an earlier characteristic's value from inputs.m_CharValues (where given),
    // a probability from inputs.m_Probabilities (states below the model's size).
    bool ResolveName(std::string_view name, const CFormulaInputs& inputs, float& value) const;

    // The inputs Evaluate uses: the model's probabilities while valid, the stored values.
    CFormulaInputs StoredInputs() const;

    static unsigned LiveCount() { return s_nLiveCount.load(); }

private:
    const CProject* m_pOwner;
    std::vector<CToken> m_Tokens;
    std::string m_strFormula = "0#";
    std::string m_strName;
    float m_fValue = 0.0f;
    std::uint16_t m_nNumber;

    static std::atomic<unsigned> s_nLiveCount;
};
