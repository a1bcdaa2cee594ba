#pragma once

#include "ArchiveStream.h"
#include "KeptBlock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CProject;

// The rule text of a work built from rules lives in an optional block after the axis options, so that
// a reader that stops earlier reads the file as before:
//   4 bytes "QVRL", WORD version (1), DWORD length of what follows, then the version 1 field:
//   STRING the rule text (cp1251).
// A later version may append fields within its length; this version reads its own and keeps such a
// block to write it back unchanged while the text stays as read. The axis options block is always
// written before it, so that the blocks keep their order.
namespace storage {

inline constexpr char kRuleTextTag[4] = {'Q', 'V', 'R', 'L'};
inline constexpr std::uint16_t kRuleTextVersion = 1;

// The whole block for `text` (cp1251); empty, for no block, when there is no text.
std::string RuleTextBlock(const std::string& text);

// Reads the first rule text block in `rest` (the bytes after the graphs, see trailing::FindBlock) and
// sets `text` from it; a block of a later version is also added to `kept` with this version's block for
// the same text. False with both untouched when there is none, or it is malformed or cut. Never throws.
bool ReadRuleText(std::string_view rest, std::string& text, std::vector<CKeptBlock>& kept);

// After a work with a rule text has been read: builds the text again for the state labels, and says
// once (through the message sink) when the matrix or the formulas are no longer what the rules build.
// The work is kept as it is.
void CheckLoadedRuleText(CProject& project);

} // namespace storage
