#pragma once

#include "MessageSink.h"

class QWidget;

// The desktop program's message sink: a message box owned by the active modal dialog or the active
// window. Errors carry the caption "Ошибка" and the error icon, exclamations and information the
// caption "Quanvel", questions the caption "Подтверждение", the warning icon and Yes/No (or Yes/No/Cancel).
// Called from another thread (a sweep's, when memory runs out), it shows the box on the interface
// thread and waits for it; an interface thread that does not take the box within two seconds is
// blocked, and the text goes to stderr instead (a question is then answered No).
class CQtMessageSink final : public IMessageSink {
public:
    void Show(EKind kind, const std::string& text) override;
    bool Ask(const std::string& text) override;
    // "Да", "Нет", "Отмена"; Escape and the close box answer Отмена.
    EAnswer AskYesNoCancel(const std::string& text) override;
};

// The window that owns a message box shown now: the active modal dialog, else the active window.
QWidget* MessageOwner();
