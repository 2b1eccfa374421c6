/*
 * Places two UI images over a fixed world point once per frame and runs their lifetime.
 * Inicializar must come first: it builds the images under the given canvas and, unless the marker
 * is persistent, starts the life routine. That routine only lowers alphaVida; lateUpdate
 * multiplies it by the proximity factor and writes the result into the images, so no other code
 * should set their transparency. Reubicar cancels the countdown and makes the marker persistent,
 * while FadeYDestruir starts a new one. Every way out ends in destruirImagenes.
 */
#include "combat/Scr_SpawnIndicator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/math_util.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

// lateUpdate can ask for the same state frame after frame, so setActive is called only on a real
// change.
void setActiveIfChanged(engine::GameObject& o, bool active) {
    if (o.activeSelf() != active) o.setActive(active);
}

}  // namespace

void Scr_SpawnIndicator::Inicializar(engine::SpriteHandle icono, engine::RectTransform* canvasDestino,
                                     engine::SpriteHandle iconoFlecha, bool modoPersistente, float altura,
                                     engine::Color color, float tiempoVis, float tiempoFade, float tamanoFijo,
                                     float distDesvanecer) {
    cam = engine::Camera::main();
    canvasIndicador = canvasDestino;
    tiempoVisible = tiempoVis;
    tiempoFadeOut = tiempoFade;
    tamanoIndicador = tamanoFijo;
    distanciaDesvanecer = distDesvanecer;
    persistente = modoPersistente;
    spriteFlecha = std::move(iconoFlecha);
    alturaGuardada = altura;
    // Kept for its scale factor alone, which lateUpdate uses to turn sizes in UI units into screen
    // pixels. Without a canvas the factor is taken as 1.
    canvasRaiz = canvasDestino ? canvasDestino->getComponentInParent<engine::Canvas>() : nullptr;
    anchorMundo = transform().position() + glm::vec3(0, 1, 0) * altura;

    engine::Image& icon = crearImagen("Icon", std::move(icono), color.withAlpha(1.0f), tamanoIndicador);
    imagen = icon;
    rtImagen = icon.rectTransform();
    if (spriteFlecha) {
        engine::Image& flecha = crearImagen("Flecha", spriteFlecha, engine::Color::white(), tamanoFlecha);
        imagenFlecha = flecha;
        rtFlecha = flecha.rectTransform();
        // The arrow starts hidden because it has no position yet; lateUpdate turns it on once the
        // point is off screen.
        flecha.gameObject().setActive(false);
    }
    if (!persistente) iniciarVida();
}

engine::Image& Scr_SpawnIndicator::crearImagen(const char* nombre, engine::SpriteHandle sprite,
                                               engine::Color color, float tamano) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    if (engine::RectTransform* canvas = canvasIndicador.get())
        o.transform().setParent(&canvas->transform(), false);
    engine::Image& img = o.addComponent<engine::Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    img.preserveAspect = true;
    img.raycastTarget = false;
    rt.setSizeDelta({tamano, tamano});
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    return img;
}

void Scr_SpawnIndicator::Reubicar(const glm::vec3& posicion, engine::SpriteHandle nuevoIcono,
                                  std::optional<engine::Color> nuevoColor, engine::SpriteHandle nuevaFlecha) {
    gameObject().setActive(true);
    // A fade already under way would otherwise still destroy an indicator its user means to keep.
    for (engine::RoutineHandle& h : rutinasVida_) stopRoutine(h);
    rutinasVida_.clear();
    anchorMundo = posicion + glm::vec3(0, 1, 0) * alturaGuardada;
    alphaVida = 1;
    persistente = true;
    if (nuevoIcono) CambiarSprite(std::move(nuevoIcono));
    if (nuevoColor) CambiarColor(*nuevoColor);
    if (nuevaFlecha) {
        spriteFlecha = nuevaFlecha;
        if (engine::Image* flecha = imagenFlecha.get()) flecha->sprite = std::move(nuevaFlecha);
    }
}

void Scr_SpawnIndicator::CambiarSprite(engine::SpriteHandle sprite) {
    if (engine::Image* img = imagen.get()) img->sprite = std::move(sprite);
}

void Scr_SpawnIndicator::CambiarColor(engine::Color color) {
    // The current alpha is carried over, so recolouring in the middle of a fade does not make the
    // icon flash back to opaque.
    if (engine::Image* img = imagen.get()) img->color = color.withAlpha(img->color.a);
}

void Scr_SpawnIndicator::SetVisibleInmediato(bool visible) {
    // Remembered because lateUpdate would otherwise reactivate the arrow in the next off-screen
    // frame. Showing again restores just the icon here; the arrow returns through lateUpdate if it
    // is needed.
    ocultoAMano_ = !visible;
    if (engine::Image* img = imagen.get()) img->gameObject().setActive(visible);
    if (!visible)
        if (engine::Image* flecha = imagenFlecha.get()) flecha->gameObject().setActive(false);
}

void Scr_SpawnIndicator::FadeYDestruir(float duracion) {
    persistente = false;
    tiempoVisible = 0;
    tiempoFadeOut = duracion;
    iniciarVida();
}

void Scr_SpawnIndicator::iniciarVida() {
    // Finished handles are dropped before a new one is added, so the list holds only routines that
    // Reubicar may still have to stop.
    std::erase_if(rutinasVida_, [](const engine::RoutineHandle& h) { return !h.running(); });
    engine::RoutineHandle h = startRoutine(RutinaVida());
    if (h.running()) rutinasVida_.push_back(h);
}

engine::Routine Scr_SpawnIndicator::RutinaVida() {
    if (tiempoVisible > 0) co_await engine::wait::seconds(tiempoVisible);
    float t = 0;
    while (true) {
        // Tested before the division below, so a fade time of 0 destroys at once and never divides
        // by zero. With a 2 s fade, alpha is 0.5 after 1 s. The duration is read again in every
        // pass, so FadeYDestruir also changes a fade already in progress.
        if (t >= tiempoFadeOut) {
            destruirImagenes();
            engine::destroy(gameObject());
            co_return;
        }
        t += engine::Time::deltaTime();
        alphaVida = 1 - engine::clamp01(t / tiempoFadeOut);
        co_await engine::wait::nextFrame();
    }
}

void Scr_SpawnIndicator::lateUpdate() {
    // Looked up again whenever the reference is empty, so the marker recovers when the main camera
    // appears late or is replaced after being destroyed.
    if (!cam) cam = engine::Camera::main();
    engine::Camera* camara = cam.get();
    engine::Image* icon = imagen.get();
    engine::RectTransform* rtIcon = rtImagen.get();
    if (!camara || !icon || !rtIcon) return;

    const glm::vec3 camPos = camara->transform().position();
    // With a fade distance of 12 m, a camera 3 m from the anchor gives 0.25, and from 12 m on the
    // factor stays at 1.
    alphaCercania = distanciaDesvanecer > 0
                        ? engine::clamp01(glm::distance(camPos, anchorMundo) / distanciaDesvanecer)
                        : 1.0f;

    const glm::vec3 p = camara->worldToScreenPoint(anchorMundo);
    const float w = static_cast<float>(camara->pixelWidth());
    const float h = static_cast<float>(camara->pixelHeight());
    engine::Image* flecha = imagenFlecha.get();
    engine::RectTransform* rtArrow = rtFlecha.get();

    if (p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) {
        rtIcon->transform().setPosition(p);
        if (flecha) setActiveIfChanged(flecha->gameObject(), false);
    } else {
        glm::vec2 s(p.x, p.y);
        // A point behind the camera projects mirrored through the screen centre, so both axes are
        // flipped to make the icon sit on the side to which the player must turn.
        if (p.z <= 0) s = glm::vec2(w - s.x, h - s.y);
        glm::vec2 d(s.x - w / 2, s.y - h / 2);
        // A point exactly behind the camera has no direction on screen. Up is chosen, since a zero
        // vector would break the normalisation and leave both edge factors infinite.
        if (d.x * d.x + d.y * d.y < 0.0001f) d = glm::vec2(0, 1);
        const engine::Canvas* raiz = canvasRaiz.get();
        const float escala = raiz ? raiz->effectiveScaleFactor() : 1.0f;
        // The margin keeps the icon, the arrow beyond it and 5 units of air inside the screen. An
        // icon of 50 with the default arrow at scale 1 gives 25 + 60 + 20 + 5 = 110 pixels.
        const float m = escala * (tamanoIndicador / 2 + radioFlecha + tamanoFlecha / 2 + 5);
        constexpr float kInf = std::numeric_limits<float>::infinity();
        const float kx = d.x != 0 ? (w / 2 - m) / std::abs(d.x) : kInf;
        const float ky = d.y != 0 ? (h / 2 - m) / std::abs(d.y) : kInf;
        // The smaller factor belongs to the edge that is reached first. On 1920 by 1080 with a
        // margin of 110 and d = (1000, 200), kx is 0.85 and ky 2.15, so the icon lands at (1810,
        // 710).
        const float k = std::min(kx, ky);
        const glm::vec3 borde(w / 2 + d.x * k, h / 2 + d.y * k, 0);
        rtIcon->transform().setPosition(borde);
        if (flecha && rtArrow) {
            rtArrow->transform().setPosition(borde + glm::vec3(glm::normalize(d) * radioFlecha, 0));
            rtArrow->setZRotation(glm::degrees(std::atan2(d.y, d.x)) + offsetRotacionFlecha);
            if (!ocultoAMano_) setActiveIfChanged(flecha->gameObject(), true);
        }
    }

    const float alpha = alphaVida * alphaCercania;
    icon->color.a = alpha;
    if (flecha && flecha->gameObject().activeSelf()) flecha->color.a = alpha;
}

// Runs at the end of the fade and again from onDestroy, so each reference is tested before its
// image is destroyed.
void Scr_SpawnIndicator::destruirImagenes() {
    if (engine::Image* img = imagen.get()) engine::destroy(img->gameObject());
    if (engine::Image* flecha = imagenFlecha.get()) engine::destroy(flecha->gameObject());
}

// The images live under the canvas, not under this object, so they do not go with it by themselves.
void Scr_SpawnIndicator::onDestroy() { destruirImagenes(); }
