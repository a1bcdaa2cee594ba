/*
 * Creates dialog buttons, names them and wires them to accepting, rejecting or opening help.
 */
#include "DialogButtons.h"

#include "Help.h"
#include "ScreenText.h"

#include <QDialog>
#include <QPushButton>

QPushButton* MakeDialogButton(QWidget* parent, std::string_view text, const char* objectName) {
    auto* button = new QPushButton(ScreenText(text), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// The topic is captured as a pointer, not copied, so it must outlive the owner. Having the owner
// as context ends the connection when the owner is destroyed. The topic is also set for the whole
// top-level window, not just the button.
void BindHelpButton(QPushButton* help, QWidget* owner, const char* topic) {
    QObject::connect(help, &QPushButton::clicked, owner, [owner, topic] { ShowHelpTopic(owner, topic); });
    SetWindowHelpTopic(owner->window(), topic);
}

CDialogButtons MakeDialogButtons(QDialog* dialog, const char* helpTopic) {
    // The initialisers follow the field order of CDialogButtons; the dialog, as parent, owns and
    // deletes the buttons.
    CDialogButtons buttons{new QPushButton(QStringLiteral("OK"), dialog),
                           new QPushButton(QStringLiteral("Отмена"), dialog),
                           new QPushButton(QStringLiteral("Справка"), dialog)};
    buttons.m_pOk->setObjectName(QStringLiteral("ok"));
    buttons.m_pCancel->setObjectName(QStringLiteral("cancel"));
    buttons.m_pHelp->setObjectName(QStringLiteral("help"));
    buttons.m_pOk->setDefault(true);
    QObject::connect(buttons.m_pOk, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.m_pCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (helpTopic)
        BindHelpButton(buttons.m_pHelp, dialog, helpTopic);
    return buttons;
}
