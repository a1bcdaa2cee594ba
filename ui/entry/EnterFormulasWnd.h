#pragma once

#include "EntryWidgets.h"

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

    CProject& m_Project;
};
