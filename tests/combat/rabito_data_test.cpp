// The cat-tail's definition asset in its JSON form.
#include <gtest/gtest.h>

#include "combat/Scrb_RabitoDeGatoData.h"
#include "support/engine_fixture.h"

namespace {

// The engine fixture supplies the log that the rejection tests search for warnings.
class RabitoDataTest : public testing_support::EngineTest {};

// Modes are stored as integers, with 0 read as Automatico and 3 as Rafaga. The second combo step
// gives only its damage, to show that defaults also apply inside list entries.
TEST_F(RabitoDataTest, LoadsComboStepsAndModesByFieldName) {
    auto j = engine::parseJson(R"({
        "modoMelee": 3, "modoRanged": 0, "dañoCargado": 80, "tieneAtaqueCargado": true,
        "meleeCombo": [{"damage": 10, "fireRate": 0.25, "comboWindow": 0.5}, {"damage": 30}]
    })");
    ASSERT_TRUE(j);
    Scrb_RabitoDeGatoData d;
    EXPECT_TRUE(Scrb_RabitoDeGatoData::fieldTable().load(*j, d, "rabito"));
    EXPECT_EQ(d.modoMelee, FireMode::Rafaga);
    EXPECT_EQ(d.modoRanged, FireMode::Automatico);
    EXPECT_EQ(d.dañoCargado, 80);
    EXPECT_TRUE(d.tieneAtaqueCargado);
    ASSERT_EQ(d.meleeCombo.size(), 2u);
    EXPECT_EQ(d.meleeCombo[0].damage, 10);
    EXPECT_FLOAT_EQ(d.meleeCombo[0].fireRate, 0.25f);
    EXPECT_FLOAT_EQ(d.meleeCombo[0].comboWindow, 0.5f);
    // A step's missing fields keep the step defaults, the asset's missing fields the asset defaults.
    EXPECT_EQ(d.meleeCombo[1].damage, 30);
    EXPECT_EQ(d.meleeCombo[1].fireRate, 0.0f);
    EXPECT_EQ(d.rangedMagSize, 30);
    EXPECT_FLOAT_EQ(d.meleeFireRate, 0.3f);
}

// A rejected value makes load return false and names the field in a warning. The cases are a mode
// above and one below the valid range, a fraction for a whole number, a negative rate and a number
// for a bool.
TEST_F(RabitoDataTest, RejectedValuesKeepTheDefaultWithAWarning) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"modoMelee": 4})", "modoMelee"},
        {R"({"modoRanged": -1})", "modoRanged"},
        {R"({"rangedMagSize": 2.5})", "rangedMagSize"},
        {R"({"meleeFireRate": -0.1})", "meleeFireRate"},
        {R"({"hasLimitedReserve": 1})", "hasLimitedReserve"},
    };
    for (const Case& c : cases) {
        // Clears earlier messages, so the warning found below belongs to this case.
        log().clear();
        auto j = engine::parseJson(c.json);
        ASSERT_TRUE(j) << c.json;
        Scrb_RabitoDeGatoData d;
        EXPECT_FALSE(Scrb_RabitoDeGatoData::fieldTable().load(*j, d, "rabito")) << c.json;
        EXPECT_TRUE(log().contains(engine::LogLevel::Warning, c.field)) << c.json;
        const auto& table = Scrb_RabitoDeGatoData::fieldTable();
        // Comparing the complete written form with that of a fresh asset shows that no other field
        // was touched either.
        EXPECT_EQ(table.toJson(d), table.toJson(Scrb_RabitoDeGatoData{})) << c.json;
    }
}

// One bad field does not discard its step: damage stays at the default 0 while the valid fireRate
// of 0.3 is still read. The warning carries the index, so the entry can be found in a long combo.
TEST_F(RabitoDataTest, BadComboStepFieldKeepsTheStepDefault) {
    auto j = engine::parseJson(R"({"meleeCombo": [{"damage": "x", "fireRate": 0.3}]})");
    ASSERT_TRUE(j);
    Scrb_RabitoDeGatoData d;
    EXPECT_FALSE(Scrb_RabitoDeGatoData::fieldTable().load(*j, d, "rabito"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "meleeCombo[0]"));
    ASSERT_EQ(d.meleeCombo.size(), 1u);
    EXPECT_EQ(d.meleeCombo[0].damage, 0);
    EXPECT_FLOAT_EQ(d.meleeCombo[0].fireRate, 0.3f);
}

TEST_F(RabitoDataTest, WrittenAssetReadsBackTheSame) {
    Scrb_RabitoDeGatoData d;
    d.modoMelee = FireMode::Automatico;
    d.meleeCombo = {{5, 0.1f, 0.4f}, {7, 0.2f, 0.6f}, {40, 0.7f, 0}};
    d.rangedReloadTime = 2.25f;
    d.hasLimitedReserve = false;
    d.aimingFov = 35;
    const auto& table = Scrb_RabitoDeGatoData::fieldTable();
    const nlohmann::json written = table.toJson(d);
    EXPECT_TRUE(written["muzzleFlashPrefab"].is_null()) << "an unset template is written as null";
    Scrb_RabitoDeGatoData back;
    EXPECT_TRUE(table.load(written, back, "rabito"));
    // Comparing the two written forms covers each field the table writes, including those this
    // test leaves at their defaults.
    EXPECT_EQ(table.toJson(back), written);
    ASSERT_EQ(back.meleeCombo.size(), 3u);
    EXPECT_EQ(back.meleeCombo[2].damage, 40);
}

}  // namespace
