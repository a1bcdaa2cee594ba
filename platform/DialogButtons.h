#pragma once

#include <string_view>

class QDialog;
class QPushButton;
class QWidget;

// A push button of a dialog with the cp1251 text, named `objectName`.
QPushButton* MakeDialogButton(QWidget* parent, std::string_view text, const char* objectName);

// Makes `help` open `topic` (a constant of HelpTopics.h) on behalf of `owner`.
void BindHelpButton(QPushButton* help, QWidget* owner, const char* topic);

// A dialog's usual three buttons: "OK" (the default; accepts), "Отмена" (rejects) and "Справка"
// (opens `helpTopic`; with no topic it is left unwired), named "ok", "cancel" and "help". The caller
// lays them out.
struct CDialogButtons {
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QPushButton* m_pHelp;
};
CDialogButtons MakeDialogButtons(QDialog* dialog, const char* helpTopic);
