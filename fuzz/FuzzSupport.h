#pragma once

#include "AxisSettings.h"
#include "MessageSink.h"
#include "ProjectFile.h"

#include <cstdlib>
#include <string>

// A sink that only counts, installed once for the whole fuzzing run.
class CCountingSink final : public IMessageSink {
public:
    void Show(EKind, const std::string&) override { ++m_nShown; }
    bool Ask(const std::string&) override { return false; }
    unsigned m_nShown = 0;
};

inline CCountingSink& CountingSink() {
    static CCountingSink* sink = [] {
        static CCountingSink s;
        SetMessageSink(&s);
        return &s;
    }();
    return *sink;
}

// Axes owned by one run, starting at the program's defaults.
struct CFuzzAxes {
    CAxisSettings m_Y = CAxisSettings::DefaultY();
    CAxisSettings m_X = CAxisSettings::DefaultX();
    double m_dYLabelWidth = 0.0;
    CAxes Axes() { return {m_Y, m_X, m_dYLabelWidth}; }
};

// The bytes a project and its axes save to; aborts when the project cannot be saved at all.
inline std::string EncodedOrAbort(const CProject& project, CFuzzAxes& axes) {
    std::string bytes;
    if (!EncodeProject(project, axes.Axes(), bytes))
        std::abort();
    return bytes;
}
