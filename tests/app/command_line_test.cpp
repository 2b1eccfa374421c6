/*
 * Feeds argument lists to parseCommandLine and checks which of three results comes back: a run
 * that may start (no exit code), help (0) or a refusal (2) with its reason. Tables of Case rows go
 * through expectCases, which calls parse on each row and compares the exit code and the text.
 * Those rows don't look at parsed values, so separate checks read the options of accepted runs.
 * The replay checks build real files in a temporary folder, and escapeForMessage is called
 * directly.
 */
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::HasSubstr;

// The views point into args, which is gone once this returns, while callers read the result
// afterwards. A view kept in the result would dangle.
CommandLine parse(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    return parseCommandLine(views);
}

struct Case {
    std::vector<std::string> args;
    std::optional<int> exitCode;  // nullopt: the run starts
    // Not read when the run starts. An empty text would match anything, so a refusal or help row
    // has to name some.
    std::string message;          // part of the error (or of the help text)
};

// The expected exit code, not the actual one, picks which text is checked. A row expecting a start
// lands in the last branch, since an empty optional equals neither 2 nor 0.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string shown;
        // Brackets make empty arguments and stray spaces visible in a failure: {"--seed", ""}
        // shows as "[--seed] [] ".
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        CommandLine cl = parse(c.args);
        // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it.
        EXPECT_EQ(cl.exitCode, c.exitCode);
        if (c.exitCode == 2) {
            EXPECT_THAT(cl.error, HasSubstr(c.message));
            EXPECT_TRUE(cl.output.empty());
        } else if (c.exitCode == 0) {
            EXPECT_THAT(cl.output, HasSubstr(c.message));
        } else {
            EXPECT_EQ(cl.error, "");
        }
    }
}

// Limits are tried on both sides: seed 18446744073709551615 is the largest 64-bit unsigned value
// and passes, while one more must be refused, not wrap to 0. Likewise 1e400 is too large for a
// double. The same tiny size can pass one option and fail another: --seconds starts at 0,
// --fixed-dt at 0.000001.
TEST(CommandLine, NumbersAreWholeStringsInTheirDocumentedRanges) {
    expectCases({
        {{"--frames", "5"}, std::nullopt, ""},
        {{"--frames", "0"}, std::nullopt, ""},
        {{"--frames", " 5"}, 2, "--frames needs a whole number from 0 to 1000000000, got ' 5'"},
        {{"--frames", "5 "}, 2, "--frames needs a whole number"},
        {{"--frames", "+5"}, 2, "--frames needs a whole number"},
        {{"--frames", "-1"}, 2, "got '-1'"},
        {{"--frames", "5x"}, 2, "--frames"},
        {{"--frames", "1000000001"}, 2, "--frames"},
        {{"--frames", "99999999999999999999999"}, 2, "--frames"},
        {{"--frames"}, 2, "--frames needs a value"},
        {{"--seconds", "2.5"}, std::nullopt, ""},
        {{"--seconds", "1e-320"}, std::nullopt, ""},  // a denormal is a number of at least 0
        {{"--seconds", "inf"}, 2, "--seconds needs a number from 0 to 10000000, got 'inf'"},
        {{"--seconds", "nan"}, 2, "--seconds"},
        {{"--seconds", "1e400"}, 2, "--seconds"},
        {{"--seconds", "-0.5"}, 2, "--seconds"},
        {{"--seconds", "0x10"}, 2, "--seconds"},
        {{"--seconds", "."}, 2, "--seconds"},
        {{"--seconds", "1e"}, 2, "--seconds"},
        {{"--seconds", "20000000"}, 2, "--seconds"},
        {{"--fixed-dt", "0.5"}, std::nullopt, ""},
        {{"--fixed-dt", "1e-300"}, 2, "--fixed-dt needs a number from 0.000001 to 1, got '1e-300'"},
        {{"--fixed-dt", "0"}, 2, "--fixed-dt"},
        {{"--fixed-dt", "1.5"}, 2, "--fixed-dt"},
        {{"--seed", "18446744073709551615"}, std::nullopt, ""},
        {{"--seed", "-1"}, 2, "--seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
        {{"--seed", "18446744073709551616"}, 2, "--seed"},
        {{"--seed", ""}, 2, "--seed"},
    });
}

// A refused argument is echoed with its control bytes spelled out, so the escape byte in '--bogus'
// shows as the four characters \x1b and can't drive the terminal. Spaces in a room name are
// accepted, a newline is not. --room-create takes no value: the --room-join after it is still read
// as an option, hence the clash.
TEST(CommandLine, OtherOptionsAndEscapedEchoes) {
    expectCases({
        {{"--help"}, 0, "usage: huerto"},
        {{"--headless", "--scene", "Scn_OpsMap", "--data-dir", "/tmp/x"}, std::nullopt, ""},
        {{"--scene", ""}, 2, "--scene needs a scene name"},
        {{"--data-dir", ""}, 2, "--data-dir needs a folder"},
        {{"--bogus\x1b[2J"}, 2, "unknown option '--bogus\\x1b[2J'"},
        {{"--frames", "5\n"}, 2, "got '5\\x0a'"},
        {{"--set-pref", "=5"}, 2, "--set-pref needs KEY=VALUE, got '=5'"},
        {{"--set-pref", "novalue"}, 2, "--set-pref needs KEY=VALUE"},
        {{"--rooms", "127.0.0.1:7350"}, std::nullopt, ""},
        {{"--rooms", "127.0.0.1"}, 2, "--rooms needs HOST:PORT with a port from 1 to 65535, got '127.0.0.1'"},
        {{"--rooms", "127.0.0.1:0"}, 2, "--rooms needs HOST:PORT"},
        {{"--rooms", "127.0.0.1:65536"}, 2, "--rooms needs HOST:PORT"},
        {{"--rooms", ":7350"}, 2, "--rooms needs HOST:PORT"},
        {{"--room-join", " 12 "}, std::nullopt, ""},
        {{"--room-join", ""}, 2, "--room-join needs a room name of 1 to 32 bytes"},
        {{"--room-join", "12\n"}, 2, "--room-join needs a room name"},
        {{"--room-create", "--room-join", "12"}, 2, "--room-create and --room-join exclude each other"},
    });
}

TEST(CommandLine, ParsedValuesReachTheOptions) {
    CommandLine cl = parse({"--headless", "--frames", "12", "--seconds", "1.5", "--fixed-dt", "0.25",
                            "--seed", "7", "--set-pref", "a=5", "--set-pref", "b=0.5", "--set-pref", "c=Rosa",
                            "--set-pref", "d=", "--set-pref", "e=5000000000"});
    // Stops here on a refusal, as the values below mean something only for an accepted command
    // line.
    ASSERT_FALSE(cl.exitCode);
    const LaunchOptions& o = cl.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    // 1.5 and 0.25 have exact binary forms, so plain equality holds.
    EXPECT_EQ(o.seconds, 1.5);
    EXPECT_EQ(o.fixedDt, 0.25);
    EXPECT_EQ(o.seed, 7u);
    // Repeated --set-pref options add up in the order given. The count is asserted first because
    // the lines below index up to 4.
    ASSERT_EQ(o.preferences.size(), 5u);
    // The text decides the type: 5 is expected as an int, 0.5 as a float, and Rosa as a string. An
    // empty value is a valid string, unlike an empty key.
    EXPECT_EQ(o.preferences[0].value, PreferenceSetting::Value(5));
    EXPECT_EQ(o.preferences[1].value, PreferenceSetting::Value(0.5f));
    EXPECT_EQ(o.preferences[2].value, PreferenceSetting::Value(std::string("Rosa")));
    EXPECT_EQ(o.preferences[3].value, PreferenceSetting::Value(std::string()));
    EXPECT_EQ(o.preferences[4].value, PreferenceSetting::Value(5e9f));  // past int range
    EXPECT_EQ(o.preferences[2].key, "c");

    const LaunchOptions rooms = parse({"--rooms", "sala.example:9000", "--room-join", " 12 "}).options;
    EXPECT_EQ(rooms.roomsHost, "sala.example");
    EXPECT_EQ(rooms.roomsPort, 9000);
    EXPECT_EQ(rooms.roomJoin, " 12 ") << "a code as typed";
}

TEST(CommandLine, InputMustBeABoundedRegularReplay) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("huerto-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // parser opens the file.
    std::ofstream(dir / "good.txt") << "1 key_down A\n2 key_up A\n";
    std::ofstream(dir / "bad.txt") << "1 key_down NoSuchKey\n";
    // Opening a pipe for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Sparse, so the test writes almost nothing.
    std::ofstream(dir / "huge.txt").close();
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(dir / "huge.txt", Limits::kMaxInputBytes + 1);
    const std::string d = dir.string();
    expectCases({
        {{"--input", d + "/good.txt"}, std::nullopt, ""},
        {{"--input", d + "/bad.txt"}, 2, "--input '" + d + "/bad.txt': line 1"},
        {{"--input", d + "/missing.txt"}, 2, "--input '" + d + "/missing.txt': no such file"},
        {{"--input", d}, 2, "is a folder"},
        {{"--input", d + "/fifo"}, 2, "not a regular file"},  // would hang if read
        {{"--input", "/dev/zero"}, 2, "--input '/dev/zero': not a regular file"},
        {{"--input", d + "/huge.txt"}, 2, "larger than 67108864 bytes"},
        {{"--input", ""}, 2, "--input needs a file"},
    });
    EXPECT_EQ(parse({"--input", d + "/good.txt"}).options.input->events.size(), 2u);
    std::filesystem::remove_all(dir);
}

// Readable UTF-8 passes unchanged; other bytes are written one by one, so a broken two-byte
// sequence gives two escapes. A backslash is doubled to keep a typed \x1b distinct from an escaped
// byte.
TEST(EscapeForMessage, ControlsAndBrokenUtf8AreWrittenAsHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"Scn_OpsMap", "Scn_OpsMap"},
        {"Ñandú ✓ 🌱", "Ñandú ✓ 🌱"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b", "\\xc2\\x9b"},  // the C1 control sequence introducer
        {"\xff", "\\xff"},
        {"\xc0\xaf", "\\xc0\\xaf"},           // overlong '/'
        {"\xe2\x82", "\\xe2\\x82"},           // cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a lone surrogate
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escapeForMessage(in), out) << out;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Port 0 is accepted for listening but refused for --client, which must name a port to connect to.
// --server takes a bare port or an address with one; --client needs both parts.
TEST(CommandLine, NetworkedRunsTakeOnePortOrOneAddressAndPort) {
    expectCases({
        {{"--server", "7777"}, std::nullopt, ""},
        {{"--server", "0"}, std::nullopt, ""},  // a free port, picked by the system
        {{"--server", "127.0.0.1:0"}, std::nullopt, ""},
        {{"--host", "1"}, std::nullopt, ""},
        {{"--client", "127.0.0.1:65535"}, std::nullopt, ""},
        {{"--client", "localhost:7777"}, std::nullopt, ""},
        {{"--server", "65536"}, 2, "--server needs a port from 0 to 65535, got '65536'"},
        {{"--server", ":80"}, 2, "--server needs [ADDRESS:]PORT"},
        {{"--server", "+7"}, 2, "--server needs a port"},
        {{"--host", "77x"}, 2, "--host needs a port"},
        {{"--client", "7777"}, 2, "--client needs ADDRESS:PORT, got '7777'"},
        {{"--client", ":7777"}, 2, "--client needs ADDRESS:PORT"},
        {{"--client", "127.0.0.1:"}, 2, "--client needs a port from 1 to 65535"},
        {{"--client", "127.0.0.1:0"}, 2, "--client needs a port from 1 to 65535"},
        {{"--client", "127.0.0.1:-1"}, 2, "--client needs a port"},
        {{"--server", "7777", "--client", "127.0.0.1:7777"}, 2, "only one of --server, --host and --client"},
        {{"--server"}, 2, "--server needs a value"},
    });
    // The option sets the mode, and its single argument is split into address and port.
    const CommandLine cl = parse({"--client", "10.0.0.2:7001"});
    EXPECT_EQ(cl.options.net.mode, NetOptions::Mode::Client);
    EXPECT_EQ(cl.options.net.address, "10.0.0.2");
    EXPECT_EQ(cl.options.net.port, 7001);
}

}  // namespace
}  // namespace app
