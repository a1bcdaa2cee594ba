#pragma once

#include <QMainWindow>

#include <cstdint>

class CProject;
class QPlainTextEdit;

// "Уравнения Колмогорова": the balance equations of the stationary regime, one per line, then the
// normalisation, in a scrollable read-only view; copied as text or as LaTeX. Made again when the
// window is activated after the work changed.
class CEquationsWnd final : public QMainWindow {
    Q_OBJECT
public:
    CEquationsWnd(CProject& project, QWidget* parent);

    QPlainTextEdit* TextView() const { return m_pText; }
    void Rebuild();
    void CopyText();
    void CopyLatex();

protected:
    bool event(QEvent* event) override;

private:
    CProject& m_Project;
    QPlainTextEdit* m_pText;
    std::uint64_t m_nShownFor = 0;
};

CEquationsWnd* FindEquationsWindow();
CEquationsWnd* OpenEquationsWindow(CProject& project, QWidget* owner);
