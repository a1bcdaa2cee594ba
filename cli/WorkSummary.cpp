/*
 * Gathers a loaded work into a self-contained summary and prints that summary as text.
 * SummariseWork turns the project's texts into UTF-8 and its element ties and characteristic
 * pointers into names and positions, so the writer needs no access to the project. Control
 * characters stay in the summary and are escaped by TerminalText at printing. Optional fields
 * carry the difference between "absent" and "empty" from the first step to the second.
 */
#include "WorkSummary.h"

#include "CliLoad.h"
#include "TerminalText.h"

#include <cstdio>

namespace cli {

// The counts are copied from the model and the project, while the lists leave out entries whose
// lookup gives null. A list can therefore be shorter than the count printed for it.
CWorkSummary SummariseWork(const std::string& file, const CLoaded& loaded) {
    const CProject& project = loaded.m_Project;
    const CModel& model = project.GetModel();
    const std::uint16_t n = model.GetSize();
    CWorkSummary summary;
    summary.m_strFile = file;
    summary.m_strSurname = Utf8(project.m_strSurname);
    summary.m_strName = Utf8(project.m_strName);
    summary.m_strGroup = Utf8(project.m_strGroup);
    summary.m_strDate = Utf8(project.m_strDate);
    summary.m_nStates = n;
    summary.m_nElements = model.GetElementCount();
    summary.m_nCharacteristics = project.m_nCharCount;
    summary.m_nGraphs = project.m_nGraphCount;
    summary.m_nSteps = project.m_nSteps;
    summary.m_nMaxSteps = project.m_nMaxSteps;
    // Each row holds the JSON key, the words, the value and whether a new line starts before it.
    // The two rows with true split the text into lines of 4, 3 and 3 flags.
    summary.m_Flags = {
        {"sizeSet", "размер задан", model.m_bSizeSet, false},
        {"elementCountSet", "число элементов задано", model.m_bElementCountSet, false},
        {"matrixEntered", "матрица введена", model.m_bMatrixEntered, false},
        {"solved", "вероятности рассчитаны", model.m_bSolved, false},
        {"charCountSet", "число формул задано", project.m_bCharCountSet, true},
        {"formulasEntered", "формулы введены", project.m_bFormulasEntered, false},
        {"charsComputed", "характеристики рассчитаны", project.m_bCharsComputed, false},
        {"varEntered", "варьирование задано", project.m_bVarEntered, true},
        {"varDone", "варьирование принято", project.m_bVarDone, false},
        {"varCharsFailed", "сбой характеристик при варьировании", project.m_bVarCharsFailed, false},
    };

    for (std::uint16_t k = 0; k < model.GetElementCount(); ++k)
        if (const CElement* element = model.GetElement(k))
            summary.m_Elements.push_back({Utf8(element->GetName()), element->GetValue()});

    // Rows go from state i to state j with i in the outer loop, which gives the state order the
    // summary promises.
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j) {
            if (!IsListedCell(model, i, j))
                continue;
            // The tie is kept even when no element answers to it. With 5 elements and a tie of 7
            // the name stays empty, and the writer can still print the number 7.
            const std::int32_t tie = model.GetCellElement(i, j);
            std::optional<std::string> element;
            if (tie != -1 && model.GetElement(tie))
                element = Utf8(model.GetCellElementName(i, j));
            summary.m_Cells.push_back({i, j, tie, element, model.GetRate(i, j), model.GetCoefficient(i, j)});
        }

    // The copy is capped by the stored vector as well as by n, so it cannot read past the end:
    // with 5 states and 3 stored values, 3 are copied. A null pointer leaves the optional empty,
    // which prints as not computed.
    if (const float* p = model.GetProbabilities())
        summary.m_Probabilities.emplace(p, p + std::min<std::size_t>(n, model.m_pProbabilities.size()));

    for (unsigned k = 0; k < project.m_nCharCount; ++k)
        if (const CCharacteristic* c = project.GetCharacteristic(k))
            summary.m_Characteristics.push_back({Utf8(c->GetName()), Utf8(c->GetFormula()), c->GetValue()});

    // The emplace call comes before the loop, so a sweep with no settings still counts as set up,
    // unlike a null pointer.
    if (project.m_pVarSettings) {
        auto& settings = summary.m_VarSettings.emplace();
        for (std::size_t j = 0; j < project.m_pVarSettings->size(); ++j) {
            // The leading :: marks the project's own type, as the summary has a nested type of the
            // same name.
            const ::CVarSetting& s = (*project.m_pVarSettings)[j];
            std::optional<std::string> name;
            // Settings are matched to elements by position; one past the end of the list keeps its
            // index but gets no name.
            if (const CElement* element = model.GetElement(static_cast<std::int32_t>(j)))
                name = Utf8(element->GetName());
            settings.push_back({j, name, s.m_fInitial, s.m_fStep, s.m_fSaved});
        }
    }
    // Just the table's dimensions are taken, not its values.
    if (project.m_pVarResults)
        summary.m_VarResults =
            CWorkSummary::CVarTable{project.m_pVarResults->m_nRows, project.m_pVarResults->m_nSteps};

    for (int k = 0; k < project.m_nGraphCount; ++k) {
        const ::CGraph* g = project.GetGraph(k);
        if (!g)
            continue;
        std::optional<int> characteristic;
        // The pointer is replaced by a position, so the summary does not depend on the project
        // staying alive. A graph without a characteristic keeps the optional empty.
        if (g->m_pCharacteristic)
            characteristic = project.IndexOfCharacteristic(g->m_pCharacteristic);
        // The stored line width counts from 0, so 1 is added to show it as the user counts it: a
        // stored 0 becomes 1.
        summary.m_Graphs.push_back({Utf8(g->GetDisplayName()), characteristic, g->m_crLine, g->m_nLineStyle,
                                    g->m_nLineWidth + 1u, g->m_crMarker, g->m_nMarkerType, g->m_nMarkerSize});
    }
    summary.m_AxisY = loaded.m_AxisY;
    summary.m_AxisX = loaded.m_AxisX;
    summary.m_dYLabelWidth = loaded.m_dYLabelWidth;
    return summary;
}

namespace {

// Each channel takes two hex digits, red first: 255, 128, 0 gives "#FF8000". That is 7 characters
// and the closing null, well within the buffer.
std::string ColourText(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

const char* YesNo(bool value) {
    return value ? "да" : "нет";
}

// The limits and the step are printed for an automatic axis too. The title and element name come
// from the work, so they pass through TerminalText.
void WriteAxis(std::ostream& out, const char* name, const CAxisSettings& axis) {
    out << "  " << name << ": " << (axis.m_bManual ? "вручную" : "авто") << ", от "
        << FormattedText("%g", axis.m_dMin) << " до " << FormattedText("%g", axis.m_dMax) << ", шаг "
        << FormattedText("%g", axis.m_dStep) << ", сетка " << YesNo(axis.m_bGrid) << ", шрифт "
        << (axis.m_bAutoFont ? std::string("авто") : std::to_string(axis.m_nFontSize));
    // The options beyond the classic picture, where set.
    if (!axis.m_strTitle.empty())
        out << ", заголовок \"" << TerminalText(Utf8(axis.m_strTitle)) << '"';
    if (!axis.m_strElement.empty())
        out << ", подписи по значениям " << TerminalText(Utf8(axis.m_strElement));
    if (axis.m_bLog)
        out << ", логарифмическая шкала";
    if (axis.m_bFromZero)
        out << ", авто от 0";
    out << '\n';
}

} // namespace

// Sections come in a fixed order. An empty list leaves its heading alone, while an absent optional
// section gets a line saying so. Texts taken from the work must go through TerminalText here,
// because the summary holds them unescaped.
void WriteSummaryText(const CWorkSummary& summary, std::ostream& out) {
    // Both formats give four decimals, so 0.5 prints as 0.5000. The width of 6 matters just for
    // short texts such as "nan", as a finite value already fills it.
    const auto value = [](float v) { return FormattedText("%6.4f", v); };
    const auto rate = [](float v) { return FormattedText("%.4f", v); };
    out << "Файл: " << TerminalText(summary.m_strFile) << '\n';
    out << "Студент: " << TerminalText(summary.m_strSurname) << ' ' << TerminalText(summary.m_strName) << ", группа "
        << TerminalText(summary.m_strGroup) << ", дата " << TerminalText(summary.m_strDate) << '\n';
    out << "Размеры: состояний " << summary.m_nStates << ", элементов " << summary.m_nElements
        << ", характеристик " << summary.m_nCharacteristics << ", графиков " << summary.m_nGraphs
        << ", шагов " << summary.m_nSteps << " (не более " << summary.m_nMaxSteps << ")\n";
    out << "Флаги: ";
    for (std::size_t k = 0; k < summary.m_Flags.size(); ++k) {
        const CWorkSummary::CFlag& flag = summary.m_Flags[k];
        // The seven spaces after the line break put the next flag under the first one, past the
        // heading's seven characters.
        if (k > 0)
            out << (flag.m_bNewLine ? ",\n       " : ", ");
        out << flag.m_Text << ' ' << YesNo(flag.m_bValue);
    }
    out << '\n';

    out << "Элементы:\n";
    for (const CWorkSummary::CElement& element : summary.m_Elements)
        out << "  " << TerminalText(element.m_strName) << " = " << value(element.m_fValue) << '\n';

    out << "Матрица интенсивностей (внедиагональные ячейки, кроме пустых; \"x\" - коэффициент):\n";
    for (const CWorkSummary::CCell& cell : summary.m_Cells) {
        out << "  " << cell.m_nFrom << " -> " << cell.m_nTo << ": ";
        // The order matters: -1 means the cell has its own rate, then a known name is preferred,
        // and what remains is a tie to an element missing from the list.
        if (cell.m_nElementIndex == -1)
            out << rate(cell.m_fRate);
        else if (cell.m_strElement)
            out << TerminalText(*cell.m_strElement);
        else
            out << "элемент " << cell.m_nElementIndex << " (нет в списке)";
        // A coefficient of exactly 1 changes nothing and is left out; 1.0f is exact in binary, so
        // the direct comparison works.
        if (cell.m_fCoefficient != 1.0f)
            out << " x " << FormattedText("%g", cell.m_fCoefficient);
        out << '\n';
    }

    if (summary.m_Probabilities) {
        out << "Вероятности:\n";
        for (std::size_t k = 0; k < summary.m_Probabilities->size(); ++k)
            out << "  p" << k << " = " << value((*summary.m_Probabilities)[k]) << '\n';
    } else {
        out << "Вероятности: не рассчитаны\n";
    }

    out << "Характеристики (формула, значение):\n";
    for (const CWorkSummary::CCharacteristic& c : summary.m_Characteristics)
        out << "  " << TerminalText(c.m_strName) << " = " << TerminalText(c.m_strFormula) << "  [" << value(c.m_fValue) << "]\n";

    if (summary.m_VarSettings) {
        out << "Варьирование (начальное значение, шаг, собственное значение):\n";
        for (const CWorkSummary::CVarSetting& s : *summary.m_VarSettings)
            out << "  " << (s.m_strElement ? TerminalText(*s.m_strElement) : "элемент " + std::to_string(s.m_nElementIndex))
                << ": " << rate(s.m_fInitial) << ", " << rate(s.m_fStep) << ", " << rate(s.m_fSaved) << '\n';
    } else {
        out << "Варьирование: не задано\n";
    }
    if (summary.m_VarResults)
        out << "Результаты варьирования: " << summary.m_VarResults->m_nRows << " строк x "
            << summary.m_VarResults->m_nSteps << " шагов\n";
    else
        out << "Результаты варьирования: нет\n";

    out << "Графики:\n";
    for (const CWorkSummary::CGraph& g : summary.m_Graphs) {
        out << "  " << TerminalText(g.m_strName);
        // The test asks whether a position is present, not whether it is non-zero, so
        // characteristic 0 is shown as well.
        if (g.m_nCharacteristic)
            out << " (характеристика " << *g.m_nCharacteristic << ')';
        out << ": линия " << ColourText(g.m_crLine) << " тип " << g.m_nLineStyle << " толщина "
            << g.m_nLineWidth << ", маркер " << ColourText(g.m_crMarker) << " тип " << g.m_nMarkerType
            << " размер " << g.m_nMarkerSize << '\n';
    }
    out << "Оси графиков:\n";
    WriteAxis(out, "Y", summary.m_AxisY);
    WriteAxis(out, "X", summary.m_AxisX);
    out << "  ширина подписей оси Y: " << FormattedText("%g", summary.m_dYLabelWidth) << '\n';
}

} // namespace cli
