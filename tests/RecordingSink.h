#pragma once

#include "MessageSink.h"

#include <string>
#include <utility>
#include <vector>

// Records every message the core shows and answers questions from a script; installed for its lifetime.
class CRecordingSink final : public IMessageSink {
public:
    CRecordingSink() : m_pPrevious(SetMessageSink(this)) {}
    ~CRecordingSink() override { SetMessageSink(m_pPrevious); }

    void Show(EKind kind, const std::string& text) override { m_Messages.emplace_back(kind, text); }
    bool Ask(const std::string& text) override {
        m_Questions.push_back(text);
        return m_bAnswer;
    }
    EAnswer AskYesNoCancel(const std::string& text) override {
        m_Questions.push_back(text);
        return m_eChoice;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : m_Messages)
            out.push_back(m.second);
        return out;
    }

    std::vector<std::pair<EKind, std::string>> m_Messages;
    std::vector<std::string> m_Questions;
    bool m_bAnswer = true;
    EAnswer m_eChoice = EAnswer::No; // the answer to every Yes/No/Cancel question: go on, save nothing

private:
    IMessageSink* m_pPrevious;
};
