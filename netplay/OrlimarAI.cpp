/*
 * Sends requests to the room service and leaves their results to the callbacks: connecting swaps
 * the connect panel for the main one, and entering a room loads the game scene. A create refused
 * because the name exists goes back through crearConCodigoNuevo until the attempt count, which
 * CreateRoom resets, runs out.
 */
#include "netplay/OrlimarAI.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/io/preferences.h"
#include "engine/net/room_service.h"

namespace {
void mostrar(engine::Ref<engine::GameObject>& panel, bool visible) {
    // A reference that resolves to null is skipped, so the callers also work with a panel left
    // unassigned.
    if (engine::GameObject* p = panel.get()) p->setActive(visible);
}
}  // namespace

// The version goes out with the greeting, so it is set first: set after connecting it would not count.
void OrlimarAI::ConnectToMasterServer() {
    service().setGameVersion(VersionDelJuego);
    service().connectUsingSettings();
}

void OrlimarAI::CreateRoom() {
    // Reset here and not in crearConCodigoNuevo, which the retry calls too; a reset there would
    // remove the limit on attempts.
    intentosFallidos_ = 0;
    crearConCodigoNuevo();
}

void OrlimarAI::crearConCodigoNuevo() {
    // The upper bound is excluded, so codes run from 1000 to 99998.
    const std::string code = std::to_string(engine::Random::range(CodigoMinimo, CodigoTope));
    codeRoom = code;
    // Saved at each draw, before the service answers, so a retry overwrites the refused code.
    engine::Preferences::shared().setString("codeRoom", code);
    CreateRoomOrlimarAI(code);
}

void OrlimarAI::CreateRoomOrlimarAI(const std::string& cad) {
    engine::room::RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.maxPlayers = maxPlayers;
    service().createRoom(cad, options);
}

void OrlimarAI::JoinPanel() {
    mostrar(pnl_multiplayerMain, false);
    mostrar(pnl_connecToServer, false);
    mostrar(pnl_joinPanel, true);
}

void OrlimarAI::CloseWindows() {
    mostrar(pnl_connecToServer, false);
    mostrar(pnl_multiplayerMain, false);
    mostrar(pnl_joinPanel, false);
}

void OrlimarAI::JoinRoom() {
    const engine::InputField* field = inpf_codeRoom.get();
    // A missing field counts as an empty code, and no request is sent.
    const std::string code = field ? field->text() : std::string();
    if (code.empty()) {
        engine::Log::info(MensajeCodigoIncorrecto);
        return;
    }
    service().joinRoom(code);
}

void OrlimarAI::onConnectedToMaster() {
    mostrar(pnl_connecToServer, false);
    mostrar(pnl_multiplayerMain, true);
}

void OrlimarAI::onJoinedRoom() {
    service().setNickname(engine::Preferences::shared().getString("NamePlayer"));
    engine::Log::info("Sala creada o unida con exito");
    engine::SceneManager::loadScene(nameSceneLoaded);
}

// A drawn code can be taken: draw again a few times before giving up.
void OrlimarAI::onCreateRoomFailed(engine::room::Refusal reason, const std::string& room) {
    // Only a taken code advances the count; other refusals go straight to the warning. With the
    // limit at 5, the fifth taken code gives up, after one first draw and four retries.
    if (reason == engine::room::Refusal::Exists && ++intentosFallidos_ < IntentosDeCreacion) {
        crearConCodigoNuevo();
        return;
    }
    engine::Log::warning("No se pudo crear la sala " + room + " (" + engine::room::refusalName(reason) + ")");
}

// The join panel stays open, so the player can correct the code.
void OrlimarAI::onJoinRoomFailed(engine::room::Refusal, const std::string&) {
    engine::Log::info(MensajeCodigoIncorrecto);
}
