/*
 * Answers input queries from stored touch values or from the engine's own input, with IsMobile()
 * choosing between them. The state is static, so the writers and readers share one copy and need
 * no instance. Held values stay until a setter changes them, while presses and releases are stored
 * as frame numbers and compared with the current frame, so no one has to clear them. A writer must
 * therefore run before its readers within a frame, or they miss the edge.
 */
#include "combat/GameInput.h"

#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

bool GameInput::overrideActive = false;
bool GameInput::overrideMobile = false;
glm::vec2 GameInput::mobileMove{0.0f};
float GameInput::mobileLookX = 0;
float GameInput::mobileLookY = 0;
bool GameInput::mobileFireHeld = false;
// -1 means no edge recorded yet.
int GameInput::mobileFireDownFrame = -1;
int GameInput::mobileFireUpFrame = -1;
bool GameInput::mobileAimHeld = false;
std::set<engine::KeyCode> GameInput::mobileKeysHeld;
std::map<engine::KeyCode, int> GameInput::mobileKeyDownFrame;
std::map<engine::KeyCode, int> GameInput::mobileKeyUpFrame;

// Registered during static initialisation. The callback repeats the initial values above, so a new
// static needs a line here too.
const bool GameInput::resetRegistered_ = engine::StaticReset::add([] {
    overrideActive = false;
    overrideMobile = false;
    mobileMove = glm::vec2(0.0f);
    mobileLookX = 0;
    mobileLookY = 0;
    mobileFireHeld = false;
    mobileFireDownFrame = -1;
    mobileFireUpFrame = -1;
    mobileAimHeld = false;
    mobileKeysHeld.clear();
    mobileKeyDownFrame.clear();
    mobileKeyUpFrame.clear();
});

namespace {
int currentFrame() { return static_cast<int>(engine::Time::frameCount()); }

bool recordedThisFrame(const std::map<engine::KeyCode, int>& frames, engine::KeyCode key) {
    auto it = frames.find(key);
    return it != frames.end() && it->second == currentFrame();
}
}  // namespace

bool GameInput::IsMobile() { return overrideActive ? overrideMobile : true; }

glm::vec2 GameInput::MoveInput() {
    if (IsMobile()) return mobileMove;
    return {engine::Input::getAxis("Horizontal"), engine::Input::getAxis("Vertical")};
}

float GameInput::LookX() { return IsMobile() ? mobileLookX : engine::Input::getAxis("Mouse X"); }

float GameInput::LookY() { return IsMobile() ? mobileLookY : engine::Input::getAxis("Mouse Y"); }

bool GameInput::FireHeld() { return IsMobile() ? mobileFireHeld : engine::Input::getMouseButton(0); }

bool GameInput::FireDown() {
    return IsMobile() ? mobileFireDownFrame == currentFrame() : engine::Input::getMouseButtonDown(0);
}

bool GameInput::FireUp() {
    return IsMobile() ? mobileFireUpFrame == currentFrame() : engine::Input::getMouseButtonUp(0);
}

bool GameInput::AimHeld() { return IsMobile() ? mobileAimHeld : engine::Input::getMouseButton(1); }

bool GameInput::GetKey(KeyCode key) {
    if (engine::Input::getKey(key)) return true;
    return IsMobile() && mobileKeysHeld.count(key) > 0;
}

bool GameInput::GetKeyDown(KeyCode key) {
    if (engine::Input::getKeyDown(key)) return true;
    return IsMobile() && recordedThisFrame(mobileKeyDownFrame, key);
}

bool GameInput::GetKeyUp(KeyCode key) {
    if (engine::Input::getKeyUp(key)) return true;
    return IsMobile() && recordedThisFrame(mobileKeyUpFrame, key);
}

void GameInput::SetMobileOverride(bool isMobile) {
    overrideActive = true;
    overrideMobile = isMobile;
}

// overrideMobile may keep its old value, as it is read only while overrideActive is set; touch
// mode returns.
void GameInput::ClearMobileOverride() { overrideActive = false; }

void GameInput::SetMove(float x, float y) { mobileMove = {x, y}; }

void GameInput::SetLook(float dx, float dy) {
    mobileLookX = dx;
    mobileLookY = dy;
}

// Only a change of state stamps a frame, so callers may repeat the same value: true in frames 10
// and 11, then false in 12, gives down = 10 and up = 12.
void GameInput::SetFireHeld(bool held) {
    if (held && !mobileFireHeld) mobileFireDownFrame = currentFrame();
    if (!held && mobileFireHeld) mobileFireUpFrame = currentFrame();
    mobileFireHeld = held;
}

void GameInput::SetAimHeld(bool held) { mobileAimHeld = held; }

// Unlike fire, a repeated press stamps a new down edge even if the key is already held.
void GameInput::PressKey(KeyCode key) {
    mobileKeysHeld.insert(key);
    mobileKeyDownFrame[key] = currentFrame();
}

// Stamps an up edge even for a key that was not held. Pressed and released within one frame, a key
// reports both edges but not held.
void GameInput::ReleaseKey(KeyCode key) {
    mobileKeysHeld.erase(key);
    mobileKeyUpFrame[key] = currentFrame();
}
