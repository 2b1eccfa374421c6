/*
 * Checks that settings survive the trip between SettingsData and JSON text, and that damaged text
 * costs no more than the damaged fields. The tests build a record with Escribir, read it with
 * Leer, then look at two things: the state given to each field and the corrected data. Two text
 * helpers swap one value inside a written record, so a bad value can be tried with its neighbours
 * intact. The last test runs the same round trip over seed files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/SettingsData.h"
#include "engine/io/file_io.h"

namespace {

using Estado = SettingsFile::Estado;

// Every field away from its default, so a field that falls back is told apart from one that was kept.
SettingsData noDefaults() {
    SettingsData d;
    d.sensitivity01 = 0.25f;
    d.brightness01 = 0.1f;
    d.displayModeIndex = 2;
    d.resolutionIndex = 0;
    d.qualityIndex = 2;
    d.fpsIndex = 4;
    d.vsyncIndex = 2;
    d.masterVolume01 = 0.3f;
    d.musicVolume01 = 0;
    d.sfxVolume01 = 0.75f;
    return d;
}

TEST(SettingsFileTest, WrittenRecordReadsBackWithItsFieldsInOrder) {
    // Leer puts the members it does not know in here, and Escribir takes them back to write them
    // again. Without passing the same object to both calls, "later" would be missing from the
    // text.
    engine::OrderedKeptMembers kept;
    const auto first = SettingsFile::Leer(R"({"later": {"x": 1}, "sensitivity01": 0.25})", &kept);
    ASSERT_TRUE(first);
    const std::string text = SettingsFile::Escribir(noDefaults(), &kept);

    const auto back = SettingsFile::Leer(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->corregido(), noDefaults());
    for (Estado e : back->estados) EXPECT_EQ(e, Estado::Valido);
    EXPECT_EQ(back->rechazados(), "");

    // Zero works as the starting position because the opening brace comes before the first name,
    // so even the first field is found past it.
    std::size_t at = 0;
    for (std::size_t i = 0; i < SettingsData::FieldCount; ++i) {
        const std::size_t next = text.find('"' + std::string(SettingsFile::NombreDeCampo(i)) + '"');
        ASSERT_NE(next, std::string::npos) << i;
        EXPECT_GT(next, at);
        at = next;
    }
    EXPECT_GT(text.find("\"later\""), at);  // what the game does not know is written back, after its own
    EXPECT_NE(text.find("\n    \"sensitivity01\": 0.25,"), std::string::npos);  // pretty printed
    EXPECT_NE(text.find("\"displayModeIndex\": 2,"), std::string::npos);        // an index as an integer
}

TEST(SettingsFileTest, MissingFieldsTakeTheirDefaults) {
    const auto l = SettingsFile::Leer("{}");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->corregido(), SettingsData{});
    // The comparison above would still pass if a default were changed in SettingsData, since both
    // sides would move together. The literal values below pin the defaults themselves.
    const SettingsData d;
    EXPECT_EQ(d.sensitivity01, 0.5f);
    EXPECT_EQ(d.brightness01, 0.5f);
    EXPECT_EQ(d.displayModeIndex, 0);
    EXPECT_EQ(d.resolutionIndex, 5);
    EXPECT_EQ(d.qualityIndex, 1);
    EXPECT_EQ(d.fpsIndex, 1);
    EXPECT_EQ(d.vsyncIndex, 0);
    EXPECT_EQ(d.masterVolume01, 1.0f);
    EXPECT_EQ(d.musicVolume01, 1.0f);
    EXPECT_EQ(d.sfxVolume01, 1.0f);
    for (Estado e : l->estados) EXPECT_EQ(e, Estado::Ausente);
}

// The value text of one field in a written record, and the same record with it replaced.
std::string valueIn(const std::string& text, const std::string& field) {
    // Relies on the written layout: the 2 steps over the colon and the one space after it, and the
    // value runs up to a comma or line end. From "fpsIndex": 4, this gives 4. A value holding a
    // comma would be cut short.
    const std::size_t from = text.find(':', text.find('"' + field + '"')) + 2;
    return text.substr(from, text.find_first_of(",\n", from) - from);
}
// Takes the text by value, so the caller's record stays as it was and can serve for the next case.
std::string withValue(std::string text, const std::string& field, const std::string& value) {
    const std::size_t from = text.find(':', text.find('"' + field + '"')) + 2;
    return text.replace(from, text.find_first_of(",\n", from) - from, value);
}

TEST(SettingsFileTest, ABadFieldFallsBackAloneAndTheRestIsKept) {
    struct Case {
        const char* field;
        const char* value;
        Estado estado;
    };
    // Numbers fail in two ways. A value of the right type outside its limits is FueraDeRango, and
    // one the field's type cannot hold is NoValido. 1e300 fits a double but not a float, and
    // 4294967298 is 2^32 + 2, which cut to 32 bits would pass as the legal index 2.
    const Case cases[] = {
        {"sensitivity01", "\"high\"", Estado::NoValido}, {"sensitivity01", "1e999", Estado::NoValido},
        {"sensitivity01", "1e300", Estado::NoValido},    {"brightness01", "null", Estado::NoValido},
        {"masterVolume01", "3", Estado::FueraDeRango},   {"musicVolume01", "-0.01", Estado::FueraDeRango},
        {"sfxVolume01", "[1]", Estado::NoValido},        {"displayModeIndex", "3", Estado::FueraDeRango},
        {"resolutionIndex", "99", Estado::FueraDeRango}, {"resolutionIndex", "-1", Estado::FueraDeRango},
        {"qualityIndex", "1.5", Estado::NoValido},       {"fpsIndex", "true", Estado::NoValido},
        {"fpsIndex", "5", Estado::FueraDeRango},         {"vsyncIndex", "4294967298", Estado::NoValido},
        {"vsyncIndex", "\"1\"", Estado::NoValido},
    };
    const std::string good = SettingsFile::Escribir(noDefaults());
    const std::string defaults = SettingsFile::Escribir(SettingsData{});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        const auto l = SettingsFile::Leer(withValue(good, c.field, c.value));
        // Even 1e999, too large for a double, must spoil its own field and not the reading of the
        // whole text.
        ASSERT_TRUE(l);
        EXPECT_EQ(l->estado(c.field), c.estado);
        EXPECT_NE(l->rechazados().find(std::string(c.field) + " ("), std::string::npos) << l->rechazados();
        // Written again, the file differs from the good one only in that field, now at its default.
        EXPECT_EQ(SettingsFile::Escribir(l->corregido()),
                  withValue(good, c.field, valueIn(defaults, c.field)));
    }
}

// Valid JSON is not enough: null, an array, a number and a string are refused because the top
// level must be an object. The last text is refused for its trailing comma.
TEST(SettingsFileTest, TextThatIsNotAJsonObjectIsNoRecord) {
    for (const char* text : {"", "{", "null", "[0.5]", "0.5", "\"settings\"", "{\"sensitivity01\": 0.5,}"})
        EXPECT_FALSE(SettingsFile::Leer(text)) << text;
}

// Replays the settings fuzz target's seed corpus: "good_" seeds read whole, "fallback_" seeds lose some
// fields to their defaults, "text_" seeds are no record at all. Whatever was read writes back cleanly.
TEST(SettingsFileTest, EverySeedOfTheCorpusReadsByItsKind) {
    // Built from this source file's path, so the corpus is found whatever the working directory
    // is, as long as the source tree is present when the test runs.
    const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../fuzz/corpus/settings";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++seeds;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto bytes = engine::readFile(entry.path());
        ASSERT_TRUE(bytes);
        engine::OrderedKeptMembers kept;
        const auto l = SettingsFile::Leer(*bytes, &kept);
        if (name.rfind("text_", 0) == 0) {
            EXPECT_FALSE(l);
            continue;
        }
        ASSERT_TRUE(l);
        // Checks both directions: a "good_" seed must have nothing rejected, and a seed with
        // another prefix that still reads must have something rejected.
        EXPECT_EQ(l->rechazados().empty(), name.rfind("good_", 0) == 0) << l->rechazados();
        // The corrected values are written, so a field that fell back the first time must now read
        // as Valido.
        const auto back = SettingsFile::Leer(SettingsFile::Escribir(l->corregido(), &kept));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->corregido(), l->corregido());
        for (Estado e : back->estados) EXPECT_EQ(e, Estado::Valido);
    }
    // An empty corpus directory would otherwise pass without checking anything.
    EXPECT_GT(seeds, 0);
}

}  // namespace
