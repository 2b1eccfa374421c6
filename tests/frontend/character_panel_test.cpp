// The plain character panel: one button per character, locked ones as "???", extra buttons hidden, and a
// press that chooses and loads its own scene once.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_CharacterSelectPanel.h"
#include "frontend/character_fixture.h"
#include "match/Scr_CharacterSelectionManager.h"

namespace {

// Builds a panel whose buttons start with a text and a listener of their own, so a test can tell
// what the panel changed from what it left alone.
class CharacterPanelTest : public frontend_test::CharacterFixture {
protected:
    // `botones` buttons under the background, each with a text child.
    Scr_CharacterSelectPanel& panel(int botones, std::vector<frontend_test::CharacterRef> personajes) {
        engine::GameObject::create("Holder").addComponent<Scr_CharacterSelectionManager>();
        return content::ConReferencias<Scr_CharacterSelectPanel>("Panel", [&](Scr_CharacterSelectPanel& p) {
            engine::GameObject& fondo = content::Elemento("Fondo");
            for (int i = 0; i < botones; ++i) {
                engine::Button& b = boton("Boton" + std::to_string(i), &fondo);
                b.gameObject().addComponent<engine::Image>();
                // This text marks a button the panel has not written to.
                content::Texto("Texto", &b.gameObject()).text = "escena";
                // Counts presses that reach the listener set up here. It must stay at zero once
                // the panel has put its own in place.
                b.onClick.add([this] { ++pulsacionesDeEscena; });
            }
            p.selectionBackground = &fondo.transform();
            p.availableCharacters = std::move(personajes);
        });
    }
    // Button i is child i of the background, since panel() creates them in that order. The index
    // must be below the number of buttons, and each child must have a Button.
    static engine::Button& botonN(Scr_CharacterSelectPanel& p, int i) {
        return *p.selectionBackground->child(i).gameObject().getComponent<engine::Button>();
    }
    static const std::string& textoN(Scr_CharacterSelectPanel& p, int i) {
        return botonN(p, i).gameObject().getComponentInChildren<engine::Text>()->text;
    }

    int pulsacionesDeEscena = 0;
};

TEST_F(CharacterPanelTest, ButtonsShowTheirCharactersLockedOnesAsUnknownAndExtraButtonsAreHidden) {
    const auto libre = personaje(1, "Guisante", "Control de plagas", true);
    const auto cerrado = personaje(2, "Cactus", "Sniper", false);
    // Five buttons meet three entries: 0 is unlocked, 1 is empty, 2 is locked, and 3 and 4 have no
    // entry at all. The empty entry keeps its place, so the locked character stays on button 2
    // instead of moving up to 1.
    Scr_CharacterSelectPanel& p = panel(5, {libre, nullptr, cerrado});
    stepFrames(1);
    EXPECT_EQ(textoN(p, 0), "Guisante");
    EXPECT_EQ(botonN(p, 0).gameObject().getComponent<engine::Image>()->sprite, libre->icon);
    EXPECT_TRUE(botonN(p, 0).interactable);
    EXPECT_EQ(textoN(p, 1), "escena") << "an empty entry leaves its button as the scene made it";
    EXPECT_EQ(textoN(p, 2), "???");
    EXPECT_FALSE(botonN(p, 2).interactable);
    // Locking hides the name but not the icon.
    EXPECT_EQ(botonN(p, 2).gameObject().getComponent<engine::Image>()->sprite, cerrado->icon);
    for (int i : {3, 4}) EXPECT_FALSE(botonN(p, i).gameObject().activeSelf()) << i;

    // The scene's own listeners were replaced by the selection.
    botonN(p, 0).click();
    EXPECT_EQ(pulsacionesDeEscena, 0);
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter(), libre);
    // This panel was given no sound, so the load does not have to wait as it does in the next
    // test.
    EXPECT_EQ(escenaTrasElFrame(), "Gameplay");
}

TEST_F(CharacterPanelTest, ALockedCharacterIsRefusedAndPressesAfterTheLoadIsPendingAreIgnored) {
    const auto libre = personaje(1, "Guisante", "Control de plagas", true);
    const auto otro = personaje(3, "Girasol", "Soporte", true);
    const auto cerrado = personaje(2, "Cactus", "Sniper", false);
    Scr_CharacterSelectPanel& p = panel(3, {libre, otro, cerrado});
    p.audioSource = &p.gameObject().addComponent<engine::AudioSource>();
    p.audioSource->playOnAwake = false;
    // The clip's 0.3 s sets how long the load waits, and the two 0.2 s steps at the end fall on
    // either side of it.
    p.selectSound = engine::AudioClip::create("elegir", 0.3f);
    stepFrames(1);
    // Called directly because a locked character's button is not interactable, so a click would
    // not exercise the method's own check.
    p.SelectCharacter(cerrado);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[CharacterSelectPanel] Intento de seleccionar variante bloqueada: Cactus"));
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter(), nullptr);

    p.SelectCharacter(libre);
    // The first choice already has a load pending, so this one must not replace the character
    // handed to the manager.
    p.SelectCharacter(otro);
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter(), libre);
    stepSeconds(0.2);
    EXPECT_EQ(eng().activeSceneName(), "");
    stepSeconds(0.2);
    EXPECT_EQ(eng().activeSceneName(), "Gameplay");
}

}  // namespace
