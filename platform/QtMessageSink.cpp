#include "QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ScreenText.h"

QWidget* MessageOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void CQtMessageSink::Show(EKind kind, const std::string& text) {
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString caption = QStringLiteral("Ошибка");
    switch (kind) {
    case EKind::Error:
        break;
    case EKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case EKind::Exclamation:
        icon = QMessageBox::Warning;
        caption = QStringLiteral("Quanvel");
        break;
    case EKind::Information:
        icon = QMessageBox::Information;
        caption = QStringLiteral("Quanvel");
        break;
    }
    QMessageBox box(icon, caption, ScreenText(text), QMessageBox::Ok, MessageOwner());
    box.exec();
}

bool CQtMessageSink::Ask(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Подтверждение"),
                    ScreenText(text), QMessageBox::Yes | QMessageBox::No,
                    MessageOwner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}
