/*
 * Exercises the replay text format from both ends: parsing lines into events, recording accepted
 * events back to text, and playing events into an input device one frame at a time. Parser tests
 * hand text to InputReplay::parse and look at the events or the error string. Recorder and player
 * tests drive a ScriptedInput, whose sample() turns what has been fed to it into an InputState.
 * Tests built on the engine fixture go through Input::system() instead, where replay frames are
 * counted from the start of playback and not from the engine's start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_replay.h"
#include "engine/input/scripted_input.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The text mixes a comment, a blank line, leading spaces, a tab, a CRLF ending and a last line
// with no newline. None of these may add or spoil an event, so 14 lines give 12 events.
TEST(ReplayParse, ReadsEveryEventKind) {
    const char* text =
        "# recorded by hand\n"
        "1 key_down Space\n"
        "  1\tkey_up   Space  \r\n"
        "\n"
        "2 mouse_down 2\n"
        "2 mouse_up 2\n"
        "3 mouse_move 960.5 -12\n"
        "3 mouse_delta 1 2\n"
        "3 scroll 0 -1\n"
        "4 touch_begin 7 120 300\n"
        "5 touch_move 7 121.25 299\n"
        "6 touch_end 7\n"
        "8 touch_begin 7 0 0\n"
        "8 touch_cancel 7";
    std::string error;
    auto r = InputReplay::parse(text, &error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->events.size(), 12u);
    EXPECT_EQ(r->events[1].type, ReplayEventType::KeyUp);
    EXPECT_EQ(r->events[1].key, KeyCode::Space);
    EXPECT_EQ(r->events[1].line, 3);
    // One field serves several event kinds: index is the button for mouse events and the finger id
    // for touches.
    EXPECT_EQ(r->events[2].index, 2);
    EXPECT_EQ(r->events[4].value, glm::vec2(960.5f, -12.0f));
    EXPECT_EQ(r->events[8].type, ReplayEventType::TouchMove);
    EXPECT_EQ(r->events[8].index, 7);
    EXPECT_EQ(r->events[8].value, glm::vec2(121.25f, 299.0f));
    EXPECT_EQ(r->events.back().type, ReplayEventType::TouchCancel);
    EXPECT_EQ(r->lastFrame(), 8);
}

// The recorder passes each event to the device and keeps it only when the device takes it, so the
// list has to be a valid sequence: a finger begins before it moves or ends, and each press comes
// before its release.
TEST(ReplayRecord, WhatTheDeviceAcceptsIsWrittenAndReadsBackTheSame) {
    ScriptedInput device;
    ReplayRecorder rec;
    auto ev = [](std::int64_t frame, ReplayEventType type, int index = 0, glm::vec2 v = {},
                 KeyCode k = KeyCode::None) {
        ReplayEvent e;
        e.frame = frame;
        e.type = type;
        e.index = index;
        e.value = v;
        e.key = k;
        return e;
    };
    using T = ReplayEventType;
    // The parser refuses exponents such as 1e3, so tiny values like 1e-5f also check that the
    // recorder writes numbers in a form the parser can read back without losing a bit.
    const ReplayEvent accepted[] = {
        ev(1, T::KeyDown, 0, {}, KeyCode::LeftShift),
        ev(1, T::MouseMove, 0, {639.5f, 0.0001f}),
        ev(2, T::MouseDelta, 0, {-3.25f, 1e-5f}),
        ev(2, T::Scroll, 0, {0, -1}),
        ev(3, T::MouseDown, 2),
        ev(3, T::TouchBegin, 0, {10, 20}),
        ev(4, T::TouchMove, 0, {11, 21.5f}),
        ev(5, T::TouchEnd, 0),
        ev(6, T::TouchBegin, 1, {5, 5}),
        ev(7, T::TouchCancel, 1),
        ev(8, T::KeyUp, 0, {}, KeyCode::LeftShift),
        ev(8, T::MouseUp, 2),
    };
    for (const ReplayEvent& e : accepted) EXPECT_TRUE(rec.apply(e, device)) << formatReplayEvent(e);
    EXPECT_FALSE(rec.apply(ev(9, T::TouchMove, 7, {1, 1}), device));  // no such finger: not kept

    std::string error;
    auto back = InputReplay::parse(rec.text(), &error);
    ASSERT_TRUE(back) << error << "\n" << rec.text();
    // Equal sizes also show that the refused move of finger 7 left no line in the recorded text.
    ASSERT_EQ(back->events.size(), std::size(accepted));
    for (std::size_t i = 0; i < std::size(accepted); ++i) {
        SCOPED_TRACE(formatReplayEvent(accepted[i]));
        EXPECT_EQ(back->events[i].frame, accepted[i].frame);
        EXPECT_EQ(back->events[i].type, accepted[i].type);
        EXPECT_EQ(back->events[i].key, accepted[i].key);
        EXPECT_EQ(back->events[i].index, accepted[i].index);
        EXPECT_EQ(back->events[i].value, accepted[i].value);  // bit for bit, so replays stay exact
    }
}

// Parsing is stateful: besides the shape of each line it checks that frames never go backwards and
// that each finger is down or up as the event needs. A bad sequence is therefore caught before
// anything is played.
TEST(ReplayParse, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 key_down A", "line 1: the frame must be"},
        {"-3 key_down A", "line 1: the frame must be"},
        {"1000000001 key_down A", "line 1: the frame must be"},
        {"99999999999999999999999 key_down A", "line 1: the frame must be"},
        {"x key_down A", "line 1: the frame must be"},
        {"1", "line 1: an event name must follow"},
        {"1 jump", "line 1: unknown event 'jump'"},
        {"1 key_down", "line 1: key_down takes 1 value"},
        {"1 key_down A B", "line 1: key_down takes 1 value"},
        {"1 touch_begin 1 2 3 4 5", "touch_begin takes 3 values"},
        {"1 key_down Shift", "unknown key 'Shift'"},
        {"1 key_down None", "unknown key 'None'"},
        {"1 mouse_down 3", "mouse button must be 0, 1 or 2"},
        {"1 mouse_move 1 nan", "coordinates must be"},
        {"1 mouse_move inf 1", "coordinates must be"},
        {"1 scroll 1e3 1", "coordinates must be"},
        {"1 touch_move 0 2000000 1", "coordinates must be"},
        {"1 touch_begin -1 0 0", "finger id must be"},
        {"1 touch_begin 10000 0 0", "finger id must be"},
        {"5 key_down A\n# gap\n4 key_up A", "line 3: frame 4 comes after frame 5"},
        {"1 touch_move 0 1 1", "line 1: finger 0 is not down"},
        {"1 touch_begin 0 1 1\n2 touch_begin 0 1 1", "line 2: finger 0 is already down"},
        {"1 touch_begin 0 1 1\n1 touch_end 0\n1 touch_end 0", "line 3: finger 0 is not down"},
        // Ended in the frame it began: its end is reported a frame later, so it cannot land again yet.
        {"1 touch_begin 0 1 1\n1 touch_end 0\n2 touch_begin 0 1 1", "line 3: finger 0 is already down"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputReplay::parse(c.text, &error)) << c.text;
        // Only a part of the message is compared, so the wording around it can change without
        // breaking the table.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// A file that cannot be read is reported through the same error string as a bad line, so callers
// handle both in one way.
TEST(ReplayParse, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputReplay::load("/nonexistent/replay.txt", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

class ReplayPlayback : public testing_support::EngineTest {};

// Notes the engine frame in which each Space press, Space release and touch is seen, so a test can
// compare exact frame numbers after stepping.
class JumpWatcher : public Component {
public:
    HUERTO_COMPONENT(JumpWatcher)
    std::vector<std::int64_t> downs, ups;
    // Each entry is "frame:finger:phase" with the phase as its enum number, so "14:1:0" is finger
    // 1 beginning in frame 14.
    std::vector<std::string> touches;
    void update() override {
        // The key queries report changes, not the held state: Space stays down through frame 13 in
        // the test below, yet only frame 12 is noted.
        if (Input::getKeyDown(KeyCode::Space)) downs.push_back(Time::frameCount());
        if (Input::getKeyUp(KeyCode::Space)) ups.push_back(Time::frameCount());
        for (const Touch& t : Input::touches())
            touches.push_back(std::to_string(Time::frameCount()) + ":" + std::to_string(t.fingerId) + ":" +
                              std::to_string(static_cast<int>(t.phase)));
    }
};

// Ten frames run before playback, so replay frame n is seen in engine frame 10 + n: the press at 2
// arrives in 12, the release at 4 in 14 and the touch end at 5 in 15.
TEST_F(ReplayPlayback, FramesCountFromTheStartOfPlayback) {
    auto& w = GameObject::create("w").addComponent<JumpWatcher>();
    stepFrames(10);  // playback starts later than the engine
    auto r = InputReplay::parse("2 key_down Space\n4 key_up Space\n4 touch_begin 1 5 5\n5 touch_end 1\n");
    ASSERT_TRUE(r);
    Input::system().playReplay(std::move(*r));
    EXPECT_TRUE(Input::system().replayPlaying());
    // Eight steps go past the last event at replay frame 5, so playback has to have ended by
    // itself when it is checked below.
    stepFrames(8);
    EXPECT_EQ(w.downs, (std::vector<std::int64_t>{12}));
    EXPECT_EQ(w.ups, (std::vector<std::int64_t>{14}));
    EXPECT_EQ(w.touches, (std::vector<std::string>{"14:1:0", "15:1:3"}));
    EXPECT_FALSE(Input::system().replayPlaying());
    EXPECT_EQ(log().count(LogLevel::Warning), 0);
}

// The parser only knows the replay's own fingers, so this text is valid by itself. The clash with
// the finger already down on the device shows up during playback, where it is counted and logged
// as a warning.
TEST_F(ReplayPlayback, EventsTheDeviceRefusesAreReported) {
    Input::device().touchBegin(3, {0, 0});  // the replay does not know about this finger
    auto r = InputReplay::parse("1 touch_begin 3 1 1\n");
    ASSERT_TRUE(r);
    Input::system().playReplay(std::move(*r));
    stepFrames(1);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "1 event(s) refused"));
}

// The committed seed corpus of the fuzz target: files named bad_* must be rejected, the others must
// parse and play through a device without a single refusal.
TEST(ReplayCorpus, EverySeedParsesAsItsNameSays) {
    // The path is built from this source file's location. If the compiler was given a relative
    // path, it resolves only from a matching working directory, which the assertion below catches.
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/replay";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        const std::string name = entry.path().filename().string();
        std::string error;
        auto replay = InputReplay::load(entry.path(), &error);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(replay) << name;
            continue;
        }
        ASSERT_TRUE(replay) << name << ": " << error;
        // A fresh device and state for each seed keep keys or fingers left down by one file from
        // causing refusals in the next.
        ScriptedInput device;
        InputState state;
        ReplayPlayer player(std::move(*replay));
        // advance() feeds one replay frame and returns how many events were refused. The sample
        // after it is part of the cycle: a finger that has ended can land again only once its end
        // has been reported.
        while (!player.finished()) {
            EXPECT_EQ(player.advance(device), 0) << name << " frame " << player.framesPlayed();
            device.sample(state);
        }
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(files, 0);
}

// A typed character travels as its code point in index. Reading accepts either case of hex digits;
// writing uses capitals and pads to four digits, so U+00f1 comes back as U+00F1 while U+1F600
// keeps its five.
TEST(ReplayParse, TypedCharactersByCodePoint) {
    std::string error;
    auto r =
        InputReplay::parse("1 char U+0041\n1 char U+00f1\n2 char U+1F600\n2 key_down Backspace\n", &error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->events.size(), 4u);
    EXPECT_EQ(r->events[0].type, ReplayEventType::Char);
    EXPECT_EQ(r->events[1].index, 0xF1);
    EXPECT_EQ(r->events[2].index, 0x1F600);
    EXPECT_EQ(formatReplayEvent(r->events[1]), "1 char U+00F1");
    EXPECT_EQ(formatReplayEvent(r->events[2]), "2 char U+1F600");

    ScriptedInput device;
    InputState s;
    ReplayPlayer player(*r);
    EXPECT_EQ(player.advance(device), 0);
    device.sample(s);
    EXPECT_EQ(s.inputString, "Añ");
    EXPECT_EQ(player.advance(device), 0);
    device.sample(s);
    // The four bytes are U+1F600 in UTF-8, and the Backspace press adds \b. Both belong to frame
    // 2, so their order in the text is the order in the string.
    EXPECT_EQ(s.inputString, "\xF0\x9F\x98\x80\b") << "the press lands after the character typed before it";
    device.sample(s);
    // Typed text lasts for one sample; a second sample with nothing new must not repeat it.
    EXPECT_EQ(s.inputString, "");

    // The first four cases fail on form, the last three on value: a control character, a
    // surrogate, and the first number past U+10FFFF.
    const std::pair<const char*, const char*> bad[] = {
        {"1 char 65", "U+ and 4 to 6 hex digits"},          {"1 char U+41", "U+ and 4 to 6 hex digits"},
        {"1 char U+1234567", "U+ and 4 to 6 hex digits"},   {"1 char U+00G1", "U+ and 4 to 6 hex digits"},
        {"1 char U+0009", "U+0009 is not a character"},     {"1 char U+D800", "U+D800 is not a character"},
        {"1 char U+110000", "U+110000 is not a character"},
    };
    for (auto [text, message] : bad) {
        EXPECT_FALSE(InputReplay::parse(text, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

// Nothing is sampled until the end, so the final string shows which calls left text behind. The
// "ok" and "a" of the refused calls are absent, which proves that a bad byte or control character
// rejects the whole call.
TEST(ScriptedTyping, TextIsTypedWholeOrNotAtAll) {
    ScriptedInput device;
    InputState s;
    EXPECT_TRUE(device.typeText("Ñu "));
    EXPECT_TRUE(device.pressKey(KeyCode::Return));
    EXPECT_FALSE(device.typeText("ok\xC3"));   // cut inside a character
    EXPECT_FALSE(device.typeText("a\tb"));     // a control character
    EXPECT_FALSE(device.typeCharacter(0x85));  // a C1 control
    EXPECT_TRUE(device.typeCharacter(0x10FFFF));
    device.sample(s);
    // Return contributes \n, and the last four bytes are U+10FFFF, the highest code point, in
    // UTF-8.
    EXPECT_EQ(s.inputString, "Ñu \n\xF4\x8F\xBF\xBF");
}

}  // namespace
