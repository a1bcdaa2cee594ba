/*
 * Gives a characteristic its number and default name, and computes its value from a formula.
 * Evaluate scans the formula with a scope that passes each name to ResolveName, then calculates
 * from the tokens. SetName uses the same lookup to refuse names already taken.
 */
#include "Characteristic.h"

#include "Formula.h"
#include "MessageSink.h"
#include "Project.h"
#include "Texts.h"

#include <cstdio>

std::atomic<unsigned> CCharacteristic::s_nLiveCount{0};

namespace {

class CCharacteristicScope final : public IFormulaScope {
public:
    explicit CCharacteristicScope(const CCharacteristic& characteristic) : m_Characteristic(characteristic) {}
    bool Resolve(std::string_view name, float& value) const override {
        return m_Characteristic.ResolveName(name, value);
    }

private:
    const CCharacteristic& m_Characteristic;
};

// The state k of a probability name "p<k>" (no leading zeros), or -1.
long ProbabilityIndex(std::string_view name) {
    // At most five digits pass, so k can't overflow; "p0" is accepted and "p01" is not.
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
    // Drops the last stored character; the empty check keeps size() - 1 from wrapping.
    return m_strFormula.empty() ? std::string() : m_strFormula.substr(0, m_strFormula.size() - 1);
}

bool CCharacteristic::ResolveName(std::string_view name, float& value) const {
    if (!m_pOwner)
        return false;
    for (const auto& other : m_pOwner->m_Characteristics) {
        // Only lower numbers are visible, which rules out self-reference and cycles. The value is
        // the one last computed, so characteristics must be evaluated in ascending number order to
        // see current results. A match here hides an element or probability of the same name.
        if (other->m_nNumber < m_nNumber && other->m_strName == name) {
            value = other->m_fValue;
            return true;
        }
    }
    const CModel& model = m_pOwner->GetModel();
    if (const CElement* element = model.FindElement(name)) {
        value = element->GetValue();
        return true;
    }
    if (const float* p = model.GetProbabilities()) {
        const long k = ProbabilityIndex(name);
        if (k >= 0 && k < model.GetSize() && static_cast<std::size_t>(k) < model.m_pProbabilities.size()) {
            value = p[k];
            return true;
        }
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
    // The characteristic's own present name doesn't count as taken, because the lookup skips its
    // own number.
    if (ResolveName(name, unused))
        return false;
    m_strName = name;
    return true;
}

bool CCharacteristic::Evaluate() {
    if (m_strFormula.empty())
        return false;
    m_Tokens.clear();
    // Names get their values during the scan, so a changed element takes effect only through a new
    // call. On failure m_fValue keeps its previous result, though the old tokens are gone.
    if (!formula::Scan(m_strFormula, CCharacteristicScope(*this), m_Tokens))
        return false;
    m_fValue = formula::Evaluate(m_Tokens);
    return true;
}
