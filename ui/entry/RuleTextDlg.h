#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include "rules/ChainBuilder.h"

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;

// A text editor with the line numbers in a margin at its left and a fixed-width font.
class CRuleTextEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CRuleTextEdit(QWidget* parent);

    // Puts the cursor at `line`:`column` (both from 1; a column past the line's end stops at its end).
    void GoTo(unsigned line, unsigned column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CLineNumberArea;
    int NumberWidth() const;
    void PaintNumbers(QPaintEvent* event);
    void UpdateMargin();

    QWidget* m_pNumbers;
};

// "Описание цепи": the rule text of a chain, built on "Построить" (or on OK) with the number of states
// found and every error and warning listed under the text as "строка:столбец: текст"; a click on one
// puts the cursor there. OK closes only when the text builds (warnings do not stop it).
class CRuleTextDlg final : public QDialog {
    Q_OBJECT

public:
    // `text` (cp1251) is shown to start from.
    CRuleTextDlg(const std::string& text, QWidget* parent);

    // Builds the text now, as "Построить" does; true when it has no errors.
    bool Build();
    // The last build (valid after an accepted dialog) and the text it was built from (cp1251).
    const rules::SBuildResult& Built() const { return m_Built; }
    std::string Text() const;

    CRuleTextEdit* Editor() const { return m_pEdit; }
    QListWidget* Messages() const { return m_pMessages; }
    QLabel* States() const { return m_pStates; }

private:
    void OnOk();
    void OnMessageClicked(QListWidgetItem* item);

    CRuleTextEdit* m_pEdit;
    QListWidget* m_pMessages;
    QLabel* m_pStates;
    rules::SBuildResult m_Built;
    bool m_bBuiltCurrent = false; // m_Built is of the text as it stands
};

// A text to start from when the work has none: M/M/1/K with its usual characteristics (cp1251).
std::string StarterRuleText();
