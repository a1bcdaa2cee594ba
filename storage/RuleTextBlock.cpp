/*
 * Packs the rule text into a tagged trailing block, unpacks it again, and checks a loaded work
 * against its rules. The fields are encoded into a buffer of their own first, because the block's
 * head carries their length.
 */
#include "RuleTextBlock.h"

#include "MessageSink.h"
#include "TrailingBlocks.h"
#include "Project.h"
#include "rules/RuleTexts.h"
#include "rules/RuleWork.h"

namespace storage {

std::string RuleTextBlock(const std::string& text) {
    if (text.empty())
        return {};
    std::string fields;
    {
        CArchiveStream out(fields);
        out.WriteString(text);
    }
    std::string block;
    CArchiveStream out(block);
    trailing::WriteBlock(out, kRuleTextTag, kRuleTextVersion, fields);
    return block;
}

bool ReadRuleText(std::string_view rest, std::string& text, std::vector<CKeptBlock>& kept) {
    const auto block = trailing::FindBlock(rest, kRuleTextTag);
    if (!block || block->m_nVersion < 1)
        return false;
    // Decoding goes into a local, and both outputs change only after it succeeds, so a throwing
    // read leaves them as they were.
    try {
        CArchiveStream fields(block->m_Fields);
        std::string read = fields.ReadString();
        // Pairs the raw bytes with the block this version writes for the same text;
        // trailing::WriteKeptOrFresh later compares that with the fresh block.
        if (block->m_nVersion > kRuleTextVersion)
            kept.push_back({std::string(kRuleTextTag, 4), std::string(block->m_Whole), RuleTextBlock(read)});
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
