#pragma once
// The room-code prototype's own scenes on an in-process room server: the panel scene loaded, its
// buttons pressed as a player would, and other players as clients outside the engine.
#include <string>

#include "content/scenes/sala_por_codigo.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/preferences.h"
#include "engine/net/room_service.h"
#include "engine/net/room_view.h"
#include "engine/ui/graphic.h"
#include "netplay/OrlimarAI.h"
#include "netplay/Scr_GameManagerMP.h"
#include "support/engine_fixture.h"
#include "support/room_server_fixture.h"

namespace netplay_test {

class RoomCodeTest : public testing_support::EngineTest {
protected:
    RoomCodeTest() {
        content::RegistrarSalaPorCodigo(eng());
        eng().loadSceneNow(content::kEscenaPanelDeSala);
    }

    engine::RoomService& service() { return eng().service<engine::RoomService>(); }
    OrlimarAI& panel() { return *eng().findFirst<OrlimarAI>(true); }
    static void press(engine::Ref<engine::Button>& b) { b->onClick.raise(); }
    // Connect pressed, and the service's answer heard.
    void connected() {
        press(panel().btn_connectToMasterServer);
        ASSERT_TRUE(stepUntil([&] { return service().isConnected(); }, 20));
        stepFrames(1);
    }
    // The panel's join path: open the join panel, type the code, press join.
    void join(const std::string& code) {
        press(panel().btn_Join);
        panel().inpf_codeRoom->setText(code);
        press(panel().btn_joinRoom);
        stepFrames(3);
    }
    bool inGameScene() { return eng().activeSceneName() == content::kEscenaJuegoDeSala; }
    std::string label() {
        const auto* m = eng().findFirst<Scr_GameManagerMP>();
        return m && m->txt_CodeRoom ? m->txt_CodeRoom->text : "<no label>";
    }
    // The code the panel's next CreateRoom draws, without drawing it.
    int nextCode() {
        engine::RandomGenerator copy = eng().random();
        return copy.range(OrlimarAI::CodigoMinimo, OrlimarAI::CodigoTope);
    }

    testing_support::InProcessRoomServer rooms{eng()};
};

}  // namespace netplay_test
