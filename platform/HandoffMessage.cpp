/*
 * Reads and builds the length-prefixed messages. ParseMessage keeps no state between calls: the
 * caller passes all the bytes received from the start again, and gets Incomplete until the message
 * is whole. MakeMessage checks only the length, so a relative path it accepts is refused by the
 * reader.
 */
#include "HandoffMessage.h"

namespace handoff {

CMessage ParseMessage(std::string_view received) {
    CMessage message;
    if (received.size() < kHeaderBytes)
        return message;
    std::size_t length = 0;
    for (std::size_t k = 0; k < kHeaderBytes; ++k)
        length = (length << 8) | static_cast<unsigned char>(received[k]);
    // Judged before the body is waited for, so a bad length is refused on the header alone.
    if (length == 0 || length > kMaxPathBytes) {
        message.m_eState = EMessage::Refused;
        return message;
    }
    if (received.size() - kHeaderBytes < length)
        return message;
    const std::string_view path = received.substr(kHeaderBytes, length);
    // Has to come before the test for an absolute path, which would refuse this word.
    if (path == kRaiseRequest) {
        message.m_eState = EMessage::Raise;
        return message;
    }
    // Absolute on this system: from the root (a drive or a share elsewhere than on Unix).
#ifdef _WIN32
    const bool absolute = path.size() >= 3 && ((path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
                                               (path[0] == '\\' && path[1] == '\\'));
#else
    const bool absolute = path.front() == '/';
#endif
    if (path.find('\0') != std::string_view::npos || !absolute) {
        message.m_eState = EMessage::Refused;
        return message;
    }
    message.m_eState = EMessage::Complete;
    message.m_Path = std::string(path);
    return message;
}

std::string MakeMessage(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathBytes)
        return {};
    std::string message(kHeaderBytes, '\0');
    for (std::size_t k = 0; k < kHeaderBytes; ++k)
        message[k] = static_cast<char>((path.size() >> (8 * (kHeaderBytes - 1 - k))) & 0xFF);
    message += path;
    return message;
}

} // namespace handoff
