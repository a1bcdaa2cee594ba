#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "AddGraphLogic.h"
#include "RemoveGraphLogic.h"

class CColorCombo;
class CLineStyleCombo;
class CLineWidthCombo;
class CMarkerCombo;
class CProject;
class QComboBox;

// "Добавить график": the name of a probability or characteristic and the look of its curve. The
// widgets carry object names for tests: "name", "lineStyle", "lineColor", "lineWidth", "markerType",
// "markerColor", "markerSize", and the buttons "ok", "cancel", "help".
class CAddGraphDlg final : public QDialog {
    Q_OBJECT
public:
    CAddGraphDlg(const CProject& project, QWidget* parent);

    // Refuses to close without a chosen name ("Необходимо выбрать имя графика").
    void accept() override;
    // What OK chose; none before OK.
    const std::optional<CAddGraphResult>& Result() const { return m_Result; }

private:
    CAddGraphDlgState m_State;
    std::optional<CAddGraphResult> m_Result;
    QComboBox* m_pName;
    CLineStyleCombo* m_pLineStyle;
    CColorCombo* m_pLineColor;
    CLineWidthCombo* m_pLineWidth;
    CMarkerCombo* m_pMarkerType;
    CColorCombo* m_pMarkerColor;
    QComboBox* m_pMarkerSize;
};

// "Удаление графиков": removes one graph by its display name, or all. Each removal calls `changed`
// (the graph window repaints). Widgets: "name", the buttons "remove", "removeAll", "ok", "help".
class CRemoveGraphDlg final : public QDialog {
    Q_OBJECT
public:
    CRemoveGraphDlg(CProject& project, std::function<void()> changed, QWidget* parent);

private:
    void OnRemove();
    void OnRemoveAll();

    CProject& m_Project;
    std::function<void()> m_Changed;
    CRemoveGraphDlgState m_State;
    QComboBox* m_pName;
};
