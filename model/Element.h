#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// A named parameter of the chain (an arrival or service rate, say). Its value is never negative.
class CElement {
public:
    // A new element is named "Noname%u" after the number of elements alive in the program right now.
    CElement();
    CElement(const CElement& other);
    CElement& operator=(const CElement&) = default;
    ~CElement();

    const std::string& GetName() const { return m_strName; }
    float GetValue() const { return m_fValue; }

    // Accepts a non-empty text of Latin letters and digits that does not read as a non-zero number
    // (x1, e5, 0 and 00 are names; 5, 1a and 2x are not). False leaves the name unchanged.
    bool SetName(const std::string& name);
    // Refuses negative values and NaN, keeping the old value.
    bool SetValue(float value);

    // Elements alive in the whole program.
    static unsigned LiveCount() { return s_nLiveCount.load(); }

    // While it lives, new elements are numbered as if none of the elements alive when it began were:
    // a work loaded beside others (the batch tool's compare) names its elements as it would alone.
    class CNumberingAlone {
    public:
        CNumberingAlone() : m_nOthers(s_nLiveCount.exchange(0)) {}
        ~CNumberingAlone() { s_nLiveCount.fetch_add(m_nOthers); }
        CNumberingAlone(const CNumberingAlone&) = delete;
        CNumberingAlone& operator=(const CNumberingAlone&) = delete;

    private:
        unsigned m_nOthers;
    };

    std::uint32_t m_dwReserved1 = 0;
    std::uint32_t m_dwReserved2 = 0;

private:
    std::string m_strName;
    float m_fValue = 0.0f;

    static std::atomic<unsigned> s_nLiveCount;
};
