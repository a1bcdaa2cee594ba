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
// "yFontSize", and the buttons "ok", "cancel", "help". The second group, "Подписи и шкала", holds the
// options beyond the classic picture: "xLabels" (step number or a varied element), "xTitle", "yTitle",
// "yLog", "yFromZero" and its own help button "optionsHelp".
class CAxisFormatDlg final : public QDialog {
    Q_OBJECT
public:
    // `axes` gives the starting state; `sweepSteps` bounds the X maximum; `variedElements` are the
    // names the X labels may be taken from.
    CAxisFormatDlg(const CAxes& axes, unsigned sweepSteps, const std::vector<std::string>& variedElements,
                   QWidget* parent);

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
    QWidget* MakeOptionsGroup();
    // Shows the state of one axis in its widgets (the edit texts are left as typed).
    void ShowAxis(EAxis axis);
    CAxisWidgets& Widgets(EAxis axis) { return axis == EAxis::Y ? m_Y : m_X; }

    CAxisFormatState m_State;
    unsigned m_nSweepSteps;
    CAxisFormatOk m_Result;
    CAxisWidgets m_Y{};
    CAxisWidgets m_X{};
};
