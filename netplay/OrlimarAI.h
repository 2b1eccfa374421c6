#pragma once
// The room-code prototype's panel: connects to the room service, creates a room named by a random
// numeric code or joins one by a typed code, and loads the game scene once in a room.
#include <string>

#include "engine/core/ref.h"
#include "engine/net/room_callbacks.h"
#include "engine/ui/selectable.h"

class OrlimarAI : public engine::RoomCallbacks {
public:
    HUERTO_COMPONENT(OrlimarAI)

    static constexpr const char* VersionDelJuego = "1.0";
    static constexpr int CodigoMinimo = 1000;  // drawn codes: [CodigoMinimo, CodigoTope)
    static constexpr int CodigoTope = 99999;
    static constexpr int IntentosDeCreacion = 5;  // codes tried when the drawn one is taken
    static constexpr const char* MensajeCodigoIncorrecto = "Codigo de sala incorrecto o no encontrada";

    engine::Ref<engine::GameObject> pnl_connecToServer;
    engine::Ref<engine::Button> btn_connectToMasterServer;
    engine::Ref<engine::GameObject> pnl_multiplayerMain;
    engine::Ref<engine::Button> btn_createRoom;
    engine::Ref<engine::Button> btn_Join;
    engine::Ref<engine::GameObject> pnl_joinPanel;
    engine::Ref<engine::InputField> inpf_codeRoom;
    engine::Ref<engine::Button> btn_joinRoom;
    std::string codeRoom;
    int maxPlayers = 2;
    std::string nameSceneLoaded;

    void ConnectToMasterServer();
    void CreateRoom();
    void CreateRoomOrlimarAI(const std::string& cad);
    void JoinPanel();
    void CloseWindows();
    void JoinRoom();

    void onConnectedToMaster() override;
    void onJoinedRoom() override;
    void onCreateRoomFailed(engine::room::Refusal reason, const std::string& room) override;
    void onJoinRoomFailed(engine::room::Refusal reason, const std::string& room) override;

private:
    void crearConCodigoNuevo();

    int intentosFallidos_ = 0;  // taken codes since the last CreateRoom
};
