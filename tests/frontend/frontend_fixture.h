#pragma once
// The front-end screens' tests: screens built the way the scenes build them, and the scenes they may
// load registered as empty builders so that a load can be read back.
#include <functional>
#include <string>

#include "content/scenes/construccion_ui.h"
#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "support/engine_fixture.h"
#include "support/guion_de_frame.h"

namespace frontend_test {

class FrontendTest : public testing_support::EngineTest {
protected:
    FrontendTest() {
        for (const char* escena : {"Scn_OpsMap", "Scn_MainMenu", "Scn_Mapa2", "Gameplay", "Scn_Huerto"})
            eng().registerScene(escena, [] {});
    }

    // Ends the frame, so that a pending load happens; the scene then current ("" before any load).
    std::string escenaTrasElFrame() {
        stepFrames(1);
        return eng().activeSceneName();
    }

    // Runs `accion` inside the next frame's update, as a button press arrives, and steps that frame.
    void enElFrame(std::function<void()> accion) {
        if (!guion_)
            guion_ = &engine::GameObject::create("Guion").addComponent<testing_support::GuionDeFrame>();
        guion_->pendientes.push_back(std::move(accion));
        stepFrames(1);
    }

    static engine::Button& boton(const std::string& nombre, engine::GameObject* padre = nullptr) {
        return content::Elemento(nombre, padre).addComponent<engine::Button>();
    }

private:
    engine::Ref<testing_support::GuionDeFrame> guion_;
};

}  // namespace frontend_test
