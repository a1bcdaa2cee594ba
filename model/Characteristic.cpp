/*
 * Names characteristics and computes their formulas. Scanning a formula asks a scope object for
 * the value of each name, and the scope passes the question on to ResolveName with a chosen set of
 * inputs: the model's stored results for Evaluate, the caller's for EvaluateOver. A characteristic
 * sees only those with a lower number, so references cannot form a cycle, but the lower ones must
 * be evaluated first for their stored values to be current.
 */
#include "Characteristic.h"

#include "Formula.h"
#include "MessageSink.h"
#include "Project.h"
#include "Texts.h"

#include <algorithm>
#include <cstdio>

std::atomic<unsigned> CCharacteristic::s_nLiveCount{0};

namespace {

class CCharacteristicScope final : public IFormulaScope {
public:
    CCharacteristicScope(const CCharacteristic& characteristic, const CFormulaInputs& inputs)
        : m_Characteristic(characteristic), m_Inputs(inputs) {}
    bool Resolve(std::string_view name, float& value) const override {
        return m_Characteristic.ResolveName(name, m_Inputs, value);
    }

private:
    // Held by reference: Evaluate passes a temporary as the inputs, which lives only until its
    // Scan call ends.
    const CCharacteristic& m_Characteristic;
    const CFormulaInputs& m_Inputs;
};

// The state k of a probability name "p<k>" (no leading zeros), or -1.
long ProbabilityIndex(std::string_view name) {
    // "p0" and "p12" pass, "p01" does not. The limit of six characters keeps k at 99999 or less.
    if (name.size() < 2 || name[0] != 'p' || (name[1] == '0' && name.size() > 2) || name.size() > 6)
        return -1;
    long k = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        k = k * 10 + (name[i] - '0');
    }
    return k;
}

bool IsLatin(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

CCharacteristic::CCharacteristic(const CProject* owner)
    : m_pOwner(owner), m_nNumber(static_cast<std::uint16_t>(s_nLiveCount.fetch_add(1))) {
    char name[32];
    std::snprintf(name, sizeof name, "Char%u", static_cast<unsigned>(m_nNumber));
    m_strName = name;
}

CCharacteristic::~CCharacteristic() {
    s_nLiveCount.fetch_sub(1);
}

std::string CCharacteristic::GetFormula() const {
    // The stored text has one more character at its end than is returned; the empty test keeps
    // size() - 1 from wrapping.
    return m_strFormula.empty() ? std::string() : m_strFormula.substr(0, m_strFormula.size() - 1);
}

CFormulaInputs CCharacteristic::StoredInputs() const {
    CFormulaInputs inputs;
    if (!m_pOwner)
        return inputs;
    const CModel& model = m_pOwner->GetModel();
    // Only the probabilities are filled in here, so ResolveName falls back on each
    // characteristic's stored value.
    if (const float* p = model.GetProbabilities())
        inputs.m_Probabilities = {p, std::min<std::size_t>(model.GetSize(), model.m_pProbabilities.size())};
    return inputs;
}

bool CCharacteristic::ResolveName(std::string_view name, float& value) const {
    return ResolveName(name, StoredInputs(), value);
}

bool CCharacteristic::ResolveName(std::string_view name, const CFormulaInputs& inputs, float& value) const {
    if (!m_pOwner)
        return false;
    const auto& characteristics = m_pOwner->m_Characteristics;
    for (std::size_t k = 0; k < characteristics.size(); ++k) {
        const CCharacteristic& other = *characteristics[k];
        if (other.m_nNumber < m_nNumber && other.m_strName == name) {
            // The inputs are indexed by position in the project's list, not by m_nNumber.
            value = k < inputs.m_CharValues.size() ? inputs.m_CharValues[k] : other.m_fValue;
            return true;
        }
    }
    const CModel& model = m_pOwner->GetModel();
    // Elements come before probabilities, so an element named "p1" hides the probability of state
    // 1.
    if (const CElement* element = model.FindElement(name)) {
        value = element->GetValue();
        return true;
    }
    const long k = ProbabilityIndex(name);
    if (k >= 0 && k < model.GetSize() && static_cast<std::size_t>(k) < inputs.m_Probabilities.size()) {
        value = inputs.m_Probabilities[static_cast<std::size_t>(k)];
        return true;
    }
    return false;
}

bool CCharacteristic::SetName(const std::string& name) {
    if (formula::IsReservedName(name)) {
        MessageSink().Error(texts::kReservedCharName);
        return false;
    }
    if (name.empty() || !IsLatin(name[0]))
        return false;
    for (char c : name)
        if (!IsLatin(c) && !(c >= '0' && c <= '9'))
            return false;
    float unused;
    // A name that already means something to this formula is refused. The current name is no
    // obstacle in itself, as only lower-numbered characteristics are searched.
    if (ResolveName(name, unused))
        return false;
    m_strName = name;
    return true;
}

bool CCharacteristic::Evaluate() {
    if (m_strFormula.empty())
        return false;
    // The old tokens go even if the scan then fails, while m_fValue keeps its last value.
    m_Tokens.clear();
    if (!formula::Scan(m_strFormula, CCharacteristicScope(*this, StoredInputs()), m_Tokens))
        return false;
    m_fValue = formula::Evaluate(m_Tokens);
    return true;
}

bool CCharacteristic::EvaluateOver(const CFormulaInputs& inputs, float& value) const {
    if (m_strFormula.empty())
        return false;
    // Local tokens leave m_Tokens and m_fValue untouched, so trying other inputs does not disturb
    // the stored result.
    std::vector<CToken> tokens;
    if (!formula::Scan(m_strFormula, CCharacteristicScope(*this, inputs), tokens))
        return false;
    value = formula::Evaluate(tokens);
    return true;
}
