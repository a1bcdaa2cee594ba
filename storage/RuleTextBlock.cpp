#include "RuleTextBlock.h"

#include "MessageSink.h"
#include "Project.h"
#include "rules/RuleTexts.h"
#include "rules/RuleWork.h"

namespace storage {

void WriteRuleText(CArchiveStream& ar, const std::string& text) {
    std::string fields;
    {
        CArchiveStream out(fields);
        out.WriteString(text);
    }
    for (const char c : kRuleTextTag)
        ar.WriteByte(std::uint8_t(c));
    ar.WriteWord(1);
    ar.WriteDword(static_cast<std::uint32_t>(fields.size()));
    for (const char c : fields)
        ar.WriteByte(std::uint8_t(c));
}

bool ReadRuleText(CArchiveStream& ar, std::string& text) {
    try {
        if (ar.Remaining() < sizeof kRuleTextTag + 2 + 4)
            return false;
        for (const char c : kRuleTextTag)
            if (ar.ReadByte() != std::uint8_t(c))
                return false;
        const std::uint16_t version = ar.ReadWord();
        const std::uint32_t length = ar.ReadDword();
        if (version < 1 || length > ar.Remaining())
            return false;
        const std::uint64_t start = ar.Remaining();
        std::string read = ar.ReadString();
        if (start - ar.Remaining() > length)
            return false;
        text = std::move(read);
        return true;
    } catch (const CArchiveError&) {
        return false;
    }
}

void CheckLoadedRuleText(CProject& project) {
    if (project.m_strRuleText.empty())
        return;
    if (!rules::AttachRuleText(project))
        MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(rules::texts::kWorkDiffers));
}

} // namespace storage
