// References in definition assets: templates by resource path, clips and sprites by name.
#include "engine/io/asset_codecs.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace engine {
namespace {

// Holds one field for each kind of reference under test, plus a list, so a single table covers
// them all. A default Record has empty references.
struct Record {
    Ref<GameObject> prefab;
    AudioClipPtr sound;
    std::vector<AudioClipPtr> sounds;
    SpriteHandle icon;
};

// Built on first use and then shared by the tests, which only read it.
const FieldTable<Record>& table() {
    static const auto t = FieldTable<Record>()
                              .field("prefab", &Record::prefab)
                              .field("sound", &Record::sound)
                              .field("sounds", &Record::sounds)
                              .field("icon", &Record::icon);
    return t;
}

using AssetCodecsTest = testing_support::EngineTest;

// The template, clip and sprite are registered before any JSON is loaded, because the names in the
// cases are looked up among them.
TEST_F(AssetCodecsTest, EachKindOfReferenceByItsName) {
    GameObject& tpl = GameObject::createTemplate("Maceta");
    Resources::add("Magnetozeta/Maceta Magnetizado", tpl);
    AudioClipPtr boom = AudioLibrary::add("boom", 1.0f);
    SpriteHandle heart = UiAssets::addSprite("heart", 16, 16);

    struct Case {
        const char* text;
        bool clean;
        const char* warning;
    };
    // A null reference counts as clean, while an unknown name or a value of the wrong type makes
    // load() return false and log a warning. One missing name in a list is enough to reject the
    // list.
    const Case cases[] = {
        {R"({"prefab": "Magnetozeta/Maceta Magnetizado", "sound": "boom", "sounds": ["boom"], "icon": "heart"})",
         true, nullptr},
        {R"({"prefab": null, "sound": null})", true, nullptr},
        {R"({"prefab": "Nada/Aqui"})", false, "names no template path"},
        {R"({"sound": 3})", false, "expected audio clip"},
        {R"({"sounds": ["boom", "missing"]})", false, "sounds"},
        {R"({"icon": "nope"})", false, "names no sprite"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case, so a warning from an earlier one cannot satisfy the
        // check below.
        log().clear();
        Record r;
        r.sound = boom;  // a default that a rejected value must leave alone
        auto j = parseJson(c.text);
        ASSERT_TRUE(j) << c.text;
        EXPECT_EQ(table().load(*j, r, "record"), c.clean) << c.text;
        if (c.warning) {
            EXPECT_TRUE(log().contains(LogLevel::Warning, c.warning)) << c.text;
        }
        // Only the first case is both clean and has an icon, so the full set of references is
        // compared just there.
        if (c.clean && j->contains("icon")) {
            EXPECT_EQ(r.prefab.get(), &tpl);
            EXPECT_EQ(r.sounds, std::vector<AudioClipPtr>{boom});
            EXPECT_EQ(r.icon, heart);
        }
        if (!c.clean) {
            EXPECT_EQ(r.sound, boom) << c.text;
            EXPECT_TRUE(r.sounds.empty()) << "a list with an unknown name is kept as it was";
        }
    }
}

// The reverse direction: a reference is written as the path or name it was registered under, and
// loading that JSON leads back to the same template object.
TEST_F(AssetCodecsTest, WritesPathsAndNamesBack) {
    GameObject& tpl = GameObject::createTemplate("Disco");
    Resources::add("Boogalu/Disco Aturdidor", tpl);
    Record r{Ref<GameObject>(tpl), AudioLibrary::add("tick", 0.1f), {}, UiAssets::addSprite("s", 1, 1)};
    const nlohmann::json j = table().toJson(r);
    EXPECT_EQ(j["prefab"], "Boogalu/Disco Aturdidor");
    EXPECT_EQ(j["sound"], "tick");
    EXPECT_EQ(j["icon"], "s");
    Record back;
    EXPECT_TRUE(table().load(j, back, "record"));
    EXPECT_EQ(back.prefab.get(), &tpl);
}

}  // namespace
}  // namespace engine
