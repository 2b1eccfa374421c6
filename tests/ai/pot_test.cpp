// Pots: the prompt, the panel and its buttons, the class-wide flag's timing across pots, spends that fail
// and planting until the plant dies.
#include <gtest/gtest.h>

#include "ai/Scr_DetectionRange.h"
#include "ai/Scr_PotInteraction.h"
#include "data/Scr_PlantInventory.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/math/rotation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "plant_fixture.h"

namespace {

// Reads the flag in its update, as the pause menu and the weapons do.
class LectorDeBandera : public engine::Component {
public:
    HUERTO_COMPONENT(LectorDeBandera)
    std::vector<bool> visto;
    // Adds one entry per frame, so the length of `visto` is the number of frames since it was last
    // cleared.
    void update() override { visto.push_back(Scr_PotInteraction::panelIsOpen); }
};

class PotTest : public plant_test::PlantFixture {
protected:
    static constexpr int kIdA = 11, kIdB = 12;

    PotTest() {
        a_ = planta(kIdA, "Tiradora");
        b_ = planta(kIdB, "Escarcha");
    }

    // Hides the NPC rig's `planta`, which puts a live plant in the world; this one only builds a
    // definition, with its own template to plant from.
    std::shared_ptr<Scrb_PlantData> planta(int id, const char* nombre) {
        auto d = datos(PlantType::Healer);
        d->plantId = id;
        d->plantName = nombre;
        d->icon = engine::UiAssets::addSprite(std::string("Icono ") + nombre, 64, 64);
        d->plantPrefab = &plantillaPlanta();
        return d;
    }

    // A pot at `pos` with its panel of `botones` buttons (image, name text, count text), its prompt, a
    // spawn point 0.5 up and a detection trigger of radius 2 around it.
    Scr_PotInteraction& maceta(const glm::vec3& pos,
                               std::vector<std::shared_ptr<const Scrb_PlantData>> plantas, int botones = 3) {
        // The pot is live from here but starts with the next frame, so each test steps one after
        // calling this and before checking the panel.
        engine::GameObject& o = engine::GameObject::create("Maceta");
        o.transform().setPosition(pos);
        Scr_PotInteraction& pot = o.addComponent<Scr_PotInteraction>();
        pot.availablePlants = std::move(plantas);
        pot.audioSource = &o.addComponent<engine::AudioSource>();
        pot.openPanelSound = engine::AudioClip::create("abrir", 1);
        pot.selectSound = engine::AudioClip::create("elegir", 1);
        engine::GameObject& panel = hijo(o, "Panel");
        pot.selectionPanel = &panel;
        engine::GameObject& fondo = hijo(panel, "Fondo");
        pot.selectionBackground = &fondo.transform();
        // The order of the children matters: the name text is added before the count text, and
        // textos() returns them in that order.
        for (int i = 0; i < botones; ++i) {
            engine::GameObject& b = hijo(fondo, "Boton");
            b.addComponent<engine::Image>();
            b.addComponent<engine::Button>();
            hijo(b, "Nombre").addComponent<engine::Text>();
            hijo(b, "Cantidad").addComponent<engine::Text>();
        }
        pot.interactionPrompt = &hijo(o, "Aviso");
        engine::GameObject& punto = hijo(o, "Punto");
        punto.transform().setLocalPosition({0, 0.5f, 0});
        pot.plantSpawnPoint = &punto.transform();
        engine::GameObject& rango = hijo(o, "Rango");
        engine::SphereCollider& esfera = rango.addComponent<engine::SphereCollider>();
        esfera.setRadius(2);
        esfera.isTrigger = true;
        rango.addComponent<engine::RigidBody>().isKinematic = true;
        rango.addComponent<Scr_DetectionRange>();
        return pot;
    }

    static engine::GameObject& hijo(engine::GameObject& padre, const char* nombre) {
        engine::GameObject& h = engine::GameObject::create(nombre);
        // With false the child keeps its local pose, so it sits at the parent's origin wherever
        // the pot stands.
        h.transform().setParent(&padre.transform(), false);
        return h;
    }
    // Button `i` stands for entry `i` of `availablePlants`; an empty entry keeps its place and
    // does not shift the later ones.
    static engine::GameObject& boton(const Scr_PotInteraction& pot, int i) {
        return pot.selectionBackground->child(i).gameObject();
    }
    static std::vector<std::string> textos(const Scr_PotInteraction& pot, int i) {
        std::vector<std::string> out;
        // The true takes in inactive objects, needed because the texts are also read while the
        // panel is closed.
        for (engine::Text* t : boton(pot, i).getComponentsInChildren<engine::Text>(true))
            out.push_back(t->text);
        return out;
    }

    // A key pressed for one frame.
    void tecla(engine::KeyCode k) {
        engine::ScriptedInput& teclado = eng().service<engine::InputSystem>().device();
        teclado.pressKey(k);
        stepFrames(1);
        teclado.releaseKey(k);
    }

    std::shared_ptr<Scrb_PlantData> a_, b_;
};

// Follows one pot through its whole cycle: filled while closed, deaf to the key out of range,
// opened, closed by Escape, refreshed on reopening and closed by walking off. The flag is checked
// frame by frame at the first close.
TEST_F(PotTest, ThePanelShowsEachOfferedPlantWithItsCountAndTheFlagOutlastsTheCloseByOneFrame) {
    Scr_PlantInventory::AddPlant(kIdA, 2);
    Scr_PotInteraction& pot = maceta({0, 0, 0}, {a_, nullptr, b_}, 4);
    LectorDeBandera& lector = engine::GameObject::create("Pausa").addComponent<LectorDeBandera>();
    stepFrames(1);
    EXPECT_FALSE(pot.selectionPanel->activeSelf());
    EXPECT_FALSE(pot.interactionPrompt->activeSelf());
    // Names and counts are filled in at the start, before the panel is first opened.
    EXPECT_EQ(textos(pot, 0), (std::vector<std::string>{"Tiradora", "2"}));
    EXPECT_EQ(boton(pot, 0).getComponent<engine::Image>()->sprite, a_->icon);
    EXPECT_FALSE(boton(pot, 1).activeSelf()) << "a missing entry hides its button";
    EXPECT_FALSE(boton(pot, 3).activeSelf()) << "more buttons than plants";

    tecla(engine::KeyCode::E);
    EXPECT_FALSE(pot.panelOpen) << "the key does nothing out of range";
    // The player walks into the trigger.
    Scr_PlayerStats& j = jugador({0, 0, 6});
    // Created 6 m away and then moved to 1 m, inside the radius of 2, so the pot hears of the
    // player through its trigger and not by a direct call.
    j.transform().setPosition({0, 0, 1});
    stepFrames(2);
    ASSERT_TRUE(pot.playerInRange);
    EXPECT_TRUE(pot.interactionPrompt->activeSelf());

    tecla(engine::KeyCode::E);
    ASSERT_TRUE(pot.panelOpen);
    EXPECT_TRUE(Scr_PotInteraction::panelIsOpen);
    EXPECT_TRUE(pot.selectionPanel->activeSelf());
    EXPECT_FALSE(pot.interactionPrompt->activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::visible());
    EXPECT_EQ(pot.audioSource->oneShotsPlaying(), 1);
    EXPECT_TRUE(boton(pot, 0).getComponent<engine::Button>()->interactable);
    EXPECT_EQ(textos(pot, 2), (std::vector<std::string>{"Escarcha", "0"}));
    EXPECT_FALSE(boton(pot, 2).getComponent<engine::Button>()->interactable) << "none owned";

    // Cleared so that the list holds just the Escape frame and the two after it, three entries in
    // all. The extra frame means a component reading the flag sees the panel as open for the whole
    // frame of the key, whether it updates before or after the pot.
    lector.visto.clear();
    tecla(engine::KeyCode::Escape);
    EXPECT_FALSE(pot.panelOpen);
    EXPECT_FALSE(pot.selectionPanel->activeSelf());
    EXPECT_TRUE(pot.interactionPrompt->activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::visible());
    stepFrames(2);
    // The frame of the Escape and the next still read it as open.
    EXPECT_EQ(lector.visto, (std::vector<bool>{true, true, false}));

    // Bought meanwhile: the next opening shows it.
    Scr_PlantInventory::AddPlant(kIdB, 1);
    tecla(engine::KeyCode::E);
    EXPECT_EQ(textos(pot, 2), (std::vector<std::string>{"Escarcha", "1"}));
    EXPECT_TRUE(boton(pot, 2).getComponent<engine::Button>()->interactable);
    // Walking off closes it.
    j.transform().setPosition({0, 0, 8});
    // Escape is not pressed here: leaving the trigger alone has to close the panel and lock the
    // cursor again.
    stepFrames(2);
    EXPECT_FALSE(pot.playerInRange);
    EXPECT_FALSE(pot.panelOpen);
    EXPECT_FALSE(pot.interactionPrompt->activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    // The flag's delay applies to this close as well, so one more frame passes before it is read.
    stepFrames(1);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen);
}

// The flag is shared by all pots, so it has to follow how many panels are open: two after the key,
// one after the first exit, and still one after the repeated exit.
TEST_F(PotTest, TheFlagHoldsWhileAnyPotsPanelIsOpenAndLeavingAPotTouchesOnlyItsOwnPanel) {
    Scr_PlantInventory::AddPlant(kIdA, 1);
    Scr_PotInteraction& uno = maceta({-10, 0, 0}, {a_});
    Scr_PotInteraction& dos = maceta({10, 0, 0}, {a_});
    stepFrames(1);
    // Called directly, since the pots are 20 m apart and one player could not stand in both
    // triggers. With both in range, a single key press opens both panels.
    uno.OnPlayerEnter();
    dos.OnPlayerEnter();
    tecla(engine::KeyCode::E);
    ASSERT_TRUE(uno.panelOpen && dos.panelOpen);

    uno.OnPlayerExit();
    EXPECT_FALSE(uno.panelOpen);
    // Longer than the one frame the flag lingers after a close, so a flag still up here is due to
    // the other panel.
    stepFrames(3);
    EXPECT_TRUE(Scr_PotInteraction::panelIsOpen) << "the other pot's panel is still open";
    // Leaving again, with this panel closed, must not count as a second close.
    uno.OnPlayerExit();
    stepFrames(2);
    EXPECT_TRUE(dos.panelOpen);
    EXPECT_TRUE(Scr_PotInteraction::panelIsOpen);

    tecla(engine::KeyCode::Escape);
    EXPECT_TRUE(Scr_PotInteraction::panelIsOpen);
    stepFrames(1);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen);

    // A pot removed with its panel open lets the flag go.
    tecla(engine::KeyCode::E);
    ASSERT_TRUE(Scr_PotInteraction::panelIsOpen);
    // Of the two pots only `dos` has its panel open, as `uno` was left by its player. No key or
    // exit closes it, so its removal has to take it off the flag.
    engine::destroy(uno.gameObject());
    engine::destroy(dos.gameObject());
    stepFrames(1);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen);
}

// A choice normally closes the panel, but here none is open. Counting a close that had no open
// would upset the balance between the two, and the fault would show only later, when another pot
// is opened and closed.
TEST_F(PotTest, AChoiceMadeWithThePanelClosedLeavesTheFlagToTheOtherPots) {
    Scr_PlantInventory::AddPlant(kIdA, 1);
    Scr_PotInteraction& uno = maceta({-10, 0, 0}, {a_});
    Scr_PotInteraction& dos = maceta({10, 0, 0}, {a_});
    stepFrames(1);
    // A click that lands after its panel has closed still plants, and counts as no close.
    uno.SelectPlant(a_);
    ASSERT_TRUE(uno.currentPlant);
    stepFrames(2);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen);

    // A complete open and close on the second pot, which brings the flag back to false only if the
    // earlier choice left the balance alone.
    dos.OnPlayerEnter();
    tecla(engine::KeyCode::E);
    ASSERT_TRUE(Scr_PotInteraction::panelIsOpen);
    tecla(engine::KeyCode::Escape);
    stepFrames(1);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen) << "the weapons fire again";
}

// Two refusals by different paths: `a_` has a template but none are owned, while "Hueca" is owned
// but has no template. In both cases the panel stays open, the pot stays empty and no choice sound
// plays.
TEST_F(PotTest, AFailedSpendOrAPlantWithoutTemplateChangesNothing) {
    auto sinPlantilla = planta(13, "Hueca");
    sinPlantilla->plantPrefab = nullptr;
    Scr_PlantInventory::AddPlant(13, 1);
    Scr_PotInteraction& pot = maceta({0, 0, 0}, {a_, sinPlantilla});
    stepFrames(1);
    pot.OnPlayerEnter();
    tecla(engine::KeyCode::E);
    ASSERT_TRUE(pot.panelOpen);

    // The button is not interactable with a count of 0; the direct call after it goes round the
    // button and reaches the spending itself, which must fail too.
    boton(pot, 0).getComponent<engine::Button>()->click();
    pot.SelectPlant(a_);
    pot.SelectPlant(sinPlantilla);
    stepFrames(1);
    EXPECT_TRUE(pot.panelOpen);
    EXPECT_FALSE(pot.currentPlant);
    // Still 1, so the template has to be checked before the spending; the other way round the
    // plant would be lost.
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(13), 1) << "nothing is spent on a plant that cannot be planted";
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(kIdA), 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Hueca"));
    EXPECT_EQ(pot.audioSource->oneShotsPlaying(), 1) << "only the opening sound";
}

// No frame runs between the click and the checks after it: spending, planting, closing and sounds
// all happen within the click.
TEST_F(PotTest, AChosenPlantIsSpentPlantedAndThePotOffersThePanelAgainOnceItDies) {
    Scr_PlantInventory::AddPlant(kIdA, 2);
    a_->plantSpawnSounds = {engine::AudioClip::create("brote", 1)};
    Scr_PotInteraction& pot = maceta({3, 0, 0}, {a_});
    // Turned so that the rotation check means something: a plant left at the default rotation
    // would be 90 degrees off.
    pot.transform().setRotation(engine::eulerToQuat({0, 90, 0}));
    stepFrames(1);
    pot.OnPlayerEnter();
    tecla(engine::KeyCode::E);
    boton(pot, 0).getComponent<engine::Button>()->click();

    EXPECT_EQ(Scr_PlantInventory::GetQuantity(kIdA), 1);
    ASSERT_TRUE(pot.currentPlant);
    EXPECT_FALSE(pot.panelOpen);
    EXPECT_FALSE(pot.interactionPrompt->activeSelf()) << "no prompt beside a planted pot";
    // All three share the pot's audio source and still overlap, because no frame has run since the
    // choice.
    EXPECT_EQ(pot.audioSource->oneShotsPlaying(), 3) << "opening, choice and sprout";
    engine::GameObject& o = *pot.currentPlant;
    EXPECT_EQ(o.transform().parent(), &pot.transform());
    // The pot at (3, 0, 0) plus the spawn point 0.5 above it; a turn about the vertical axis does
    // not move that point.
    EXPECT_LT(glm::distance(o.transform().position(), glm::vec3(3, 0.5f, 0)), 1e-5f);
    EXPECT_LT(engine::angleBetween(o.transform().rotation(), pot.transform().rotation()), 1e-3f);
    Scr_Plant& p = *o.getComponent<Scr_Plant>();
    EXPECT_EQ(p.data, a_);
    // The new plant starts in this frame and takes its health from the definition, so the
    // definition must be set between creating the plant and this step.
    stepFrames(1);
    EXPECT_EQ(p.currentHealth, a_->health) << "the definition was there before it started";

    tecla(engine::KeyCode::E);
    EXPECT_FALSE(pot.panelOpen) << "a planted pot does not open";

    // The pot is free as soon as the plant dies, with no frame in between, so it does not wait for
    // the body, which stays a while longer.
    p.TakeDamage(1000);
    EXPECT_FALSE(pot.currentPlant);
    EXPECT_TRUE(pot.interactionPrompt->activeSelf());
    tecla(engine::KeyCode::E);
    EXPECT_TRUE(pot.panelOpen);
}

}  // namespace
