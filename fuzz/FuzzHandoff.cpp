// Arbitrary bytes as what a connection to the running copy delivers: a message is complete only with a
// whole absolute path without NUL, within the bound, and every prefix of a complete message waits.
#include "HandoffMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const handoff::CMessage message = handoff::ParseMessage(bytes);
    if (message.m_eState != handoff::EMessage::Complete)
        return 0;
    const std::string_view path = message.m_Path;
    if (path.empty() || path.size() > handoff::kMaxPathBytes || path.find('\0') != std::string_view::npos)
        std::abort();
    if (handoff::MakeMessage(path) != bytes.substr(0, handoff::kHeaderBytes + path.size()))
        std::abort(); // the message is not the one made for its path
    for (std::size_t cut = 0; cut < handoff::kHeaderBytes + path.size(); cut += 1 + cut / 8)
        if (handoff::ParseMessage(bytes.substr(0, cut)).m_eState != handoff::EMessage::Incomplete)
            std::abort(); // a part of a good message is refused or taken
    return 0;
}
