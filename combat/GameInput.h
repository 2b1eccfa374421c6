#pragma once
// The one place player input is read from. Touch mode (the default) takes move, look, fire and aim from
// the on-screen controls and honours both physical keys and on-screen buttons; keyboard-and-mouse mode
// reads the named axes, the mouse buttons and the physical keys only.
#include <glm/vec2.hpp>
#include <map>
#include <set>

#include "engine/input/key_code.h"

class GameInput {
public:
    using KeyCode = engine::KeyCode;

    GameInput() = delete;

    static bool IsMobile();
    static glm::vec2 MoveInput();
    static float LookX();
    static float LookY();
    static bool FireHeld();
    // Edges hold only for queries made in the frame they were recorded in.
    static bool FireDown();
    static bool FireUp();
    static bool AimHeld();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Written by the touch controls in either mode; only touch mode reads them.
    static void SetMobileOverride(bool isMobile);
    static void ClearMobileOverride();
    static void SetMove(float x, float y);
    static void SetLook(float dx, float dy);
    static void SetFireHeld(bool held);
    static void SetAimHeld(bool held);
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);

    static bool overrideActive;
    static bool overrideMobile;
    static glm::vec2 mobileMove;
    static float mobileLookX;
    static float mobileLookY;
    static bool mobileFireHeld;
    static int mobileFireDownFrame;
    static int mobileFireUpFrame;
    static bool mobileAimHeld;
    static std::set<KeyCode> mobileKeysHeld;
    static std::map<KeyCode, int> mobileKeyDownFrame;
    static std::map<KeyCode, int> mobileKeyUpFrame;

private:
    static const bool resetRegistered_;
};
