#include "EnterFormulasWnd.h"

#include "FormulaHint.h"
#include "FormulasLogic.h"
#include "GridCtrl.h"
#include "HelpTopics.h"
#include "Project.h"
#include "Windows.h"

CEnterFormulasWnd::CEnterFormulasWnd(CProject& project, QWidget* parent)
    : CEditGridWnd(parent, CFormulasLogic::kTitle, CFormulasLogic::kInitialRect, kBar142, kBar142Height,
                   helptopic::kFormulasWnd),
      m_Project(project) {
    setObjectName(QStringLiteral("formwnd"));
    CGridCtrl* grid = Grid();
    CFormulasLogic::Fill(*grid, m_Project);
    grid->SetGridColumnWidth(0, CFormulasLogic::kNameWidth);
    grid->SetGridColumnWidth(1, CFormulasLogic::kFormulaWidth);
    FinishGrid(true, true);
    FixClientHeight(CFormulasLogic::WindowHeight(m_Project.m_nCharCount, 0, Bar()->height()));
}

bool CEnterFormulasWnd::WriteEdits() {
    if (!CFormulasLogic::Save(*Grid(), m_Project))
        return false;
    // Saved as typed; what can never compute is said now, with where and why.
    std::string faults;
    for (unsigned i = 0; i < m_Project.m_nCharCount; ++i)
        if (const CCharacteristic* characteristic = m_Project.GetCharacteristic(i)) {
            const std::string line =
                formulahint::CharacteristicFaultLine(characteristic->GetName(), characteristic->GetFormula());
            if (!line.empty())
                faults += (faults.empty() ? "" : "\n") + line;
        }
    m_strFaults = faults;
    // The graphs' legends and curves may name the characteristics just written.
    if (QWidget* graph = FindTopLevelWindow(ScreenText(uitexts::kGraphWindowTitle)))
        graph->update();
    return true;
}

// The formulas were written as typed. A fault not yet on the note line is put there, with the window
// left open so that the student reads where and why; OK again with the line in view closes it.
bool CEnterFormulasWnd::CloseAfterOk() {
    const QString line = ScreenText(m_strFaults);
    if (line.isEmpty() || line == NoteLine())
        return true;
    SetNoteLine(line);
    return false;
}
