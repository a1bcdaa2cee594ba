#pragma once

#include "EntryWidgets.h"

class CProject;

// The elements window "Ввод элементов": one grid row per element, its name and value, written to the
// model on OK. The grid is the only edit buffer. While the window exists the data dialog, the elements
// window and the matrix window cannot be opened (g_bEntryWindowsClosed is false).
class CEnterItemsWnd final : public CEditGridWnd {
    Q_OBJECT
public:
    CEnterItemsWnd(CProject& project, QWidget* parent);

private:
    bool WriteEdits() override;

    CEntryWindowFlag m_EntryFlag;
    CProject& m_Project;
};
