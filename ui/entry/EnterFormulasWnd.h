#pragma once

#include "EntryWidgets.h"

#include <string>

class CProject;

// The formulas window "Ввод формул для расчета характеристик СМО": one grid row per characteristic,
// its name and formula text, written to the characteristics on OK. It may stay open beside the other
// entry windows.
class CEnterFormulasWnd final : public CEditGridWnd {
    Q_OBJECT
public:
    CEnterFormulasWnd(CProject& project, QWidget* parent);

private:
    bool WriteEdits() override;
    bool CloseAfterOk() override;

    CProject& m_Project;
    // The faults WriteEdits found in the formulas it wrote, one line each; empty when there are none.
    std::string m_strFaults;
};
