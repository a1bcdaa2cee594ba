#pragma once

#include "TransientSettings.h"

#include <string_view>

class CArchiveStream;

// The transient settings' block after the graphs of a data file:
//   4 bytes "QVTR", WORD version (1), DWORD length of what follows, then the version 1 fields:
//   WORD initial state, STRING its label, DOUBLE from, DOUBLE to, DOUBLE step,
//   WORD count + count WORDs (the states drawn), WORD count + count STRINGs (the characteristics drawn).
// A later version may append fields within its length; this version reads its own and keeps the block
// to write it back unchanged as long as the settings stay as read.
namespace transient {

inline constexpr char kTransientTag[4] = {'Q', 'V', 'T', 'R'};
inline constexpr std::uint16_t kTransientVersion = 1;

// Whether the block is needed: the settings differ from the defaults (only then is it written).
bool HasTransientBlock(const STransientSettings& settings);
void WriteTransientBlock(CArchiveStream& ar, const STransientSettings& settings);
// Reads the block from the bytes after the graphs (see trailing::FindBlock). False, with
// `settings` untouched, when there is none or it is malformed or cut. Never throws.
bool ReadTransientBlock(std::string_view rest, STransientSettings& settings);

} // namespace transient
