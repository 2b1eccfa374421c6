/*
 * Pairs buttons with characters by position, once, in start(), and turns a press into one scene
 * load. SelectCharacter() checks the lock again, hands the choice to EntregaDeSeleccion and loads
 * the scene at once or after the wait it returns. cargaPendiente_ is raised by the first accepted
 * press and not lowered here, so later presses are ignored.
 */
#include "frontend/Scr_CharacterSelectPanel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/EntregaDeSeleccion.h"

void Scr_CharacterSelectPanel::start() {
    const engine::Transform* fondo = selectionBackground.get();
    if (!fondo) return;
    const std::vector<engine::Button*> botones =
        fondo->gameObject().getComponentsInChildren<engine::Button>();
    // The handlers hold this reference instead of a bare pointer, so a press after the panel is
    // gone does nothing.
    const engine::Ref<Scr_CharacterSelectPanel> self(this);
    for (std::size_t j = 0; j < botones.size(); ++j) {
        engine::Button& b = *botones[j];
        // Buttons without a character are hidden: with five buttons and three characters, those at
        // 3 and 4 go.
        if (j >= availableCharacters.size()) {
            b.gameObject().setActive(false);
            continue;
        }
        const CharacterRef& v = availableCharacters[j];
        // An empty entry still uses up its position, and its button stays as the scene set it.
        if (!v) continue;
        const bool desbloqueado = EntregaDeSeleccion::Desbloqueado(v);
        if (engine::Image* i = b.getComponent<engine::Image>()) i->sprite = v->icon;
        if (engine::Text* t = b.getComponentInChildren<engine::Text>())
            t->text = desbloqueado ? v->characterName : kNombreBloqueado;
        b.interactable = desbloqueado;
        // Cleared first, so that a press runs only the handler added here.
        b.onClick.clear();
        b.onClick.add([self, v] {
            if (Scr_CharacterSelectPanel* p = self.get()) p->SelectCharacter(v);
        });
    }
}

void Scr_CharacterSelectPanel::SelectCharacter(const CharacterRef& v) {
    if (cargaPendiente_ || !v || !v->prefab) return;
    if (!EntregaDeSeleccion::Desbloqueado(v)) {
        engine::Log::warning("[CharacterSelectPanel] Intento de seleccionar variante bloqueada: " +
                             v->characterName);
        return;
    }
    cargaPendiente_ = true;
    const float espera =
        EntregaDeSeleccion::Confirmar(v, "[CharacterSelectPanel]", audioSource.get(), selectSound,
                                      selectSoundVolume, waitForSoundBeforeLoad);
    // A negative wait means load now; zero or more goes through the routine.
    if (espera >= 0)
        startRoutine(LoadSceneAfterDelay(espera));
    else
        engine::SceneManager::loadScene(gameplaySceneName);
}

engine::Routine Scr_CharacterSelectPanel::LoadSceneAfterDelay(float seconds) {
    co_await engine::wait::seconds(seconds);
    engine::SceneManager::loadScene(gameplaySceneName);
}
