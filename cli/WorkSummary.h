#pragma once

#include "AxisSettings.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct CLoaded;

namespace cli {

// What quanvel-cli info tells about a work, gathered once and written as text or as JSON. Texts are
// UTF-8 (the terminal's); numbers are the model's own values, formatted by the writer.
struct CWorkSummary {
    struct CFlag {
        std::string_view m_Key;  // the JSON field
        std::string_view m_Text; // the text line's words
        bool m_bValue;
        bool m_bNewLine; // the text starts a new line before it
    };
    struct CElement {
        std::string m_strName;
        float m_fValue;
    };
    // An off-diagonal cell tied to an element or not zero.
    struct CCell {
        std::uint16_t m_nFrom;
        std::uint16_t m_nTo;
        std::int32_t m_nElementIndex;            // -1 when untied
        std::optional<std::string> m_strElement; // the tied element's name; none when untied or past the list
        float m_fRate;
        float m_fCoefficient;
    };
    struct CCharacteristic {
        std::string m_strName;
        std::string m_strFormula;
        float m_fValue;
    };
    struct CVarSetting {
        std::size_t m_nElementIndex;
        std::optional<std::string> m_strElement; // none past the list of elements
        float m_fInitial;
        float m_fStep;
        float m_fSaved;
    };
    struct CVarTable {
        unsigned m_nRows;
        unsigned m_nSteps;
    };
    struct CGraph {
        std::string m_strName;
        std::optional<int> m_nCharacteristic; // the characteristic's position, for a characteristic's graph
        std::uint32_t m_crLine;
        unsigned m_nLineStyle;
        unsigned m_nLineWidth; // as the user counts it, from 1
        std::uint32_t m_crMarker;
        unsigned m_nMarkerType;
        unsigned m_nMarkerSize;
    };

    std::string m_strFile; // as given on the command line
    std::string m_strSurname, m_strName, m_strGroup, m_strDate;
    unsigned m_nStates = 0;
    unsigned m_nElements = 0;
    unsigned m_nCharacteristics = 0;
    unsigned m_nGraphs = 0;
    unsigned m_nSteps = 0;
    unsigned long m_nMaxSteps = 0;
    std::vector<CFlag> m_Flags; // in the order the text lists them
    std::vector<CElement> m_Elements;
    std::vector<CCell> m_Cells;                        // in state order
    std::optional<std::vector<float>> m_Probabilities; // none when not solved
    std::vector<CCharacteristic> m_Characteristics;
    std::optional<std::vector<CVarSetting>> m_VarSettings; // none when no sweep is set up
    std::optional<CVarTable> m_VarResults;
    std::vector<CGraph> m_Graphs;
    CAxisSettings m_AxisY;
    CAxisSettings m_AxisX;
    double m_dYLabelWidth = 0.0;
};

// The summary of a loaded work; `file` is the name it was loaded from.
CWorkSummary SummariseWork(const std::string& file, const CLoaded& loaded);

// The summary as quanvel-cli info prints it.
void WriteSummaryText(const CWorkSummary& summary, std::ostream& out);

// The summary as one JSON document (quanvel-cli info --json).
void WriteSummaryJson(const CWorkSummary& summary, std::ostream& out);

} // namespace cli
