/*
 * Decides which matrix cells are transitions and gives each its text and its rate. TransitionText
 * relies on IsTransition for the bounds, while TransitionRate checks nothing and leaves that to
 * its caller.
 */
#include "CellText.h"

#include "Cp1251.h"
#include "Model.h"
#include "NumberText.h"

namespace celltext {

std::string CCellText::Utf8() const {
    if (m_strFactor.empty())
        return Cp1251ToUtf8(m_strOperand);
    // The sign is already UTF-8, so it is joined on after the conversion of both parts.
    return Cp1251ToUtf8(m_strFactor) + " \xC3\x97 " + Cp1251ToUtf8(m_strOperand);
}

std::string CCellText::Product() const {
    if (m_strFactor.empty())
        return m_strOperand;
    return m_strFactor + '\xB7' + m_strOperand;
}

std::string FactorText(float coefficient) {
    return coefficient == 1.0f ? std::string() : ShortestText(coefficient);
}

bool IsTransition(const CModel& model, std::uint16_t i, std::uint16_t j) {
    if (i == j || i >= model.GetSize() || j >= model.GetSize() || model.GetCoefficient(i, j) == 0.0f)
        return false;
    // A tied cell counts even while its rate is 0, since its value comes from the element.
    return model.GetElement(model.GetCellElement(i, j)) != nullptr || model.GetRate(i, j) != 0.0f;
}

std::optional<CCellText> TransitionText(const CModel& model, std::uint16_t i, std::uint16_t j) {
    if (!IsTransition(model, i, j))
        return std::nullopt;
    CCellText text;
    text.m_strFactor = FactorText(model.GetCoefficient(i, j));
    text.m_strOperand = model.GetCellElementName(i, j);
    // An empty name means the cell has no named element, so the plain rate is written instead.
    if (text.m_strOperand.empty())
        text.m_strOperand = ShortestText(model.GetRate(i, j));
    return text;
}

double TransitionRate(const CModel& model, std::uint16_t i, std::uint16_t j) {
    // A tied cell stands for its element's value even before the matrix was updated from it.
    const CElement* element = model.GetElement(model.GetCellElement(i, j));
    const float rate = element ? element->GetValue() : model.GetRate(i, j);
    return double(model.GetCoefficient(i, j)) * double(rate);
}

} // namespace celltext
