#pragma once
// The map carousel of the Ops panel: shows one map at a time and publishes the chosen map's scene name,
// which the lobby and the character scene load when the match starts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/static_reset.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class Scr_MapSelectorManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_MapSelectorManager)

    struct MapEntry {
        std::string sceneName;
        std::string displayName;
        engine::SpriteHandle mapImage;
    };

    std::vector<MapEntry> maps;
    engine::Ref<engine::Text> lbl_mapName;
    engine::Ref<engine::Image> img_mapPreview;
    engine::Ref<engine::Button> btn_previousMap;
    engine::Ref<engine::Button> btn_nextMap;
    int mapIndex = 0;

    // Empty until a carousel starts; never saved, so each run of the program chooses again.
    static const std::string& MapaSeleccionado() { return mapaSeleccionado_; }
    static void MapaSeleccionado(std::string_view sceneName) { mapaSeleccionado_ = sceneName; }
    // A selection that is not empty and not only white space.
    static bool HayMapaSeleccionado() { return !EnBlanco(mapaSeleccionado_); }
    static bool EnBlanco(std::string_view s);

    void awake() override;
    void start() override;
    void onDestroy() override;

    void NextMap();
    void PreviousMap();
    void RefreshMapUI();
    void CommitSelection();

private:
    void Avanzar(int paso);

    engine::Subscription subPrevious_;
    engine::Subscription subNext_;

    static inline std::string mapaSeleccionado_;
    static inline const bool resetRegistered_ = engine::StaticReset::add([] { mapaSeleccionado_.clear(); });
};
