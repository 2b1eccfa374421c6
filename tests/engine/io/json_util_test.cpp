/*
 * Checks the JSON helpers in two layers: single values that are accepted only when type and range
 * fit, and FieldTable, which maps named fields to struct members for loading and saving. Neither
 * layer throws on bad input; values come back as an empty optional, and a table keeps the member's
 * default, logs a warning and returns false. Weapon and its table provide one field of each
 * supported kind for the table tests.
 */
#include "engine/io/json_util.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// For text that is meant to be valid. A failure is recorded and a null value returned, so the test
// carries on without reading an empty optional.
json parsed(const char* text) {
    auto j = parseJson(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j.value_or(json());
}

TEST(CheckedJson, ParseRejectsMalformedTextWithoutThrowing) {
    // Besides broken syntax, the list holds NaN, which JSON does not have, and a string with a
    // byte that is not valid UTF-8.
    for (const char* bad : {"", "{", "{\"a\": }", "[1,]", "nan", "{\"a\": NaN}", "\"\xff\""})
        EXPECT_FALSE(parseJson(bad).has_value()) << bad;
    EXPECT_TRUE(parseJson(" {\"a\": [1, 2.5, null]} ").has_value());
}

TEST(CheckedJson, IntAcceptsOnlyWholeNumbersInRange) {
    struct Case {
        const char* value;
        std::optional<int> expected;
    };
    // Both ends of the int range are accepted and the next number beyond each is refused. 5.0
    // counts as whole, 5.5 does not. 18446744073709551615 is the largest unsigned 64-bit number
    // and would turn into -1 if it were simply narrowed.
    const Case cases[] = {
        {"5", 5},
        {"-3", -3},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"5.0", 5},
        {"5.5", std::nullopt},
        {"1e20", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"\"5\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[5]", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each value is wrapped in an object under "k", since the getters look a value up by key.
        json obj = parsed((std::string("{\"k\": ") + c.value + "}").c_str());
        EXPECT_EQ(getInt(obj, "k"), c.expected) << c.value;
    }
    EXPECT_EQ(getInt(parsed("{}"), "k"), std::nullopt);
    // An array has no keys, so the lookup gives nothing instead of throwing.
    EXPECT_EQ(getInt(parsed("[5]"), "k"), std::nullopt);
}

TEST(CheckedJson, FloatBoolStringAndVec3AcceptOnlyTheirKind) {
    struct Case {
        const char* value;
        std::optional<float> f;
        std::optional<bool> b;
        std::optional<std::string> s;
    };
    // A whole number is a valid float, but 0 is not a bool and "2.5" is not a number. 1e39 is
    // beyond the largest float, about 3.4e38, and is refused rather than becoming infinity.
    const Case cases[] = {
        {"2.5", 2.5f, std::nullopt, std::nullopt},
        {"7", 7.0f, std::nullopt, std::nullopt},
        {"-1e-3", -1e-3f, std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt, std::nullopt},
        {"\"nan\"", std::nullopt, std::nullopt, "nan"},
        {"\"2.5\"", std::nullopt, std::nullopt, "2.5"},
        {"true", std::nullopt, true, std::nullopt},
        {"0", 0.0f, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        json obj = parsed((std::string("{\"k\": ") + c.value + "}").c_str());
        EXPECT_EQ(getFloat(obj, "k"), c.f) << c.value;
        EXPECT_EQ(getBool(obj, "k"), c.b) << c.value;
        EXPECT_EQ(getString(obj, "k"), c.s) << c.value;
    }
    EXPECT_EQ(asVec3(parsed("[1, 2.5, -3]")), glm::vec3(1, 2.5f, -3));
    // Exactly three numbers are needed; a shorter or longer list is not padded or cut.
    for (const char* bad : {"[1, 2]", "[1, 2, 3, 4]", "[1, \"2\", 3]", "{\"x\": 1}", "1"})
        EXPECT_EQ(asVec3(parsed(bad)), std::nullopt) << bad;
}

// 0.1f widened to double would be written as 0.10000000149011612. The short form has to be found
// without changing the float that is read back, which the loop checks up to the largest float.
TEST(CheckedJson, FloatsAreWrittenShortAndReadBackExactly) {
    for (float f : {0.1f, 1.0f / 3.0f, -2.5e-7f, 123456.78f, 3.4028235e38f}) {
        json j = floatToJson(f);
        EXPECT_EQ(asFloat(parsed(j.dump().c_str())), f) << j.dump();
    }
    EXPECT_EQ(floatToJson(0.1f).dump(), "0.1");
    // JSON has no way to write NaN, so null takes its place.
    EXPECT_TRUE(floatToJson(NAN).is_null());
}

// Stored in JSON as its number, so changing these values would change the meaning of saved files.
enum class Kind { Melee = 0, Rifle = 1, Launcher = 2 };

struct Barrel {
    float length = 1.0f;
    int rifling = 4;
};

// The defaults are distinct and not empty where that helps: a rejected or missing field can then
// be told from one that was reset.
struct Weapon {
    std::string name = "none";
    int ammo = 30;
    float damage = 10.0f;
    bool automatic = false;
    Kind kind = Kind::Rifle;
    glm::vec3 muzzle{0, 0, 1};
    std::vector<std::string> tags{"default"};
    std::vector<std::vector<std::string>> combos;
    std::vector<float> falloff{1.0f};
    Barrel barrel;
    std::vector<Barrel> spares;
};

const FieldTable<Weapon>& weaponTable() {
    // The inner table comes first because the weapon table uses it twice, for the single barrel
    // and for each element of spares. Both are built once, on the first call.
    static const FieldTable<Barrel> barrel =
        FieldTable<Barrel>().field("length", &Barrel::length, 0.1f, 5.0f).field("rifling", &Barrel::rifling);
    static const FieldTable<Weapon> table = FieldTable<Weapon>()
                                                .field("name", &Weapon::name)
                                                .field("ammo", &Weapon::ammo, 0, 500)
                                                .field("damage", &Weapon::damage, 0.0f, 1000.0f)
                                                .field("automatic", &Weapon::automatic)
                                                .field("kind", &Weapon::kind, Kind::Melee, Kind::Launcher)
                                                .field("muzzle", &Weapon::muzzle)
                                                .field("tags", &Weapon::tags)
                                                .field("combos", &Weapon::combos)
                                                .field("falloff", &Weapon::falloff, 0.0f, 1.0f)
                                                .field("barrel", &Weapon::barrel, barrel)
                                                .field("spares", &Weapon::spares, barrel);
    return table;
}

TEST(FieldTable, ReadsEveryKindOfField) {
    json j = parsed(R"({"name": "Azada", "ammo": 12, "damage": 45.5, "automatic": true, "kind": 2,
        "muzzle": [0.1, 0.2, 1.5], "tags": ["heavy", "slow"], "combos": [["a", "b"], [], ["c"]],
        "falloff": [1, 0.5, 0], "barrel": {"length": 2.0}, "spares": [{"rifling": 6}, {}]})");
    Weapon w;
    LogCapture log;
    EXPECT_TRUE(weaponTable().load(j, w, "azada.json"));
    // A clean load is silent as well as returning true.
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_EQ(w.name, "Azada");
    EXPECT_EQ(w.ammo, 12);
    EXPECT_EQ(w.damage, 45.5f);
    EXPECT_TRUE(w.automatic);
    EXPECT_EQ(w.kind, Kind::Launcher);
    EXPECT_EQ(w.muzzle, glm::vec3(0.1f, 0.2f, 1.5f));
    EXPECT_EQ(w.tags, (std::vector<std::string>{"heavy", "slow"}));
    EXPECT_EQ(w.combos, (std::vector<std::vector<std::string>>{{"a", "b"}, {}, {"c"}}));
    EXPECT_EQ(w.falloff, (std::vector<float>{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(w.barrel.length, 2.0f);
    EXPECT_EQ(w.barrel.rifling, 4);  // missing inner field keeps its default
    ASSERT_EQ(w.spares.size(), 2u);
    // List elements start from a default Barrel: the first sets only rifling, and the second is {}
    // and keeps a length of 1.0.
    EXPECT_EQ(w.spares[0].rifling, 6);
    EXPECT_EQ(w.spares[1].length, 1.0f);
}

// An absent field is not an error, so files may state only what differs from the defaults.
TEST(FieldTable, MissingFieldsKeepDefaultsAndCountAsClean) {
    Weapon w;
    LogCapture log;
    EXPECT_TRUE(weaponTable().load(parsed(R"({"ammo": 3})"), w, "w"));
    EXPECT_EQ(w.ammo, 3);
    EXPECT_EQ(w.name, "none");
    EXPECT_EQ(w.tags, std::vector<std::string>{"default"});
    EXPECT_TRUE(log.entries().empty());
}

TEST(FieldTable, RejectedFieldsKeepDefaultsAndAreNamedInAWarning) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Numbers just past a limit fail, such as 501 for a maximum of 500, and enum fields also
    // refuse fractions. A single bad element rejects its whole list. In the last case the warning
    // names the inner field, length, because 9 is over its maximum of 5.
    const Case cases[] = {
        {R"({"ammo": "5"})", "ammo"},
        {R"({"ammo": 5.5})", "ammo"},
        {R"({"ammo": 1e20})", "ammo"},
        {R"({"ammo": 501})", "ammo"},
        {R"({"ammo": -1})", "ammo"},
        {R"({"damage": "nan"})", "damage"},
        {R"({"damage": 1000.5})", "damage"},
        {R"({"automatic": 1})", "automatic"},
        {R"({"name": 7})", "name"},
        {R"({"kind": 3})", "kind"},
        {R"({"kind": -1})", "kind"},
        {R"({"kind": 1.5})", "kind"},
        {R"({"muzzle": [1, 2]})", "muzzle"},
        {R"({"muzzle": "up"})", "muzzle"},
        {R"({"tags": ["a", 2]})", "tags"},
        {R"({"tags": "a"})", "tags"},
        {R"({"combos": ["a"]})", "combos"},
        {R"({"falloff": [0.5, 1.5]})", "falloff"},
        {R"({"barrel": 3})", "barrel"},
        {R"({"spares": [{}, 1]})", "spares"},
        {R"({"barrel": {"length": 9}})", "length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Weapon w;
        LogCapture log;
        EXPECT_FALSE(weaponTable().load(parsed(c.json), w, "rifle.json"));
        // One bad field gives one warning, with both the field and the source name in it, so the
        // file can be found and corrected.
        ASSERT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("'") + c.field + "'"));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "rifle.json"));

        Weapon fresh;
        // Weapon has no comparison operator, so the two are compared through their saved form,
        // which covers every field in the table. A list filled halfway before its bad element
        // would show up here.
        EXPECT_EQ(weaponTable().toJson(w), weaponTable().toJson(fresh));
    }
}

// Each field is judged by itself: false means that something was rejected, not that nothing was
// loaded. Here ammo stays at 30 while damage and kind are taken.
TEST(FieldTable, OneBadFieldDoesNotStopTheOthers) {
    Weapon w;
    LogCapture log;
    EXPECT_FALSE(weaponTable().load(parsed(R"({"ammo": "x", "damage": 3, "kind": 0})"), w, "w"));
    EXPECT_EQ(w.ammo, 30);
    EXPECT_EQ(w.damage, 3.0f);
    EXPECT_EQ(w.kind, Kind::Melee);
}

TEST(FieldTable, SavesWhatItLoads) {
    Weapon w;
    w.name = "Hoz";
    w.damage = 0.1f;
    w.kind = Kind::Melee;
    w.muzzle = {1, -2, 0.25f};
    w.combos = {{"x"}, {"y", "z"}};
    w.barrel.rifling = 9;
    // A spare with both members away from their defaults, so losing either one would change the
    // result.
    w.spares = {Barrel{2.5f, 1}};
    json saved = weaponTable().toJson(w);
    EXPECT_EQ(saved["damage"].dump(), "0.1");
    EXPECT_EQ(saved["kind"], 0);

    Weapon back;
    back.ammo = -7;  // proves ammo comes from the file
    // Going through dump() and parsing again tests the written text, not just the value in memory.
    EXPECT_TRUE(weaponTable().load(parsed(saved.dump().c_str()), back, "roundtrip"));
    // Comparing saved forms covers all fields at once; ammo, which was never set on w, is also
    // written and so comes back as 30.
    EXPECT_EQ(weaponTable().toJson(back), saved);
    EXPECT_EQ(back.ammo, 30);
}

TEST(FieldTable, NonObjectAndUnknownFields) {
    Weapon w;
    LogCapture log;
    EXPECT_FALSE(weaponTable().load(parsed("[1]"), w, "list.json"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "list.json"));

    // Unknown names pass unnoticed unless a table asks for this check, which also makes load()
    // return false.
    FieldTable<Barrel> strict = FieldTable<Barrel>().field("length", &Barrel::length).warnUnknownFields();
    Barrel b;
    log.clear();
    EXPECT_FALSE(strict.load(parsed(R"({"lenght": 2})"), b, "typo.json"));
    // The warning quotes the name as spelled in the input, since no field of the table matches it.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'lenght'"));
    // The same kind of extra field is accepted by the table that did not ask for the check.
    EXPECT_TRUE(weaponTable().load(parsed(R"({"extra": 1})"), w, "lenient.json"));
}

}  // namespace
}  // namespace engine
