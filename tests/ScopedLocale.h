#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

// Switches the C library's numeric conventions to Russian ones (a decimal comma) for one scope, as the
// application object does on a Russian desktop, and puts the previous ones back. The locale must exist
// on the machine: scripts/deps generates it.
class CRussianNumericLocale {
public:
    CRussianNumericLocale() : m_strPrevious(std::setlocale(LC_NUMERIC, nullptr)) {
        m_bActive = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
        EXPECT_TRUE(m_bActive) << "the ru_RU.UTF-8 locale is missing: scripts/deps generates it";
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        EXPECT_STREQ(text, "0,5") << "the locale does not write a decimal comma";
    }
    ~CRussianNumericLocale() { std::setlocale(LC_NUMERIC, m_strPrevious.c_str()); }
    CRussianNumericLocale(const CRussianNumericLocale&) = delete;
    CRussianNumericLocale& operator=(const CRussianNumericLocale&) = delete;

    bool Active() const { return m_bActive; }

private:
    std::string m_strPrevious;
    bool m_bActive = false;
};
