#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The message a second start sends the running copy: the path's length in bytes (4 bytes, big-endian),
// then the path's bytes as the system names the file. Plain C++, so that it can be fuzzed on its own.
namespace handoff {

inline constexpr std::size_t kHeaderBytes = 4;
// The longest path a message may carry, in bytes.
inline constexpr std::size_t kMaxPathBytes = 4096;

enum class EMessage {
    Incomplete, // not all of it has arrived yet
    Refused,    // a length of 0 or beyond the bound, a NUL in the path, or a path that is not absolute
    Complete,
    Raise,      // the request to come to the front, which a second start without a file sends
};

// What the raise request carries in place of a path: no path is relative, so it is no path.
inline constexpr std::string_view kRaiseRequest = "raise";

struct CMessage {
    EMessage m_eState = EMessage::Incomplete;
    std::string m_Path; // Complete: the path's bytes
};

// What the bytes that have arrived so far (`received`, from the start of the connection) hold.
CMessage ParseMessage(std::string_view received);

// The message for `path` (its bytes); empty when the path is empty or longer than the bound.
std::string MakeMessage(std::string_view path);

} // namespace handoff
