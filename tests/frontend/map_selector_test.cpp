// The map carousel: the stored selection picks the start entry, the arrows wrap around, and an entry
// without a scene name never becomes the selection.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/frontend_fixture.h"

namespace {

// Each test gets its manager from carrusel and steps one frame before reading the index, label or
// selection. The selection is read through static calls, so it belongs to no single manager.
class MapSelectorTest : public frontend_test::FrontendTest {
protected:
    Scr_MapSelectorManager& carrusel(std::vector<Scr_MapSelectorManager::MapEntry> mapas) {
        return content::ConReferencias<Scr_MapSelectorManager>("Mapas", [&](Scr_MapSelectorManager& m) {
            m.maps = std::move(mapas);
            m.lbl_mapName = &content::Texto("Nombre");
            m.img_mapPreview = &content::Elemento("Vista").addComponent<engine::Image>();
            m.btn_previousMap = &boton("Anterior");
            m.btn_nextMap = &boton("Siguiente");
        });
    }
    static std::vector<Scr_MapSelectorManager::MapEntry> tresMapas() {
        return {{"Scn_OpsMap", "Huerto", engine::UiAssets::addSprite("huerto", 4, 4)},
                {"Scn_Mapa2", "Cementerio", engine::UiAssets::addSprite("cementerio", 4, 4)},
                {"Scn_Huerto", "Invernadero", engine::UiAssets::addSprite("invernadero", 4, 4)}};
    }
};

// An unknown or empty stored name falls back to entry 0, and the stored selection is then
// overwritten with that entry's scene name, so it ends up matching what is shown.
TEST_F(MapSelectorTest, TheStoredSelectionPicksTheStartEntryAndTheShownMapBecomesTheSelection) {
    struct Caso {
        const char* guardado;
        int indice;
        const char* seleccion;
    };
    for (const Caso& c : {Caso{"Scn_Mapa2", 1, "Scn_Mapa2"}, Caso{"Scn_Desconocido", 0, "Scn_OpsMap"},
                          Caso{"", 0, "Scn_OpsMap"}}) {
        SCOPED_TRACE(c.guardado);
        // This has to come before the manager is built, because the start entry is chosen from it.
        // Setting it on each pass also replaces what the previous case left behind.
        Scr_MapSelectorManager::MapaSeleccionado(c.guardado);
        Scr_MapSelectorManager& m = carrusel(tresMapas());
        stepFrames(1);
        EXPECT_EQ(m.mapIndex, c.indice);
        EXPECT_EQ(Scr_MapSelectorManager::MapaSeleccionado(), c.seleccion);
        EXPECT_EQ(m.lbl_mapName->text, m.maps[static_cast<std::size_t>(c.indice)].displayName);
        EXPECT_EQ(m.img_mapPreview->sprite, m.maps[static_cast<std::size_t>(c.indice)].mapImage);
        // Removes this pass's manager so that the next case starts with just one.
        engine::destroy(m.gameObject());
    }
}

// Starts on entry 0, so one step back must land on entry 2, and one step forward from there must
// return to 0.
TEST_F(MapSelectorTest, TheArrowButtonsWrapAroundBothEnds) {
    Scr_MapSelectorManager& m = carrusel(tresMapas());
    stepFrames(1);
    m.btn_previousMap->click();
    EXPECT_EQ(m.mapIndex, 2);
    EXPECT_EQ(m.lbl_mapName->text, "Invernadero");
    EXPECT_EQ(Scr_MapSelectorManager::MapaSeleccionado(), "Scn_Huerto");
    m.btn_nextMap->click();
    EXPECT_EQ(m.mapIndex, 0);
    EXPECT_EQ(Scr_MapSelectorManager::MapaSeleccionado(), "Scn_OpsMap");
    // An index the scene set out of range still lands on an entry.
    m.mapIndex = -4;
    // One step from -4 gives -3, a whole multiple of the three entries, so wrapping ends on entry
    // 0.
    m.NextMap();
    EXPECT_EQ(m.mapIndex, 0);
}

// The second entry's scene name is two spaces, not an empty string, so a blank name must count as
// missing too. Its label still appears while the selection stays on the first entry.
TEST_F(MapSelectorTest, AnEntryWithoutASceneNameIsShownButKeepsThePreviousSelection) {
    Scr_MapSelectorManager& m = carrusel({{"Scn_OpsMap", "Huerto", nullptr}, {"  ", "Sin escena", nullptr}});
    stepFrames(1);
    m.NextMap();
    EXPECT_EQ(m.lbl_mapName->text, "Sin escena");
    EXPECT_EQ(Scr_MapSelectorManager::MapaSeleccionado(), "Scn_OpsMap");
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[Scr_MapSelectorManager] El mapa 'Sin escena' no tiene Scene Name asignado "
                               "en el Inspector."));
}

// With no entries there is no count to wrap by, so both arrows must leave the index at 0.
TEST_F(MapSelectorTest, WithoutMapsItWarnsAndLeavesTheSelectionEmpty) {
    Scr_MapSelectorManager& m = carrusel({});
    stepFrames(1);
    m.NextMap();
    m.PreviousMap();
    EXPECT_EQ(m.mapIndex, 0);
    EXPECT_FALSE(Scr_MapSelectorManager::HayMapaSeleccionado());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[Scr_MapSelectorManager] No hay mapas configurados en el Inspector."));
}

}  // namespace
