// Definition assets by name: broken references and bad values in a file, and definitions that name
// each other.
#include "engine/io/definition_assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/Scrb_NpcStats.h"
#include "data/Scrb_PlantData.h"
#include "engine/audio/audio_library.h"
#include "engine/core/scene_manager.h"
#include "engine/io/asset_codecs.h"
#include "support/engine_fixture.h"

namespace {

using engine::DefinitionAssets;
using engine::LogLevel;

// A kind that names another definition, as the wave and pack assets will.
struct GrupoDePrueba {
    // The kind is the name under which the tests write these files and load() looks for them, so
    // the two must match. It also appears in the warnings about broken references.
    static constexpr std::string_view kAssetKind = "grupos";
    engine::DefinitionRef<Scrb_NpcStats> lider;
    // A reference to its own type lets the files form a chain, or a circle that the loader has to
    // cut.
    engine::DefinitionRef<GrupoDePrueba> siguiente;
    int cantidad = 1;

    // The table is built once, at the first call, and ties each JSON key to a member. The two
    // numbers after cantidad are its lowest and highest accepted values.
    static const engine::FieldTable<GrupoDePrueba>& fieldTable() {
        static const auto t = engine::FieldTable<GrupoDePrueba>()
                                  .field("lider", &GrupoDePrueba::lider)
                                  .field("siguiente", &GrupoDePrueba::siguiente)
                                  .field("cantidad", &GrupoDePrueba::cantidad, 0, 100);
        return t;
    }
};

class DefinitionAssetsTest : public testing_support::EngineTest {
protected:
    // Asset files of the test live in their own root, beside the fixture's data folder.
    void useOwnRoot() { DefinitionAssets::setRoot(dataDir() / "assets"); }
    // The stream is a temporary, so it is closed at the end of its statement and the whole text is
    // on disk before a test loads it. The folder is created first because an ofstream does not
    // create missing folders.
    void write(std::string_view kind, std::string_view name, std::string_view text) {
        const auto path = DefinitionAssets::pathOf(kind, name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

TEST_F(DefinitionAssetsTest, ABadFieldIsRejectedNamingFileAndFieldAndTheRestLoads) {
    useOwnRoot();
    // This template and the clip below exist so that the last part of the test can name them. The
    // broken cases name others that were never registered.
    engine::Resources::add("Fx/Explosion", engine::GameObject::createTemplate("Explosion"));
    engine::AudioLibrary::add("boom", 1.0f);
    write("npcs", "base", R"({"maxHealth": 40})");

    struct Case {
        const char* field;
        const char* json;  // the bad field, beside a good "damage": 7
        // Text that must appear in the warning, in the same log entry as the file's path and the
        // field's name.
        const char* warning;
    };
    const Case cases[] = {
        {"indicatorIcon", R"("indicatorIcon": "no_such_sprite")", "names no sprite"},
        {"explosionVFXPrefab", R"("explosionVFXPrefab": "Fx/Nothing")", "names no template path"},
        {"explosionSound", R"("explosionSound": "hiss")", "names no audio clip"},
        {"npcWeapon", R"("npcWeapon": 4)", "out of range [0, 3]"},
        {"npcWeapon", R"("npcWeapon": -1)", "out of range [0, 3]"},
        {"maxHealth", R"("maxHealth": "lots")", "expected an integer"},
        {"explosionDelay", R"("explosionDelay": -0.5)", "out of range"},
        {"colour", R"("colour": "green")", "unknown field 'colour'"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Every case gets a file name of its own, broken0, broken1 and so on, so that none can
        // meet the definition loaded for an earlier case.
        const std::string name = "broken" + std::to_string(i++);
        write("npcs", name, std::string("{\"damage\": 7, ") + c.json + "}");
        // Cleared before each load, so the count of exactly one warning below covers this case
        // alone.
        log().clear();
        auto s = DefinitionAssets::load<Scrb_NpcStats>(name);
        ASSERT_TRUE(s) << c.json;
        EXPECT_EQ(s->damage, 7) << c.json;
        // A rejected value leaves the member at its default and is not clamped to the nearest
        // limit. Comparing with a fresh object keeps the test valid when the defaults change.
        const Scrb_NpcStats defaults;
        EXPECT_EQ(s->npcWeapon, defaults.npcWeapon) << c.json;
        EXPECT_EQ(s->maxHealth, defaults.maxHealth) << c.json;
        EXPECT_FALSE(s->indicatorIcon || s->explosionVFXPrefab || s->explosionSound) << c.json;
        EXPECT_EQ(log().count(LogLevel::Warning), 1) << c.json;
        const std::string file = DefinitionAssets::pathOf("npcs", name).string();
        // One entry has to hold all three texts. Checking them separately over the log would also
        // accept a path in one message and the field in another.
        bool named = false;
        for (const auto& e : log().entries())
            named = named ||
                    (e.text.find(file) != std::string::npos && e.text.find(c.field) != std::string::npos &&
                     e.text.find(c.warning) != std::string::npos);
        EXPECT_TRUE(named) << c.json;
    }

    // The same references, when they name something, are taken.
    write("npcs", "wired", R"({"explosionVFXPrefab": "Fx/Explosion", "explosionSound": "boom"})");
    log().clear();
    auto wired = DefinitionAssets::load<Scrb_NpcStats>("wired");
    // The loaded reference must be the registered template itself, not a copy.
    EXPECT_EQ(wired->explosionVFXPrefab.get(), engine::Resources::load("Fx/Explosion"));
    EXPECT_EQ(wired->explosionSound->name, "boom");
    EXPECT_EQ(log().count(LogLevel::Warning), 0);
}

TEST_F(DefinitionAssetsTest, EnumsOfPlantsAreCheckedAgainstTheirRange) {
    useOwnRoot();
    // 6 and 2 are the highest values the two enums accept, and the next file goes one past each of
    // them.
    write("plants", "ok", R"({"plantType": 6, "plantClass": 2, "plantId": 3})");
    write("plants", "bad", R"({"plantType": 7, "plantClass": 3, "plantId": 4})");
    auto ok = DefinitionAssets::load<Scrb_PlantData>("ok");
    EXPECT_EQ(ok->plantType, PlantType::Mine);
    EXPECT_EQ(ok->plantClass, NPC_Class::Neutro);
    EXPECT_EQ(log().count(LogLevel::Warning), 0);
    auto bad = DefinitionAssets::load<Scrb_PlantData>("bad");
    // Out-of-range enums keep their defaults, while plantId 4 in the same file is still taken.
    EXPECT_EQ(bad->plantType, PlantType::Attacker);
    EXPECT_EQ(bad->plantClass, NPC_Class::Plant);
    EXPECT_EQ(bad->plantId, 4);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "'plantType': 7 is out of range [0, 6]"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "'plantClass': 3 is out of range [0, 2]"));
}

TEST_F(DefinitionAssetsTest, DefinitionsNameEachOther) {
    useOwnRoot();
    write("npcs", "biter", R"({"maxHealth": 60})");
    // The file names segundo before that file is written. This is fine because references are
    // resolved when primero is loaded, further down.
    write("grupos", "primero", R"({"lider": "biter", "siguiente": "segundo", "cantidad": 3})");
    // An explicit null is a valid way to name nothing, so it must not cause a warning.
    write("grupos", "segundo", R"({"lider": null})");
    write("grupos", "roto", R"({"lider": "nadie", "cantidad": 2})");
    write("grupos", "circulo", R"({"siguiente": "circulo"})");

    auto primero = DefinitionAssets::load<GrupoDePrueba>("primero");
    ASSERT_TRUE(primero && primero->lider && primero->siguiente);
    // The reference and a direct load by name must compare equal.
    EXPECT_EQ(primero->lider, DefinitionAssets::load<Scrb_NpcStats>("biter"));
    EXPECT_EQ(primero->lider->maxHealth, 60);
    EXPECT_FALSE(primero->siguiente->lider);
    EXPECT_EQ(log().count(LogLevel::Warning), 0);
    // Written back to JSON, a reference becomes the name of its definition again, not the
    // definition's content.
    EXPECT_EQ(GrupoDePrueba::fieldTable().toJson(*primero)["lider"], "biter");

    auto roto = DefinitionAssets::load<GrupoDePrueba>("roto");
    // A name with no file behind it leaves only that reference empty, and cantidad still loads as
    // 2.
    EXPECT_FALSE(roto->lider);
    EXPECT_EQ(roto->cantidad, 2);
    EXPECT_TRUE(log().contains(LogLevel::Warning, DefinitionAssets::pathOf("grupos", "roto").string() +
                                                      ": field 'lider': \"nadie\" names no npcs definition"));
    // Cleared so that the two warnings checked next can only come from the circle.
    log().clear();
    auto circulo = DefinitionAssets::load<GrupoDePrueba>("circulo");
    // The definition names itself. The loader leaves the reference that closes the circle empty
    // instead of following it without end.
    EXPECT_FALSE(circulo->siguiente);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "refers back to itself"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "field 'siguiente'"));
}

TEST_F(DefinitionAssetsTest, MissingMalformedAndEscapingNamesGiveNothing) {
    useOwnRoot();
    write("npcs", "malformed", "{\"maxHealth\": ");
    // This is valid JSON but not an object, and it gets the same warning as the text above that is
    // cut off.
    write("npcs", "list", "[1, 2]");
    struct Case {
        const char* name;
        const char* warning;
    };
    // A path in place of a plain name is refused as a name, with a warning different from the one
    // for a missing asset. The empty name is refused in the same way.
    for (const Case& c : {Case{"ghost", "no npcs asset 'ghost'"}, Case{"malformed", "not a JSON object"},
                          Case{"list", "not a JSON object"},
                          Case{"../npcs/ghost", "not a valid npcs asset name"}, Case{"", "not a valid"}}) {
        log().clear();
        EXPECT_FALSE(DefinitionAssets::load<Scrb_NpcStats>(c.name)) << c.name;
        EXPECT_TRUE(log().contains(LogLevel::Warning, c.warning)) << c.name;
    }
    // Listing a kind that has no files gives an empty list and not an error.
    EXPECT_TRUE(DefinitionAssets::names("nothing_here").empty());
}

}  // namespace
