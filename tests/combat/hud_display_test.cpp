/*
 * Checks what the player HUD shows for a player's health, weapon, side and aim, and the
 * short-lived kill icons and damage numbers it spawns. SetUp wires Scr_PlayerUI on a sleeping
 * canvas, wakes it, and builds a player whose stats and weapon are switched off so that only the
 * test changes them. bind sets the health and assigns the player, which fills the texts and
 * sprites at once; stepped frames then move the pulse, the vignette, the crosshair and the
 * spinner. Eased values are checked after one frame, where the step can be worked out, and again
 * once they have settled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/ITeamMember.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_assets.h"
#include "support/engine_fixture.h"

namespace {

// Something on a side, for the crosshair's enemy test.
class Bando : public engine::Component, public ITeamMember {
public:
    HUERTO_COMPONENT(Bando)
    NPC_Class lado = NPC_Class::Zombie;
    NPC_Class GetTeamClass() const override { return lado; }
};

// A fully wired HUD (heart and crosshair at twice their size, to tell their own scale from 1) and a
// player with stats and a weapon that the HUD only reads.
class HudDisplayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        canvas = &engine::GameObject::create("PlayerHUD");
        canvas->setActive(false);  // wired before it wakes, as a loaded scene is
        ui = &canvas->addComponent<Scr_PlayerUI>();
        heart = &image("Heart");
        heart->transform().setLocalScale(glm::vec3(2.0f));
        ui->heartImageContainer = heart;
        ui->healthText = &text("Health");
        ui->hudHeart = {sprite("full"), sprite("mid"), sprite("low")};
        cross = &image("Crosshair");
        cross->transform().setLocalScale(glm::vec3(2.0f));
        ui->crosshairImage = cross;
        vignette = &image("Vignette");
        ui->vignetteImage = vignette;
        ui->armaTexto = &text("Arma");
        ui->ammoTexto = &text("Ammo");
        spinner = &image("Spinner");
        ui->reloadSpinner = spinner;
        canvas->setActive(true);

        player = &engine::GameObject::create("Player");
        stats = &player->addComponent<Scr_PlayerStats>();
        stats->playerStatsData = std::make_shared<Scrb_PlayerStats>();
        // With a maximum of 200, the healths used below fall in clear bands: 150 is 75 %, 99 just
        // under half and 49 just under a quarter.
        stats->playerStatsData->maxHealthPlayer = 200;
        weapon = &player->addComponent<Scr_WeaponController>();
        auto data = std::make_shared<Scrb_WeaponData>();
        data->weaponName = "Lanzaguisantes";
        data->crosshairSprite = sprite("mira");
        weapon->weaponData(data);
        // Off before its first frame, so the magazines and reload flags that the tests write by
        // hand stay as written. The stats, in contrast, get one frame to start before they are
        // switched off.
        weapon->setEnabled(false);
        stepFrames(1);
        stats->setEnabled(false);  // no regeneration behind the test's back
        // One magazine for each profile. The ammo text is expected to show the first, 7.
        weapon->currentMagArr = {7, 3};
    }

    engine::GameObject& child(const char* name) {
        auto& o = engine::GameObject::create(name);
        o.transform().setParent(&canvas->transform(), false);
        return o;
    }
    engine::Image& image(const char* name) { return child(name).addComponent<engine::Image>(); }
    engine::Text& text(const char* name) { return child(name).addComponent<engine::Text>(); }
    static engine::SpriteHandle sprite(const char* name) { return engine::UiAssets::addSprite(name, 8, 8); }
    // A missing sprite reads as an empty name, so a comparison fails with a readable message
    // instead of following a null handle.
    static std::string nameOf(const engine::SpriteHandle& s) { return s ? s->name : ""; }

    // The health has to be set first, because SetPlayer writes the texts from the stats during the
    // call.
    void bind(int health) {
        stats->healthPlayer = health;
        ui->SetPlayer(*player);
    }
    engine::ScriptedInput& mouse() { return eng().service<engine::InputSystem>().device(); }

    engine::GameObject* canvas = nullptr;
    Scr_PlayerUI* ui = nullptr;
    engine::Image* heart = nullptr;
    engine::Image* cross = nullptr;
    engine::Image* vignette = nullptr;
    engine::Image* spinner = nullptr;
    engine::GameObject* player = nullptr;
    Scr_PlayerStats* stats = nullptr;
    Scr_WeaponController* weapon = nullptr;
};

TEST_F(HudDisplayTest, HeartPulsesByBandAroundItsOwnScale) {
    struct Case {
        int health;
        float peak;    // times the heart's own scale
        float period;  // seconds between two swells
    };
    for (const Case c : {Case{99, 1.15f, 2 / 1.5f}, Case{49, 1.35f, 2 / 2.8f}}) {
        SCOPED_TRACE(c.health);
        bind(c.health);
        float biggest = 0, smallest = 100;
        std::vector<double> peaks;
        float prev2 = 0, prev1 = 0;
        // 240 frames at 60 a second are 4 s. The slower pulse swells every 1.33 s, so at least two
        // peaks fall inside.
        for (int i = 0; i < 240; ++i) {
            stepFrames(1);
            const float s = heart->transform().localScale().x;
            biggest = std::max(biggest, s);
            smallest = std::min(smallest, s);
            // A peak shows only one frame late, when the previous sample is above the one before
            // it and not below the current one, hence the frame taken off the time. The first two
            // rounds are skipped because they lack two real earlier samples.
            if (i >= 2 && prev1 > prev2 && prev1 >= s) peaks.push_back(engine::Time::timeAsDouble() - kFrame);
            prev2 = prev1;
            prev1 = s;
        }
        // The peak multiplies the heart's own scale of 2: 2 x 1.15 = 2.3 in the middle band and 2
        // x 1.35 = 2.7 in the low one. Between swells it comes back to 2, never smaller.
        EXPECT_NEAR(biggest, 2 * c.peak, 0.01f);
        EXPECT_NEAR(smallest, 2.0f, 0.01f);
        ASSERT_GE(peaks.size(), 2u);
        // Each peak is known only to the nearest frame, so the gap between two may be off by about
        // two frames, 0.033 s.
        EXPECT_NEAR(peaks[1] - peaks[0], c.period, 0.04);
    }
    bind(150);  // full heart: the pulse stops and the heart is its own size again
    stepFrames(1);
    EXPECT_EQ(heart->transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(nameOf(heart->sprite), "full");
}

TEST_F(HudDisplayTest, VignetteFollowsTheHealthFraction) {
    // Unbound, the HUD leaves the vignette as it woke: its colour at alpha 0.
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(vignette->color.r, 0.6f);
    EXPECT_FLOAT_EQ(vignette->color.a, 0.0f);

    struct Case {
        int maxHealth;
        int health;
        float alpha;
    };
    // Alpha grows in a straight line from 0 at 75 % health to 0.55 at none. For 60 of 200 the
    // fraction is 0.3, which gives 0.55 x 0.45 / 0.75 = 0.33.
    const Case cases[] = {
        {200, 60, 0.55f * (0.75f - 0.3f) / 0.75f},
        {200, 100, 0.55f * (0.75f - 0.5f) / 0.75f},
        {200, 150, 0.0f},  // 75 % or more: gone
        {200, 200, 0.0f},
        {200, 0, 0.55f},
        {0, 0, 0.55f},  // no maximum: read as no health, never a division by zero
    };
    // Only the first case starts from alpha 0; later ones start from the previous result, so the
    // single-frame step is worked out just once: 0.33 x 4 / 60 = 0.022.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << "/" << c.maxHealth);
        stats->playerStatsData->maxHealthPlayer = c.maxHealth;
        bind(c.health);
        if (first) {  // one frame moves a clamp01(4 x frame time) share of the way
            stepFrames(1);
            EXPECT_NEAR(vignette->color.a, c.alpha * 4.0f / 60.0f, 1e-4f);
            first = false;
        }
        // Each frame leaves 56/60 of the distance, so after 180 frames the rest is far below the
        // tolerance.
        stepSeconds(3);
        EXPECT_NEAR(vignette->color.a, c.alpha, 1e-3f);
        // Each frame blends from the present colour, so one NaN from the zero maximum would never
        // leave it again.
        EXPECT_FALSE(std::isnan(vignette->color.r));
        EXPECT_NEAR(vignette->color.r, 0.6f, 1e-3f);
        EXPECT_NEAR(vignette->color.g, 0.0f, 1e-3f);
    }
}

TEST_F(HudDisplayTest, AmmoTextAndReloadSpinner) {
    bind(200);
    EXPECT_EQ(ui->armaTexto->text, "Lanzaguisantes");
    EXPECT_EQ(ui->ammoTexto->text, "7");
    EXPECT_FALSE(spinner->enabled());

    // Either profile reloading counts.
    for (int perfil : {0, 1}) {
        SCOPED_TRACE(perfil);
        // Both flags are cleared first, so each pass shows that its own profile is enough.
        weapon->isReloadingPerfil = {};
        weapon->isReloadingPerfil[static_cast<std::size_t>(perfil)] = true;
        stepSeconds(0.25);
        EXPECT_EQ(ui->ammoTexto->text, "");
        EXPECT_TRUE(spinner->enabled());
        // Clockwise (about -z) at 360 degrees a second: a quarter turn in a quarter second.
        const glm::quat expected = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
        // A quaternion and its negative are the same turn, so the sign of the dot product is
        // ignored.
        EXPECT_NEAR(std::abs(glm::dot(spinner->transform().localRotation(), expected)), 1.0f, 1e-3f);

        weapon->isReloadingPerfil = {};
        // A count changed during the reload must appear as soon as the reload ends. The spinner
        // goes back to exactly no rotation, so the next reload starts upright.
        weapon->currentMagArr[0] = 12;
        stepFrames(1);
        EXPECT_EQ(ui->ammoTexto->text, "12");
        EXPECT_FALSE(spinner->enabled());
        EXPECT_EQ(spinner->transform().localRotation(), glm::quat(1, 0, 0, 0));
        // Back to 7, so the second pass also has to notice the change to 12.
        weapon->currentMagArr[0] = 7;
    }

    // The garlic drone hands the HUD its own weapon; the texts follow at once.
    auto& drone = engine::GameObject::create("Drone");
    auto& droneWeapon = drone.addComponent<Scr_WeaponController>();
    auto droneData = std::make_shared<Scrb_WeaponData>();
    droneData->weaponName = "Dron";
    droneData->crosshairSprite = sprite("miraDron");
    droneWeapon.weaponData(droneData);
    droneWeapon.setEnabled(false);
    droneWeapon.currentMagArr = {30, 0};
    // No frame is stepped before the checks: the call itself must replace both texts and the
    // crosshair. The weapon still on the player is no longer the one shown.
    ui->SetWeaponController(&droneWeapon);
    EXPECT_EQ(ui->armaTexto->text, "Dron");
    EXPECT_EQ(ui->ammoTexto->text, "30");
    EXPECT_EQ(nameOf(cross->sprite), "miraDron");
}

TEST_F(HudDisplayTest, CrosshairShrinksWhileTheRightButtonIsHeld) {
    bind(200);
    EXPECT_EQ(nameOf(cross->sprite), "mira");
    stepFrames(1);
    EXPECT_EQ(cross->transform().localScale(), glm::vec3(2.0f));

    ASSERT_TRUE(mouse().pressMouseButton(1));
    stepFrames(1);  // a clamp01(8 x frame time) share of the way toward 2 x 0.5
    // The aimed scale is half of the crosshair's own 2, so one frame covers 8/60 of the distance
    // from 2 to 1 and leaves about 1.867.
    EXPECT_NEAR(cross->transform().localScale().x, 2.0f - 1.0f * 8.0f / 60.0f, 1e-4f);
    stepSeconds(2);
    EXPECT_NEAR(cross->transform().localScale().x, 1.0f, 1e-3f);

    // Releasing the button must lead back to the crosshair's own scale of 2, not to 1.
    ASSERT_TRUE(mouse().releaseMouseButton(1));
    stepSeconds(2);
    EXPECT_NEAR(cross->transform().localScale().x, 2.0f, 1e-3f);

    // The left button is the trigger, not the aim.
    ASSERT_TRUE(mouse().pressMouseButton(0));
    stepSeconds(0.5);
    EXPECT_NEAR(cross->transform().localScale().x, 2.0f, 1e-3f);
}

TEST_F(HudDisplayTest, CrosshairTurnsRedOverAnEnemyOnly) {
    bind(200);      // a Plant player
    stepFrames(2);  // no camera yet: nothing to test against
    EXPECT_EQ(cross->color, engine::Color::white());
    auto& cam = engine::GameObject::create("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<engine::Camera>();  // looks along +z from the origin

    // Where the side sits relative to the collider, or what keeps the ray from finding it. Propio
    // has both on one object; EnElPadre puts the collider on a child and the side on its parent.
    enum class Donde { Propio, EnElPadre, Lejos, IgnoraRayos, SinBando };
    struct Case {
        const char* name;
        NPC_Class lado;
        Donde donde;
        bool rojo;
    };
    // Any side but the player's own counts as an enemy, Neutro included. The side must be on the
    // object that has the collider: one on the parent is not looked up, and the crosshair stays
    // white.
    const Case cases[] = {
        {"enemigo", NPC_Class::Zombie, Donde::Propio, true},
        {"neutro", NPC_Class::Neutro, Donde::Propio, true},
        {"amigo", NPC_Class::Plant, Donde::Propio, false},
        {"bando en el padre", NPC_Class::Zombie, Donde::EnElPadre, false},
        {"fuera de alcance", NPC_Class::Zombie, Donde::Lejos, false},
        {"capa que ignora rayos", NPC_Class::Zombie, Donde::IgnoraRayos, false},
        {"sin bando", NPC_Class::Zombie, Donde::SinBando, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& raiz = engine::GameObject::create("Blanco");
        // 101 units lies beyond the crosshair's reach, while 5 is well within it.
        raiz.transform().setPosition({0, 0, c.donde == Donde::Lejos ? 101.0f : 5.0f});
        engine::GameObject* conCaja = &raiz;
        if (c.donde == Donde::EnElPadre) {
            conCaja = &engine::GameObject::create("Cuerpo");
            conCaja->transform().setParent(&raiz.transform(), false);
        }
        if (c.donde == Donde::IgnoraRayos) conCaja->layer = engine::LayerMask::kIgnoreRaycast;
        conCaja->addComponent<engine::BoxCollider>();
        // The side goes on the root in every case that has one; only the place of the collider
        // differs.
        if (c.donde != Donde::SinBando) raiz.addComponent<Bando>().lado = c.lado;

        // The colour eases from wherever it is, so each case needs the same white start for the
        // one-frame figure to hold.
        cross->color = engine::Color::white();
        stepFrames(1);  // one clamp01(10 x frame time) step
        if (c.rojo) {
            // Red has no green, so green falls from 1 by 10/60 in the first frame, to about 0.833.
            EXPECT_NEAR(cross->color.g, 1.0f - 10.0f / 60.0f, 1e-4f);
        }
        stepSeconds(1);
        const engine::Color expected = c.rojo ? engine::Color::red() : engine::Color::white();
        EXPECT_NEAR(cross->color.r, expected.r, 1e-3f);
        EXPECT_NEAR(cross->color.g, expected.g, 1e-3f);
        EXPECT_NEAR(cross->color.b, expected.b, 1e-3f);
        // Destroyed and given a frame to go, or this target would still stand in the ray of the
        // next case.
        engine::destroy(raiz);
        stepFrames(1);
    }
}

TEST_F(HudDisplayTest, SetPlayerNamesTheReferencesItMisses) {
    // The fixed start of the warning; the names of the missing references follow it, separated by
    // commas. A change to the HUD's text must be made here too.
    const std::string aviso = "Scr_PlayerUI: alguna referencia del HUD no está conectada todavía. Detalle: ";
    // With the wiring from SetUp complete, assigning a player gives no warning.
    bind(200);
    EXPECT_FALSE(log().contains(engine::LogLevel::Warning, aviso));

    // The event still follows a warning.
    int assigned = 0;
    // Added after the first bind, so that one is not counted and the next assignment makes it 1.
    Scr_PlayerUI::OnPlayerAssigned.add([&](Scr_PlayerStats*) { ++assigned; });
    ui->healthText = nullptr;
    ui->crosshairImage = nullptr;
    bind(200);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, aviso + "healthText, crosshairImage"));
    EXPECT_EQ(assigned, 1);

    // A player without a weapon needs no weapon references; a short heart list is named, and the heart
    // keeps the sprite it had.
    log().clear();
    ui->healthText = &text("Health2");
    auto& sinArma = engine::GameObject::create("SinArma");
    auto& s = sinArma.addComponent<Scr_PlayerStats>();
    s.playerStatsData = stats->playerStatsData;
    s.healthPlayer = 40;
    // Missing on purpose: this player has no weapon, so armaTexto must not appear in the warning.
    ui->armaTexto = nullptr;
    // 40 of 200 falls in the lowest band, which wants the third sprite, but only two are left. The
    // heart is set to the second by hand, so a kept sprite can be told from a newly chosen one.
    ui->hudHeart.pop_back();
    heart->sprite = ui->hudHeart[1];
    ui->SetPlayer(sinArma);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, aviso + "hudHeart[2]"));
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(nameOf(heart->sprite), "mid");
    EXPECT_EQ(ui->healthText->text, "40");
    EXPECT_EQ(assigned, 2);
}

TEST_F(HudDisplayTest, FrameBySide) {
    ui->container = &image("Frame");
    // The order of the list matters: the first frame is for the Plant side, the second for Zombie.
    ui->hudContainer = {sprite("marcoPlanta"), sprite("marcoZombie")};
    stats->playerClass = NPC_Class::Zombie;
    bind(200);
    EXPECT_EQ(nameOf(ui->container->sprite), "marcoZombie");
    // The frame is chosen when the player is assigned, so a change of side needs another bind
    // before the check.
    stats->playerClass = NPC_Class::Plant;
    bind(200);
    EXPECT_EQ(nameOf(ui->container->sprite), "marcoPlanta");

    // A one-sprite list is too short to choose from: the frame is left as it is.
    ui->hudContainer.pop_back();
    ui->container->sprite = sprite("otro");
    stats->playerClass = NPC_Class::Zombie;
    bind(200);
    EXPECT_EQ(nameOf(ui->container->sprite), "otro");
}

TEST_F(HudDisplayTest, KillIconRisesFadesAndGoes) {
    // Must simply return while nothing is wired; a failure here would end the test before its real
    // checks.
    ui->SpawnKillIconUI();  // no template or container: nothing
    auto& tpl = engine::GameObject::createTemplate("Calavera");
    tpl.addComponent<engine::Image>();
    ui->prefabKillIcon = &tpl;
    ui->containerKillIcon = &child("Iconos");
    ui->SpawnKillIconUI();
    // The spawned copy is looked up by the template's name, so it has to keep that name.
    engine::Transform* icon = ui->containerKillIcon->transform().find("Calavera");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->localPosition(), glm::vec3(0.0f));
    auto* img = icon->gameObject().getComponent<engine::Image>();

    // 0.45 of 1.2 s is 37.5 % of the icon's life, just before the fade begins at 40 %.
    stepSeconds(0.45);  // opaque for the first 40 % of 1.2 s
    EXPECT_FLOAT_EQ(img->color.a, 1.0f);
    stepSeconds(0.45);
    // At 0.9 s three quarters of the life are over: the icon has risen 60 of its 80 units, and
    // alpha has dropped to about 0.42. The tolerances leave room for a frame either way.
    EXPECT_NEAR(icon->localPosition().y, 80 * 0.75f, 2.0f);
    EXPECT_NEAR(img->color.a, 1 - (0.75f - 0.4f) / 0.6f, 0.03f);
    // 1.18 s in total, just before the end of the icon's life; the next step brings it to 1.23 s,
    // when it must be gone.
    stepSeconds(0.28);
    EXPECT_NE(ui->containerKillIcon->transform().find("Calavera"), nullptr);
    stepSeconds(0.05);
    EXPECT_EQ(ui->containerKillIcon->transform().find("Calavera"), nullptr);
}

TEST_F(HudDisplayTest, DamageNumbersDriftByWholeUnitsAcrossTheRange) {
    auto& tpl = engine::GameObject::createTemplate("Numero");
    tpl.addComponent<engine::Text>();
    ui->prefabDamageText = &tpl;
    ui->containerDamage = &child("Numeros");
    ui->fontZisePrefab = 40;
    // Two whole units of chance: the drift is one of 200 values, from -100 to 99. With 400 even
    // draws, missing either outer end is practically impossible, so the range checks below do not
    // fail at random.
    for (int i = 0; i < 400; ++i) ui->SpawnDamageUI(i);
    stepSeconds(0.6);

    int lo = 1000, hi = -1000;
    std::vector<engine::Text*> texts = ui->containerDamage->getComponentsInChildren<engine::Text>();
    ASSERT_EQ(texts.size(), 400u);
    for (engine::Text* t : texts) {
        const glm::vec3 p = t->transform().localPosition();
        // The height tells how much of the 80-unit rise is done. Dividing the sideways offset by
        // that share gives the full drift each number was dealt, whatever moment the sample was
        // taken.
        const float share = p.y / 80;
        const float drift = p.x / share;
        // Stops at the first drift that is not a whole unit, since the lowest and highest values
        // below are rounded and would hide it.
        ASSERT_NEAR(drift, std::round(drift), 0.05f);
        lo = std::min(lo, static_cast<int>(std::round(drift)));
        hi = std::max(hi, static_cast<int>(std::round(drift)));
        EXPECT_EQ(t->fontSize, 40);
    }
    EXPECT_GE(lo, -100);
    EXPECT_LE(hi, 99);
    EXPECT_LT(lo, -90);  // spread over the whole range, not a narrow part of it
    EXPECT_GT(hi, 90);
    // 1.3 s after the spawn all 400 must have removed themselves, or long fights would pile up
    // objects in the container.
    stepSeconds(0.7);
    EXPECT_TRUE(ui->containerDamage->getComponentsInChildren<engine::Text>().empty());
}

TEST_F(HudDisplayTest, CharacterIconAndGroupVisibility) {
    ui->characterIconImage = &image("Retrato");
    ui->SetCharacterIcon(sprite("girasol"));
    EXPECT_EQ(nameOf(ui->characterIconImage->sprite), "girasol");
    EXPECT_TRUE(ui->characterIconImage->enabled());
    // Without a sprite the image is switched off rather than left showing the previous portrait.
    ui->SetCharacterIcon(nullptr);
    EXPECT_FALSE(ui->characterIconImage->enabled());

    auto& vida = child("Vida");
    auto& habilidades = child("Habilidades");
    ui->SetVisibilidadUIVidaYHabilidades(false);  // no groups yet: nothing to hide
    ui->vidaUIContainer = &vida;
    ui->habilidadesUIContainer = &habilidades;
    ui->SetVisibilidadUIVidaYHabilidades(false);
    // activeSelf reads each group's own flag, so this shows that the two groups were switched
    // themselves and not hidden through a parent.
    EXPECT_FALSE(vida.activeSelf());
    EXPECT_FALSE(habilidades.activeSelf());
    ui->SetVisibilidadUIVidaYHabilidades(true);
    EXPECT_TRUE(vida.activeSelf());
    EXPECT_TRUE(habilidades.activeSelf());
}

}  // namespace
