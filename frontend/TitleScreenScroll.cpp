/*
 * Plays the title screen's one-time transition. Start prepares it: it puts a copy of the sky in
 * place, subscribes to the button and lifts the signs out of position. The first click then
 * launches parallel routines that slide the layers, drop the signs, turn the sky and finally hide
 * the listed objects. They share DURATION, except the drops, which end when they have settled.
 * Continuous sky rotation in update takes over only after the timed turn has finished.
 */
#include "frontend/TitleScreenScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/render_settings.h"
#include "engine/tween/ease.h"

namespace {
// The ease-out cubic shared by the slide and the sky turn.
float easeOutCubic(float elapsed, float duration) {
    // The last frame can push elapsed past the duration, so callers write the exact target once
    // their loop ends.
    return engine::evaluateEase(engine::Ease::OutCubic, elapsed / duration);
}
}  // namespace

void TitleScreenScroll::start() {
    if (rotarSkybox) {
        skyboxOriginal = engine::RenderSettings::skybox();
        if (skyboxOriginal) {
            skyboxInstancia =
                std::make_shared<engine::Material>(*skyboxOriginal, skyboxOriginal->name + " (Instance)");
            skyboxInstancia->setFloat("_Rotation", skyboxRotacionInicial);
            engine::RenderSettings::setSkybox(skyboxInstancia);
            engine::DynamicGI::updateEnvironment();
        } else {
            engine::Log::warning(
                "[TitleScreenScroll] rotarSkybox está activo pero la escena no tiene material de skybox");
        }
    }
    if (engine::Button* b = triggerButton.get()) {
        // The handler holds a weak reference and checks it, so a click arriving after this
        // component is gone does nothing.
        engine::Ref<TitleScreenScroll> self(this);
        clickSubscription_ = b->onClick.add([self] {
            if (TitleScreenScroll* t = self.get()) t->OnButtonClicked();
        });
    } else {
        engine::Log::warning("no sw asigno el trigger button");
    }
    for (auto& sign : objetosQueCaen) {
        engine::RectTransform* r = sign.get();
        if (!r) continue;
        r->gameObject().setActive(true);
        // Raises each sign by the same offset that CaerCartel later subtracts, so a sign lands
        // where it was laid out. Changing caidaOffsetArriba between the two would shift the
        // landing point.
        r->setAnchoredPosition(r->anchoredPosition() + glm::vec2(0, caidaOffsetArriba));
    }
}

void TitleScreenScroll::OnButtonClicked() {
    if (!hasScrolled) StartScroll();
}

void TitleScreenScroll::StartScroll() {
    // Set before anything starts, so a second click cannot launch a second set of routines on the
    // same objects.
    hasScrolled = true;
    if (engine::Button* b = triggerButton.get()) b->interactable = false;
    if (engine::GameObject* l = mainMenuLapida.get()) l->setActive(true);
    for (auto& layer : layers) {
        engine::RectTransform* r = layer.obj.get();
        if (!r) continue;
        // Must come before MoveLayer starts, because the routine receives its own copy of the
        // layer, target included.
        if (layer.snapRightEdge) layer.targetX = CalculateRightEdgeX(*r);
        startRoutine(MoveLayer(layer));
    }
    bool first = true;
    for (auto& sign : objetosQueCaen) {
        if (!sign) continue;
        // Only the first sign still present is told to play the sound, so several signs falling
        // together make one impact.
        startRoutine(CaerCartel(sign, first));
        first = false;
    }
    if (rotarSkybox && skyboxInstancia) startRoutine(RotarSkyboxCoroutine());
    startRoutine(FinalizarDespuesDe(DURATION));
}

float TitleScreenScroll::CalculateRightEdgeX(engine::RectTransform& obj) const {
    const engine::RectTransform* parent = obj.parentRect();
    if (!parent) {
        engine::Log::warning("[TitleScreenScroll] El padre de '" + obj.gameObject().name +
                             "' no tiene RectTransform; no se puede calcular el ancho de pantalla");
        return obj.anchoredPosition().x;
    }
    // Gives the x that puts the right edge on the parent's right edge, for an object anchored to
    // the parent's left. With a parent 1920 wide and a layer 3000 wide at scale 1 and pivot 0.5,
    // the result is 1920 - 1500 = 420.
    return parent->rect().width - obj.rect().width * obj.localScale().x * (1.0f - obj.pivot().x);
}

engine::Routine TitleScreenScroll::MoveLayer(ParallaxLayer layer) {
    engine::RectTransform* r = layer.obj.get();
    if (!r) co_return;
    const glm::vec2 from = r->anchoredPosition();
    const glm::vec2 to(layer.targetX, from.y);
    float elapsed = 0;
    while (elapsed < DURATION) {
        elapsed += engine::Time::deltaTime();
        // Looked up again after every wait, since the object may have been destroyed between
        // frames.
        if (!(r = layer.obj.get())) co_return;
        r->setAnchoredPosition(from + (to - from) * easeOutCubic(elapsed, DURATION));
        co_await engine::wait::nextFrame();
    }
    if ((r = layer.obj.get())) r->setAnchoredPosition(to);
}

engine::Routine TitleScreenScroll::CaerCartel(engine::Ref<engine::RectTransform> sign, bool sound) {
    engine::RectTransform* r = sign.get();
    if (!r) co_return;
    const glm::vec2 from = r->anchoredPosition();
    const glm::vec2 to = from - glm::vec2(0, caidaOffsetArriba);
    if (sound && sonidoCaida) {
        if (auto* source = r->getComponent<engine::AudioSource>())
            source->playOneShot(sonidoCaida, volumenCaida);
    }
    float t = 0;
    for (;;) {
        t += engine::Time::deltaTime() * caidaVelocidad;
        // The fall closes in on the target exponentially while a fading sine adds the bounce on
        // top. It never quite arrives, so past 0.999 the sign is snapped into place; that happens
        // at t of about 3.45, or 3.45 / caidaVelocidad seconds.
        const float settled = 1.0f - std::exp(-2.0f * t);
        const float bounce =
            std::exp(-1.5f * t) * caidaReboteFuerza * std::sin(t * caidaReboteVelocidad) * caidaOffsetArriba;
        if (!(r = sign.get())) co_return;
        r->setAnchoredPosition(from + (to - from) * std::clamp(settled, 0.0f, 1.0f) + glm::vec2(0, bounce));
        if (settled > 0.999f) {
            r->setAnchoredPosition(to);
            co_return;
        }
        co_await engine::wait::nextFrame();
    }
}

engine::Routine TitleScreenScroll::RotarSkyboxCoroutine() {
    float elapsed = 0;
    while (elapsed < DURATION) {
        elapsed += engine::Time::deltaTime();
        if (skyboxInstancia)
            skyboxInstancia->setFloat("_Rotation",
                                      skyboxRotacionInicial + (skyboxRotacionFinal - skyboxRotacionInicial) *
                                                                  easeOutCubic(elapsed, DURATION));
        co_await engine::wait::nextFrame();
    }
    if (skyboxInstancia) skyboxInstancia->setFloat("_Rotation", skyboxRotacionFinal);
    // Raised only now, so update and this routine don't both write the angle.
    if (rotacionContinua) enRotacionContinua = true;
}

void TitleScreenScroll::update() {
    if (!enRotacionContinua || !skyboxInstancia) return;
    float angle =
        skyboxInstancia->getFloat("_Rotation") + velocidadRotacionContinua * engine::Time::deltaTime();
    // Keeps the angle from growing without end: 360.5 becomes 0.5.
    if (angle >= 360.0f) angle -= 360.0f;
    skyboxInstancia->setFloat("_Rotation", angle);
}

engine::Routine TitleScreenScroll::FinalizarDespuesDe(float seconds) {
    co_await engine::wait::seconds(seconds);
    for (auto& o : objetosAPagarAlFinal)
        if (engine::GameObject* g = o.get()) g->setActive(false);
}

void TitleScreenScroll::onDestroy() {
    if (engine::Button* b = triggerButton.get()) b->onClick.remove(clickSubscription_);
    // skyboxOriginal is set only when start found a sky to replace, so a scene without one is left
    // alone.
    if (rotarSkybox && restaurarSkyboxOriginalAlSalir && skyboxOriginal) {
        enRotacionContinua = false;
        engine::RenderSettings::setSkybox(skyboxOriginal);
    }
    skyboxInstancia.reset();
}
