#pragma once
// The character scene's display: the chosen variant's model with its name, description, class and
// ability icons, turned about its own up axis by a mouse or touch drag.
#include <vector>

#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/definition_assets.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class audioControler;

class CharacterViewer : public engine::Component {
public:
    HUERTO_COMPONENT(CharacterViewer)

    static constexpr const char* kClaseGuisante = "Control de plagas";
    static constexpr const char* kClaseGirasol = "Soporte";
    static constexpr const char* kClaseCactus = "Sniper";

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> textDesc;
    engine::Ref<engine::Text> textClassName;
    float speed = 0;  // degrees per pixel of drag per second of frame time
    bool isRotating = false;
    float startMousePosition = 0;  // screen x where the drag last stood
    engine::Ref<::audioControler> audioControler;
    // False until the viewer starts: the first change after that plays no cue.
    bool firstCharacter = false;
    engine::Ref<engine::Image> classSelected;
    std::vector<engine::Ref<engine::Image>> habilitiesBox;
    std::vector<engine::SpriteHandle> peaHabilities;
    std::vector<engine::SpriteHandle> sunFlowerHabilities;
    std::vector<engine::SpriteHandle> cactusHabilities;
    float characterScale = 1.5f;

    void start() override;
    void update() override;

    // Nothing for no variant or one without a display model.
    void ChangeCharacter(const engine::DefinitionRef<Scrb_CharacterSpawnData>& v);

private:
    void Girar(float x);
};
