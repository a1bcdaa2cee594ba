#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the core's messages go. Logic that must tell the user something hands the exact text (cp1251)
// to the current sink; the desktop program shows message boxes, the batch tool prints to stderr and
// tests record. Captions follow the kind: errors "Ошибка", questions "Подтверждение", information the
// application's title.
class IMessageSink {
public:
    enum class EKind {
        Error,       // caption "Ошибка", error icon
        Warning,     // caption "Ошибка", warning icon
        Exclamation, // caption "Quanvel", exclamation icon
        Information, // caption "Quanvel", information icon
    };

    // The answers of a question that can also be withdrawn.
    enum class EAnswer { Yes, No, Cancel };

    virtual ~IMessageSink() = default;
    virtual void Show(EKind kind, const std::string& text) = 0;
    // A Yes/No question with the caption "Подтверждение" and a warning icon; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
    // A question with the answers "Да", "Нет" and "Отмена" (caption "Подтверждение", warning icon).
    // A sink that can only ask Yes/No asks that and takes its No as Cancel, the answer that loses nothing.
    virtual EAnswer AskYesNoCancel(const std::string& text) {
        return Ask(text) ? EAnswer::Yes : EAnswer::Cancel;
    }

    void Error(const std::string& text) { Show(EKind::Error, text); }
};

// The sink in force; never null (a sink that prints to stderr and answers No until one is installed).
IMessageSink& MessageSink();

// Installs `sink` (null restores the default) and returns the one it replaces.
IMessageSink* SetMessageSink(IMessageSink* sink);

// The default sink: prints the text to stderr in UTF-8 and answers No.
IMessageSink& StandardErrorSink();

// The most characters of a value (a cell's text, a typed parameter) a message quotes.
inline constexpr std::size_t kMaxQuotedChars = 64;
// `value` (cp1251) as a message quotes it: whole up to kMaxQuotedChars characters, else its first
// kMaxQuotedChars followed by "...", so that a huge pasted text never makes a huge message.
std::string QuotedValue(std::string_view value);

// Shows "Ошибка при выделении памяти!" through the message sink (the desktop program's sink
// is a message box) and ends the process with the system's last error code.
[[noreturn]] void FailOutOfMemory();
