// Feeds arbitrary bytes to the network message decoder, then to a server and a client session as a
// packet from the other side: nothing may crash, and what decodes must re-encode to something that
// decodes.
#include <cstddef>
#include <cstdint>
#include <variant>

#include "net_message_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::net;
    const ByteView packet(data, size);
    if (auto m = decodeMessage(packet)) {
        Bytes again;
        std::visit([&](const auto& msg) { encode(msg, again); }, *m);
        if (!decodeMessage(again)) __builtin_trap();
    }
    net_feed::feedPacket(packet);
    return 0;
}
