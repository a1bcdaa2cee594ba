#pragma once

#include <QDialog>

#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
namespace templates {
struct CTemplate;
}

// «Новая работа по шаблону»: the list of textbook models ("templates", each row the title and a one-line
// description), the selected one's p_k in closed form ("formula") and its parameter fields with their
// defaults ("param_<name>"), OK, Отмена and Справка. OK reads and checks the fields; a refusal shows the
// message naming the bad parameter and keeps the dialog open. The dialog only asks: the caller builds
// the work from Chosen() and Values().
class CTemplateDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CTemplateDlg(QWidget* parent);
    void accept() override;

    // After OK: the chosen template and its values.
    const templates::CTemplate* Chosen() const { return m_pChosen; }
    // Whether the dialog was left by "Описание цепи..." (the values read as OK reads them): the user
    // starts from the template's rule text rather than its work.
    bool AsRuleText() const { return m_bAsRuleText; }
    const std::vector<double>& Values() const { return m_Values; }

    QListWidget* List() const { return m_pList; }

private:
    void ShowTemplate(int row);

    QListWidget* m_pList;
    QLabel* m_pFormula;
    QFormLayout* m_pFields;
    std::vector<QLineEdit*> m_Edits;
    const templates::CTemplate* m_pChosen = nullptr;
    std::vector<double> m_Values;
    bool m_bAsRuleText = false;
};
