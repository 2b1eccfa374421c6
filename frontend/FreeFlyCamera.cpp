/*
 * Turns mouse and keyboard state into a camera pose on each update. The rotation is kept as yaw
 * and pitch in degrees, seeded from the transform by start() and changed only while the right
 * button is held. Looking is handled before moving, so a turn already steers the same frame's
 * step.
 */
#include "frontend/FreeFlyCamera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

void FreeFlyCamera::start() {
    const glm::vec3 e = transform().eulerAngles();
    _yaw = e.y;
    // Angles come back in [0, 360): a camera tilted up must start at a negative pitch, not be clamped down.
    _pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
}

void FreeFlyCamera::update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::mousePresent()) {
        if (Input::getMouseButtonDown(1)) {
            _looking = true;
            engine::Cursor::setLockState(engine::CursorLockMode::Locked);
            engine::Cursor::setVisible(false);
        } else if (Input::getMouseButtonUp(1)) {
            _looking = false;
            engine::Cursor::setLockState(engine::CursorLockMode::None);
            engine::Cursor::setVisible(true);
        }
        if (_looking) {
            const glm::vec2 d = Input::mouseDelta();
            _yaw += d.x * mouseSensitivity * 0.1f;
            // A positive mouse y lowers the pitch, which tilts the view up: at sensitivity 2, a
            // delta of 10 takes pitch 0 to -2. The stop at 89 degrees keeps the view from going
            // vertical and flipping over.
            _pitch = std::clamp(_pitch - d.y * mouseSensitivity * 0.1f, -89.0f, 89.0f);
            transform().setEulerAngles({_pitch, _yaw, 0});
        }
    }
    if (!Input::keyboardPresent()) return;
    float speed = moveSpeed;
    if (Input::getKey(KeyCode::LeftShift)) speed *= fastMultiplier;
    const glm::vec3 forward = transform().forward();
    const glm::vec3 right = transform().right();
    // The world's up, not the camera's, so E and Z change height alone even when looking down.
    const glm::vec3 up(0, 1, 0);
    glm::vec3 dir(0.0f);
    if (Input::getKey(KeyCode::W) || Input::getKey(KeyCode::UpArrow)) dir += forward;
    if (Input::getKey(KeyCode::S) || Input::getKey(KeyCode::DownArrow)) dir -= forward;
    if (Input::getKey(KeyCode::A) || Input::getKey(KeyCode::LeftArrow)) dir -= right;
    if (Input::getKey(KeyCode::D) || Input::getKey(KeyCode::RightArrow)) dir += right;
    if (Input::getKey(KeyCode::E)) dir += up;
    if (Input::getKey(KeyCode::Z)) dir -= up;
    // The wheel joins the same direction, so Shift and the frame time scale it too.
    if (Input::mousePresent()) dir += forward * Input::mouseScrollDelta().y * 0.01f * scrollSpeed;
    // Not normalised: diagonals are faster, as the tool always was.
    transform().setPosition(transform().position() + dir * speed * engine::Time::deltaTime());
}
