// The room server program's command line: each option within its range or the run does not start.
#include "engine/net/room_server_options.h"

#include <gtest/gtest.h>

namespace engine::room {
namespace {

// Lets the cases pass brace lists. The views point at string literals, which outlive the call.
RoomServerCommandLine parse(std::vector<std::string_view> args) { return parseRoomServerCommandLine(args); }

TEST(RoomServerOptions, DefaultsAndRanges) {
    const RoomServerCommandLine none = parse({});
    // An unset exit code means the server should start; 2 reports a refused command line and 0 a
    // run that ends after the help.
    ASSERT_FALSE(none.exitCode);
    EXPECT_EQ(none.options.address, "127.0.0.1");
    EXPECT_EQ(none.options.port, RoomServiceSettings::kDefaultPort);

    const RoomServerCommandLine set = parse(
        {"--address", "0.0.0.0", "--port", "0", "--max-clients", "3", "--silence-timeout", "4", "--quiet"});
    ASSERT_FALSE(set.exitCode) << set.error;
    EXPECT_EQ(set.options.address, "0.0.0.0");
    EXPECT_EQ(set.options.port, 0);
    EXPECT_EQ(set.options.config.maxClients, 3);
    EXPECT_EQ(set.options.config.silenceTimeout, 4);
    EXPECT_TRUE(set.options.quiet);
    EXPECT_TRUE(set.options.config.valid());

    // Covers both ends of the ranges, a missing value and text that is no number. 65536 is one
    // past the largest 16-bit port, " 1" shows that leading space is not skipped, and localhost is
    // a name where a numeric address is wanted.
    const std::vector<std::vector<std::string_view>> refused = {
        {"--port", "65536"},        {"--port", "-1"},       {"--port", " 1"},        {"--port"},
        {"--address", "localhost"}, {"--max-clients", "0"}, {"--idle-timeout", "0"}, {"--stats-every", "x"},
        {"--bogus", "1"},
    };
    for (const auto& args : refused) {
        const RoomServerCommandLine cl = parse(args);
        EXPECT_EQ(cl.exitCode, 2) << args[0];
        EXPECT_FALSE(cl.error.empty());
    }
    EXPECT_EQ(parse({"--help"}).exitCode, 0);
}

}  // namespace
}  // namespace engine::room
