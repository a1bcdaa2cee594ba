#pragma once

#include <QDialog>

#include <cstdint>

class CProject;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The sizing and user dialogs and the two value views. Each is created, run modally and discarded; the
// values live in the project. The widgets carry object names for tests: the edits "elementCount",
// "matrixSize", "formulaCount", "date", "surname", "name", "group", the buttons "ok", "cancel", "help",
// the lists "values".

// "Данные": the number of elements and the number of states.
class CDataDlg final : public QDialog {
    Q_OBJECT
public:
    CDataDlg(CProject& project, QWidget* parent);
    void accept() override;

private:
    CProject& m_Project;
    std::uint16_t m_nOldSize;
    QLineEdit* m_pElements;
    QLineEdit* m_pSize;
};

// "Формулы": the number of characteristics.
class CFormulaCountDlg final : public QDialog {
    Q_OBJECT
public:
    CFormulaCountDlg(CProject& project, QWidget* parent);
    void accept() override;

private:
    CProject& m_Project;
    QLineEdit* m_pCount;
};

// "Информация о работе": the date of the work and the user's surname, first name and group.
class CUserInfoDlg final : public QDialog {
    Q_OBJECT
public:
    CUserInfoDlg(CProject& project, QWidget* parent);
    void accept() override;

private:
    CProject& m_Project;
    QLineEdit* m_pDate;
    QLineEdit* m_pSurname;
    QLineEdit* m_pName;
    QLineEdit* m_pGroup;
};

// "Стационарные вероятности": p0 .. p(N-1) of the last solve. Its "Справка" does nothing.
class CProbabilitiesDlg final : public QDialog {
    Q_OBJECT
public:
    CProbabilitiesDlg(const CProject& project, QWidget* parent);
    QTreeWidget* List() const { return m_pList; }

private:
    QTreeWidget* m_pList;
};

// "Значения характеристик": evaluates every characteristic at the current point as it opens.
class CCharValuesDlg final : public QDialog {
    Q_OBJECT
public:
    CCharValuesDlg(CProject& project, QWidget* parent);
    QTreeWidget* List() const { return m_pList; }

private:
    QTreeWidget* m_pList;
};
