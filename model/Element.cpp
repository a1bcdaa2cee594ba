/*
 * Keeps one atomic count of live elements through the constructors and the destructor, takes
 * default names from it, and lets a setter store only what passed its checks.
 */
#include "Element.h"

#include "NumberText.h"

#include <cmath>
#include <cstdio>

std::atomic<unsigned> CElement::s_nLiveCount{0};

CElement::CElement() {
    char name[32];
    // fetch_add returns the count before the increment, so the first element becomes Noname0.
    std::snprintf(name, sizeof name, "Noname%u", s_nLiveCount.fetch_add(1));
    m_strName = name;
}

CElement::CElement(const CElement& other)
    : m_dwReserved1(other.m_dwReserved1), m_dwReserved2(other.m_dwReserved2), m_strName(other.m_strName),
      m_fValue(other.m_fValue) {
    s_nLiveCount.fetch_add(1);
}

CElement::~CElement() {
    s_nLiveCount.fetch_sub(1);
}

bool CElement::SetName(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name) {
        const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!latin && !digit)
            return false;
    }
    if (DecimalToLong(name) != 0 || DecimalToDouble(name) != 0.0)
        return false;
    m_strName = name;
    return true;
}

bool CElement::SetValue(float value) {
    // NaN needs its own test because NaN < 0 is false.
    if (std::isnan(value) || value < 0.0f)
        return false;
    m_fValue = value;
    return true;
}
