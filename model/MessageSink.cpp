/*
 * Keeps one process-wide pointer to the sink that receives messages, with a stderr sink standing
 * in whenever none is installed.
 */
#include "MessageSink.h"

#include "Cp1251.h"
#include "Texts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

class CStderrSink final : public IMessageSink {
public:
    void Show(EKind, const std::string& text) override {
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(text).c_str());
    }
    bool Ask(const std::string& text) override {
        Show(EKind::Error, text);
        return false;
    }
};

CStderrSink g_StderrSink;
IMessageSink* g_pSink = &g_StderrSink;

} // namespace

IMessageSink& MessageSink() {
    return *g_pSink;
}

IMessageSink& StandardErrorSink() {
    return g_StderrSink;
}

IMessageSink* SetMessageSink(IMessageSink* sink) {
    // The default is reported as null, so the result can be handed back to SetMessageSink to
    // restore whatever was in force.
    IMessageSink* previous = g_pSink == &g_StderrSink ? nullptr : g_pSink;
    g_pSink = sink ? sink : &g_StderrSink;
    return previous;
}

std::string QuotedValue(std::string_view value) {
    if (value.size() <= kMaxQuotedChars)
        return std::string(value);
    return std::string(value.substr(0, kMaxQuotedChars)) + "...";
}

void FailOutOfMemory() {
    // Read before the message is shown, because showing it may change errno; zero becomes ENOMEM
    // so the exit code still signals failure.
    const int code = errno != 0 ? errno : ENOMEM;
    MessageSink().Show(IMessageSink::EKind::Exclamation, texts::kOutOfMemory);
    std::_Exit(code);
}
