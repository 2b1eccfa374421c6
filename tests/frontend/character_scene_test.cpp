// The character scene: sides and groups, the viewer's texts, icons and cues, locked variants refused with
// the fading notice, and the start that hands the choice over and loads the map once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/Scr_CharacterInventory.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "frontend/CharacterViewer.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/ViewerControler.h"
#include "frontend/audioControler.h"
#include "frontend/character_fixture.h"
#include "match/Scr_CharacterSelectionManager.h"

namespace {

using frontend_test::CharacterRef;

// Builds a whole character scene in code. escena() must run before a test uses cue(), visor or
// cues, and most tests step one frame after it so that the scene has started.
class CharacterSceneTest : public frontend_test::CharacterFixture {
protected:
    CharacterSceneTest() {
        pA = personaje(1, "Guisante", "Control de plagas", true);
        pB = personaje(2, "Girasol", "Soporte", true);
        z = personaje(3, "Zombi", "Sniper", true);
        // Shares its class with the first variant but belongs to no group, so it serves both the
        // refusal of locked variants and the failed group lookup. Its id, 4, is the one a test
        // unlocks later.
        bloqueado = personaje(4, "Guisante dorado", "Control de plagas", false);
    }

    ViewerControler& escena(bool conHolder = true) {
        if (conHolder) engine::GameObject::create("Holder").addComponent<Scr_CharacterSelectionManager>();
        // Created in order of dependency: the viewer needs the cues, and the scene controller
        // needs both.
        cues = &content::ConReferencias<audioControler>("Cues", [](audioControler& a) {
            for (int i = 0; i < 3; ++i) {
                engine::AudioSource& s =
                    content::Elemento("Cue" + std::to_string(i)).addComponent<engine::AudioSource>();
                s.playOnAwake = false;
                // Each clip has its own name, which is how cue() counts the plays of one slot.
                s.clip = engine::AudioClip::create("cue" + std::to_string(i), 0.1f);
                a.audioSources.emplace_back(&s);
            }
        });
        visor = &content::ConReferencias<CharacterViewer>("Visor", [this](CharacterViewer& v) {
            v.text = &content::Texto("Nombre");
            v.textDesc = &content::Texto("Descripcion");
            v.textClassName = &content::Texto("Clase");
            v.classSelected = &content::Elemento("Emblema").addComponent<engine::Image>();
            v.audioControler = cues;
            for (int i = 0; i < 3; ++i) {
                v.habilitiesBox.emplace_back(&content::Elemento("Caja").addComponent<engine::Image>());
                v.peaHabilities.push_back(engine::UiAssets::addSprite("guisante" + std::to_string(i), 1, 1));
                v.cactusHabilities.push_back(engine::UiAssets::addSprite("cactus" + std::to_string(i), 1, 1));
            }
            // One sprite short of the boxes.
            for (int i = 0; i < 2; ++i)
                v.sunFlowerHabilities.push_back(
                    engine::UiAssets::addSprite("girasol" + std::to_string(i), 1, 1));
        });
        return content::ConReferencias<ViewerControler>("Escena", [&](ViewerControler& c) {
            c.CharacterSelector = {&content::Elemento("SelectorPlantas"),
                                   &content::Elemento("SelectorZombis")};
            // The order matters: panel(c, i) and the tests use 0 for the first plant, 1 for the
            // second and 2 for the zombie.
            c.grupos = {{pA, &content::Elemento("PanelA"), {}},
                        {pB, &content::Elemento("PanelB"), {}},
                        {z, &content::Elemento("PanelZ"), {}}};
            // The default groups name a base variant but carry no panel, so the panels the tests
            // check are those in the list above.
            c.grupoPlantaDefault = {pA, nullptr, {}};
            c.grupoZombieDefault = {z, nullptr, {}};
            c.characterViewerScript = visor;
            c.audioControler = cues;
            c.lockedFeedbackText = &content::Texto("Bloqueado");
            // Starts hidden, so finding it active later proves that a refusal showed it.
            c.lockedFeedbackText->gameObject().setActive(false);
            c.audioSource = &c.gameObject().addComponent<engine::AudioSource>();
            c.audioSource->playOnAwake = false;
        });
    }
    // A running total since the scene was built, not the plays since the last check.
    int cue(int i) {
        return eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::Play,
                                                               "cue" + std::to_string(i));
    }
    bool panel(const ViewerControler& c, int i) {
        return c.grupos[static_cast<std::size_t>(i)].panelVariantes->activeSelf();
    }

    CharacterRef pA, pB, z, bloqueado;
    // Both pointers are null until escena() sets them, and they refer to components owned by their
    // scene objects.
    audioControler* cues = nullptr;
    CharacterViewer* visor = nullptr;
};

TEST_F(CharacterSceneTest, TheSceneOpensOnThePlantSideAndTheSameSideTwiceOnlyLogs) {
    ViewerControler& c = escena();
    stepFrames(1);
    // Side 1 is the plants, at index 0 of the selectors, and side 2 the zombies, at index 1.
    EXPECT_EQ(c.vandoActual, 1);
    EXPECT_TRUE(c.CharacterSelector[0]->activeSelf());
    EXPECT_FALSE(c.CharacterSelector[1]->activeSelf());
    EXPECT_TRUE(panel(c, 0));
    EXPECT_EQ(visor->text->text, "Guisante");
    EXPECT_EQ(visor->transform().childCount(), 1);
    EXPECT_EQ(cue(2), 1);
    EXPECT_EQ(cue(1), 1);
    EXPECT_EQ(cue(0), 0) << "the first change after the viewer started plays no cue";

    c.ElegirVando(2);
    EXPECT_EQ(c.vandoActual, 2);
    EXPECT_FALSE(c.isPlant);
    EXPECT_FALSE(c.CharacterSelector[0]->activeSelf());
    EXPECT_TRUE(c.CharacterSelector[1]->activeSelf());
    EXPECT_FALSE(panel(c, 0));
    EXPECT_TRUE(panel(c, 2));
    EXPECT_EQ(visor->text->text, "Zombi");
    EXPECT_EQ(visor->textClassName->text, "Sniper");
    EXPECT_EQ(cue(0), 1);
    // The old model's removal only has to show after a frame, so the children are counted once one
    // has passed.
    stepFrames(1);
    EXPECT_EQ(visor->transform().childCount(), 1) << "the previous model is gone";

    log().clear();
    c.ElegirVando(2);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Ya estas en ese bando"));
    // One play came with the opening, so the two calls for side 2 added one between them.
    EXPECT_EQ(cue(1), 2);
    EXPECT_EQ(c.personajeSeleccionado, nullptr) << "showing a group chooses nothing";
}

TEST_F(CharacterSceneTest, AGroupShowsItsPanelAndBaseButStartingWithoutAPressedVariantStays) {
    ViewerControler& c = escena();
    stepFrames(1);
    c.SeleccionarGrupo(pB);
    EXPECT_FALSE(panel(c, 0));
    EXPECT_TRUE(panel(c, 1));
    EXPECT_EQ(visor->text->text, "Girasol");
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Seleccionado: Girasol"));
    // Groups are found by their base variant. This one heads no group, so the call warns and the
    // panel already showing stays.
    c.SeleccionarGrupo(bloqueado);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[ViewerControler] No se encontró un grupo para: Guisante dorado"));
    EXPECT_TRUE(panel(c, 1));

    // Showing a group has put a character in the viewer but has not selected one, so the start
    // must refuse and no scene may load.
    c.EmpezarPartida();
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning,
                       "[ViewerControler] Intento de empezar partida sin un personaje seleccionado."));
    EXPECT_EQ(escenaTrasElFrame(), "");
}

TEST_F(CharacterSceneTest, TheAbilityIconsFollowTheClassAndShortOrUnknownListsLeaveBoxesAlone) {
    escena();
    stepFrames(1);
    const auto sprites = [&] {
        std::string s;
        // Lists the boxes in order, with "-" for an empty one, so one comparison covers all of
        // them.
        for (const auto& caja : visor->habilitiesBox) s += (caja->sprite ? caja->sprite->name : "-") + " ";
        return s;
    };
    EXPECT_EQ(sprites(), "guisante0 guisante1 guisante2 ");
    visor->ChangeCharacter(pB);
    // This class has two sprites for three boxes, so the third keeps the icon of the class shown
    // before.
    EXPECT_EQ(sprites(), "girasol0 girasol1 guisante2 ");
    visor->ChangeCharacter(personaje(9, "Raro", "Tanque", true));
    // No icon list matches this class, so the boxes stay as they were while the texts still
    // change.
    EXPECT_EQ(sprites(), "girasol0 girasol1 guisante2 ");
    EXPECT_EQ(visor->textClassName->text, "Tanque");
    // The last argument leaves out the display model. The whole change is dropped, so the previous
    // name stays.
    visor->ChangeCharacter(personaje(10, "Sin modelo", "Sniper", true, false));
    EXPECT_EQ(visor->text->text, "Raro") << "a variant without a display model is not shown";
}

TEST_F(CharacterSceneTest, ALockedVariantIsRefusedWithANoticeThatRestartsOnASecondPress) {
    ViewerControler& c = escena();
    stepFrames(1);
    // A valid choice comes first, so the refusal can be seen to leave it in place.
    c.SeleccionarPersonaje(pA);
    c.SeleccionarPersonaje(bloqueado);
    EXPECT_EQ(c.personajeSeleccionado, pA);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning,
                       "[ViewerControler] Intento de seleccionar variante bloqueada: Guisante dorado"));
    engine::Text& aviso = *c.lockedFeedbackText;
    EXPECT_TRUE(aviso.gameObject().activeSelf());
    // Still inside the 0.25 s fade-in, with the alpha well on its way up.
    stepSeconds(0.2);
    const float alfaAntes = aviso.color.a;
    EXPECT_GT(alfaAntes, 0.6f);
    // Previewing a locked variant shows the same notice as selecting it, and must restart the fade
    // instead of letting the first one run on.
    c.PreviewPersonaje(bloqueado);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning,
                       "[ViewerControler] Intento de previsualizar variante bloqueada: Guisante dorado"));
    // One frame is about 0.017 s of a 0.25 s fade, so a restarted notice is at roughly 0.07, while
    // one that had kept going would be above 0.6.
    stepFrames(1);
    EXPECT_LT(aviso.color.a, 0.2f) << "the fade-in starts again";
    // 0.25 s in, 1.2 s shown, 0.25 s out.
    stepSeconds(1.6);
    // About 1.62 s after the restart the notice is in its fade-out, which ends at 0.25 + 1.2 +
    // 0.25 = 1.7 s. The next 0.2 s go past that.
    EXPECT_TRUE(aviso.gameObject().activeSelf());
    stepSeconds(0.2);
    EXPECT_FALSE(aviso.gameObject().activeSelf());
    EXPECT_EQ(aviso.color.a, 0);
    EXPECT_EQ(visor->text->text, "Guisante");

    // The variant's own default stays locked; the unlock is recorded by id in the inventory, and
    // the next selection has to consult it.
    Scr_CharacterInventory::Unlock(4);
    c.SeleccionarPersonaje(bloqueado);
    EXPECT_EQ(c.personajeSeleccionado, bloqueado);
    EXPECT_EQ(visor->text->text, "Guisante dorado");
}

TEST_F(CharacterSceneTest, StartHandsTheChoiceOverAndLoadsTheMapAfterTheSoundIgnoringLaterPresses) {
    ViewerControler& c = escena();
    c.selectSound = engine::AudioClip::create("elegir", 0.5f);
    Scr_MapSelectorManager::MapaSeleccionado("Scn_Mapa2");
    stepFrames(1);
    c.SeleccionarPersonaje(pB);
    c.EmpezarPartida();
    // The holder has the choice as soon as the start is pressed, before the sound ends or the map
    // loads.
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter(), pB);
    EXPECT_TRUE(c.CargaPendiente());
    // With the load pending, a new selection, a change of side and a second start must all do
    // nothing. The single play of the sound below shows that the second start was ignored too.
    c.SeleccionarPersonaje(pA);
    c.ElegirVando(2);
    c.EmpezarPartida();
    EXPECT_EQ(c.personajeSeleccionado, pB);
    EXPECT_EQ(c.vandoActual, 1);
    EXPECT_EQ(eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, "elegir"), 1);
    // The clip lasts 0.5 s: at 0.4 s nothing has loaded yet, and at 0.6 s the map has.
    stepSeconds(0.4);
    EXPECT_EQ(eng().activeSceneName(), "");
    stepSeconds(0.2);
    EXPECT_EQ(eng().activeSceneName(), "Scn_Mapa2");
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter(), pB) << "the holder survives";
}

TEST_F(CharacterSceneTest, WithoutAMapOrAHolderTheStartWarnsAndStillLoadsTheDefault) {
    ViewerControler& c = escena(false);
    // Used only when no map has been chosen. The choice is made through a static call, so this
    // test relies on none being left over from another test.
    c.gameplaySceneName = "Scn_Huerto";
    stepFrames(1);
    c.SeleccionarPersonaje(pA);
    c.EmpezarPartida();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[ViewerControler] No hay un Scr_CharacterSelectionManager"));
    // No sound is set here, so the load follows without a wait. The missing holder only costs the
    // handover, not the start.
    EXPECT_EQ(escenaTrasElFrame(), "Scn_Huerto");
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning,
                       "[ViewerControler] No se encontró un mapa seleccionado "
                       "(Scr_MapSelectorManager.MapaSeleccionado vacío). Se usará el mapa por defecto "
                       "configurado en el Inspector: 'Scn_Huerto'."));
}

}  // namespace
