#pragma once

#include <QDialog>

#include "AxisFormatLogic.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "Формат осей": automatic or manual range, grid lines and font size of both axes. Typing into an
// axis's edits switches it to "Вручную"; choosing a font size clears its "Размер шрифта", which a click
// can only check. OK checks the manual axes in a fixed order and keeps the dialog open on the first
// refusal, with the offending edit focused and selected. Widgets carry object names for tests, with
// the axis as prefix "y" or "x": "yAuto", "yManual", "yMin", "yMax", "yStep", "yGrid", "yAutoFont",
// "yFontSize", and the buttons "ok", "cancel", "help".
class CAxisFormatDlg final : public QDialog {
    Q_OBJECT
public:
    // `axes` gives the starting state; `sweepSteps` bounds the X maximum.
    CAxisFormatDlg(const CAxes& axes, unsigned sweepSteps, QWidget* parent);

    void accept() override;
    // What OK accepted, for ApplyAxisFormat; not accepted before OK.
    const CAxisFormatOk& Result() const { return m_Result; }

private:
    struct CAxisWidgets {
        QRadioButton* m_pAuto;
        QRadioButton* m_pManual;
        QLineEdit* m_pEdits[3]; // min, max, step
        QCheckBox* m_pGrid;
        QCheckBox* m_pAutoFont;
        QComboBox* m_pFontSize;
    };

    QWidget* MakeAxisGroup(EAxis axis);
    // Shows the state of one axis in its widgets (the edit texts are left as typed).
    void ShowAxis(EAxis axis);
    CAxisWidgets& Widgets(EAxis axis) { return axis == EAxis::Y ? m_Y : m_X; }

    CAxisFormatState m_State;
    unsigned m_nSweepSteps;
    CAxisFormatOk m_Result;
    CAxisWidgets m_Y{};
    CAxisWidgets m_X{};
};
