// The weapon definition asset: its two profile halves and its JSON form.
#include <gtest/gtest.h>

#include <string>

#include "data/Scrb_NewWeaponData.h"
#include "data/Scrb_WeaponData.h"
#include "engine/audio/audio_library.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui_assets.h"
#include "support/engine_fixture.h"

namespace {

// Loads Scrb_WeaponData from JSON and writes it back through one static field table, checking what
// survives in each direction. The text is parsed first; the table then fills a default-constructed
// asset, and its return value tells whether the input was accepted. A rejected field is named in a
// warning and keeps its default while the other fields still load. Prefabs, clips and sprites are
// looked up in registries, so a test registers them before it loads.
class WeaponDataTest : public testing_support::EngineTest {};

// Every profile field of a fresh asset has a twin with the suffix 2 holding the same default.
TEST_F(WeaponDataTest, SecondProfileRepeatsEveryPrimaryFieldWithItsDefault) {
    const nlohmann::json j = Scrb_WeaponData::fieldTable().toJson(Scrb_WeaponData{});
    int pairs = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The walk goes from the twin to its primary, for example "magSize2" to "magSize", so a
        // twin without a primary fails here. The size check keeps a key of one character from
        // being cut down to an empty name.
        if (key.size() > 1 && key.back() == '2') {
            const std::string primary = key.substr(0, key.size() - 1);
            // This has to stop the test: indexing a const JSON object with a missing key is
            // undefined.
            ASSERT_TRUE(j.contains(primary)) << key;
            EXPECT_EQ(j[primary], it.value()) << key;
            ++pairs;
        }
    }
    // 81 profile fields, plus the weapon-wide crosshair sprite and its unused twin.
    EXPECT_EQ(pairs, 81 + 1);
    for (const char* wide : {"weaponName", "smoothAimingSpeed", "aimingFov", "defaultFov",
                             "tieneRetrocesoCamara", "fuerzaRetroceso", "esHibrida", "icon"})
        EXPECT_TRUE(j.contains(wide)) << wide;
    EXPECT_TRUE(j["prefabBullet"].is_null()) << "an unset reference is null";
}

TEST_F(WeaponDataTest, ReferencesLoadByResourcePathAndNameAndRoundTrip) {
    engine::GameObject& bala = engine::GameObject::createTemplate("Bala");
    engine::Resources::add("Armas/BalaGuisante", bala);
    auto disparo = engine::AudioLibrary::add("disparo", 0.2f);
    auto mira = engine::UiAssets::addSprite("mira", 32, 32);
    auto j = engine::parseJson(R"({
        "prefabBullet": "Armas/BalaGuisante", "fireSounds": ["disparo", null],
        "crosshairSprite": "mira", "prefabBullet2": "Armas/NoExiste"
    })");
    ASSERT_TRUE(j);
    Scrb_WeaponData d;
    EXPECT_FALSE(Scrb_WeaponData::fieldTable().load(*j, d, "arma")) << "the unknown path is rejected";
    EXPECT_EQ(d.prefabBullet.get(), &bala);
    ASSERT_EQ(d.fireSounds.size(), 2u);
    EXPECT_EQ(d.fireSounds[0], disparo);
    EXPECT_EQ(d.fireSounds[1], nullptr);
    EXPECT_EQ(d.crosshairSprite, mira);
    EXPECT_FALSE(d.prefabBullet2);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "prefabBullet2"));

    // Writing gives back the registered path, not the object's own name "Bala", and the null clip
    // keeps its slot so later indices do not shift.
    const nlohmann::json back = Scrb_WeaponData::fieldTable().toJson(d);
    EXPECT_EQ(back["prefabBullet"], "Armas/BalaGuisante");
    EXPECT_EQ(back["fireSounds"], nlohmann::json::parse(R"(["disparo", null])"));
    EXPECT_EQ(back["crosshairSprite"], "mira");
}

// Enums are stored as integers, 1 for Melee and 3 for Rafaga. A key that is present counts even
// when its value is zero: laserHeatMax2 becomes 0, while the absent laserHeatMax stays at 100.
TEST_F(WeaponDataTest, LoadsBothHalvesByTheAssetNames) {
    auto j = engine::parseJson(R"({
        "weaponName": "Lanzaguisantes", "esHibrida": true,
        "tipoDeArma": 0, "tipoDeArma2": 1, "modoDeDisparo2": 3,
        "reserveAmmo": 40, "reserveAmmo2": 7,
        "dañoCargado": 90, "dañoCargado2": 45, "laserHeatMax2": 0
    })");
    ASSERT_TRUE(j);
    Scrb_WeaponData d;
    EXPECT_TRUE(Scrb_WeaponData::fieldTable().load(*j, d, "arma"));
    EXPECT_EQ(d.weaponName, "Lanzaguisantes");
    EXPECT_TRUE(d.esHibrida);
    EXPECT_EQ(d.tipoDeArma, WeaponType::Weapon);
    EXPECT_EQ(d.tipoDeArma2, WeaponType::Melee);
    EXPECT_EQ(d.modoDeDisparo2, FireMode::Rafaga);
    EXPECT_EQ(d.reserveAmmo, 40);
    EXPECT_EQ(d.reserveAmmo2, 7);
    EXPECT_EQ(d.dañoCargado, 90);
    EXPECT_EQ(d.dañoCargado2, 45);
    EXPECT_EQ(d.laserHeatMax2, 0.0f);
    EXPECT_EQ(d.laserHeatMax, 100.0f);  // untouched fields keep the asset default
}

TEST_F(WeaponDataTest, RejectsEnumsOutsideTheirValuesAndWrongTypes) {
    struct Case {
        const char* text;
        const char* field;
    };
    // 4 is one past Rafaga. Numbers are not converted to fit either: 2.5 is not cut to 2, and 1 is
    // not taken as true.
    const Case cases[] = {
        {R"({"modoDeDisparo": 4})", "modoDeDisparo"},
        {R"({"tipoDeArma2": -1})", "tipoDeArma2"},
        {R"({"magSize": 2.5})", "magSize"},
        {R"({"esHibrida": 1})", "esHibrida"},
    };
    for (const Case& c : cases) {
        // Without this, a warning left by an earlier case could satisfy the check below.
        log().clear();
        Scrb_WeaponData d;
        auto j = engine::parseJson(c.text);
        ASSERT_TRUE(j);
        EXPECT_FALSE(Scrb_WeaponData::fieldTable().load(*j, d, "arma")) << c.text;
        EXPECT_TRUE(log().contains(engine::LogLevel::Warning, c.field)) << c.text;
        EXPECT_EQ(d.modoDeDisparo, FireMode::Automatico);
        EXPECT_EQ(d.tipoDeArma2, WeaponType::Weapon);
        EXPECT_EQ(d.magSize, 0);
        EXPECT_FALSE(d.esHibrida);
    }
}

TEST_F(WeaponDataTest, RoundTripsThroughJson) {
    Scrb_WeaponData a;
    a.weaponName = "Cempasúchil";
    a.esBalaCempasuchil2 = true;
    a.dañoRequeridoParaEspectro2 = 120;
    // 0.25 is exact in binary, so the comparison after the round trip can be strict.
    a.laserTickRate = 0.25f;
    a.modoDeDisparo = FireMode::Sniper;
    Scrb_WeaponData b;
    ASSERT_TRUE(Scrb_WeaponData::fieldTable().load(Scrb_WeaponData::fieldTable().toJson(a), b, "arma"));
    EXPECT_EQ(b.weaponName, a.weaponName);
    EXPECT_TRUE(b.esBalaCempasuchil2);
    EXPECT_EQ(b.dañoRequeridoParaEspectro2, 120);
    EXPECT_EQ(b.laserTickRate, 0.25f);
    EXPECT_EQ(b.modoDeDisparo, FireMode::Sniper);
}

}  // namespace
