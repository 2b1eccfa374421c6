/*
 * Shows a chosen character by replacing the viewer's children with a new model and filling the
 * texts and icons, and turns the viewer by dragging. The model is parented to the viewer, so
 * rotating the viewer's own transform carries it along. Mouse and touch share the same drag flag
 * and last x position, and both turn through Girar.
 */
#include "frontend/CharacterViewer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "frontend/audioControler.h"

void CharacterViewer::start() {
    isRotating = false;
    firstCharacter = true;
}

void CharacterViewer::ChangeCharacter(const engine::DefinitionRef<Scrb_CharacterSpawnData>& v) {
    if (!v || !v->soloVistaPrefab) return;
    engine::Transform& t = transform();
    // Removes every child, not just the previous model. Counting down keeps the remaining indices
    // valid even if a child leaves the list at once.
    for (int i = t.childCount() - 1; i >= 0; --i) engine::destroy(t.child(i).gameObject());
    engine::GameObject& modelo = engine::instantiate(*v->soloVistaPrefab, t.position(), t.rotation(), &t);
    // Multiplies the prefab's own scale: a prefab at 2 with a factor of 1.5 ends at 3.
    modelo.transform().setLocalScale(modelo.transform().localScale() * characterScale);

    if (engine::Text* x = text.get()) x->text = v->characterName;
    if (engine::Text* x = textDesc.get()) x->text = v->description;
    if (engine::Text* x = textClassName.get()) x->text = v->className;
    if (engine::Image* i = classSelected.get()) i->sprite = v->classIcon;
    // The flag is cleared after this check even when there is no audio controller, so only the
    // first change is silent.
    if (!firstCharacter)
        if (::audioControler* a = audioControler.get()) a->audioCall(0);
    firstCharacter = false;
    engine::Log::info("personaje cambiado a " + v->characterName);

    // The icon set is chosen by the exact class text, so editing that text in the data without
    // changing the constants leaves the old icons in place.
    const std::vector<engine::SpriteHandle>* iconos = v->className == kClaseGuisante  ? &peaHabilities
                                                      : v->className == kClaseGirasol ? &sunFlowerHabilities
                                                      : v->className == kClaseCactus  ? &cactusHabilities
                                                                                      : nullptr;
    if (!iconos) return;  // another class keeps the icons already shown
    // A sprite list shorter than the boxes leaves the extra boxes as they are.
    const std::size_t n = std::min(habilitiesBox.size(), iconos->size());
    for (std::size_t j = 0; j < n; ++j)
        if (engine::Image* caja = habilitiesBox[j].get()) caja->sprite = (*iconos)[j];
}

// Turns by the movement since the last call, then stores x so the same movement is not counted
// twice. Moving 10 pixels right at speed 20 with a 0.02 second frame turns -4 degrees.
void CharacterViewer::Girar(float x) {
    transform().rotate({0, -(x - startMousePosition) * speed * engine::Time::deltaTime(), 0});
    startMousePosition = x;
}

void CharacterViewer::update() {
    const float ratonX = engine::Input::mousePosition().x;
    if (engine::Input::getMouseButtonDown(0)) {
        isRotating = true;
        // Starting from the press position makes the first turn zero instead of a jump from where
        // the last drag ended.
        startMousePosition = ratonX;
    }
    if (engine::Input::getMouseButtonUp(0)) isRotating = false;
    if (isRotating && engine::Input::getMouseButton(0)) Girar(ratonX);

    // Without a finger down, the mouse handling above stands alone. With several, only the first
    // touch drives the drag.
    if (engine::Input::touchCount() < 1) return;
    const engine::Touch toque = engine::Input::getTouch(0);
    switch (toque.phase) {
        case engine::TouchPhase::Ended:
        // A canceled touch ends the drag just as a lifted finger does; otherwise the flag would
        // stay set.
        case engine::TouchPhase::Canceled:
            isRotating = false;
            break;
        case engine::TouchPhase::Began:
            startMousePosition = toque.position.x;
            isRotating = true;
            break;
        case engine::TouchPhase::Moved:
            if (isRotating) Girar(toque.position.x);
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}
