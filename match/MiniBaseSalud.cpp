/*
 * Takes a base from Activar through damage to either Destruir, which announces the loss, or
 * Desactivar, which hides the base silently. Activar refills the health and builds the bar and
 * indicator; RecibirDanio lowers the health, updates and flashes the bar, and calls Destruir at
 * zero. Meanwhile lateUpdate keeps the bar over the base on screen and fades it with distance. The
 * flags activa and destruida gate these paths, and while secuenciaFlash is active it alone writes
 * the fill's colour and alpha.
 */
#include "match/MiniBaseSalud.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "ai/RegistrosNpc.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "match/BarraDeSalud.h"
#include "match/SpawnComun.h"

namespace {
// Static events outlive any one base, so listeners left in them would carry over; the constant
// exists only to register this clearing at start-up.
const bool resetRegistered = engine::StaticReset::add([] {
    MiniBaseSalud::OnMiniBaseActivada.clear();
    MiniBaseSalud::OnMiniBaseDestruida.clear();
});

// The result is a reference to a component owned by its new object, so removing the image means
// destroying that object. It ignores raycasts, which keeps the bar from catching pointer input.
engine::Image& ImagenDeBarra(const char* nombre, engine::Transform& padre, engine::Color color) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    engine::ensureRectTransform(o);
    o.transform().setParent(&padre, false);
    engine::Image& img = o.addComponent<engine::Image>();
    img.color = color;
    img.raycastTarget = false;
    return img;
}
}  // namespace

void MiniBaseSalud::awake() {
    cam = engine::Camera::main();
    saludActual = saludMaxima;
}

// Listed while enabled; the NPCs skip it unless it is active, and Desactivar hides it out of the list.
void MiniBaseSalud::onEnable() { RegistrosNpc::RegisterMiniBase(*this); }

// Desactivar also ends up here by hiding the object; the handles are already null by then, so the
// second cleanup does nothing.
void MiniBaseSalud::onDisable() {
    RegistrosNpc::UnregisterMiniBase(*this);
    DestruirBarraEIndicador();
}

// The flash holds a callback that captures this, so it must not outlive the component.
void MiniBaseSalud::onDestroy() { secuenciaFlash.kill(); }

engine::Transform* MiniBaseSalud::ObtenerTransform() { return &transform(); }

void MiniBaseSalud::Activar() {
    // A repeated call on an active base neither refills its health nor builds a second bar.
    if (activa) return;
    gameObject().setActive(true);
    destruida = false;
    activa = true;
    saludActual = saludMaxima;
    if (canvasIndicador) ConstruirBarra();
    if (iconoIndicador && canvasIndicador)
        indicador = &spawn_comun::CrearIndicadorPersistente(
            "MiniBaseIndicator", transform().position(), iconoIndicador, canvasIndicador.get(), spriteFlecha,
            alturaIndicador, tamanoIndicador, distanciaDesvanecerIndicador);
    RefrescarBarra();
    SonidoAleatorio(sonidosActivacion);
    if (vfxActivacion) startRoutine(barra_de_salud::EfectoTemporal(vfxActivacion, duracionVfxActivacion));
    // Raised last, so listeners find the base active, at full health and with its bar in place.
    OnMiniBaseActivada.raise(this);
}

void MiniBaseSalud::ConstruirBarra() {
    engine::Image& fondo = ImagenDeBarra("MiniBaseBarraFondo", canvasIndicador->transform(), {0, 0, 0, 0.5f});
    engine::RectTransform& rt = *fondo.rectTransform();
    rt.setSizeDelta({anchoBarraSalud, altoBarraSalud});
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    // As a child of the background, the fill moves, hides and is destroyed together with it.
    engine::Image& relleno = ImagenDeBarra("MiniBaseBarraRelleno", fondo.transform(), colorSaludAlta);
    relleno.type = engine::ImageType::Filled;
    relleno.fillMethod = engine::FillMethod::Horizontal;
    engine::RectTransform& rr = *relleno.rectTransform();
    // Anchors on opposite corners with zero offsets stretch the fill over the whole background, 60
    // by 8 by default.
    rr.setAnchors({0, 0}, {1, 1});
    rr.setOffsetMin({0, 0});
    rr.setOffsetMax({0, 0});
    imagenFondoBarra = fondo;
    imagenRellenoBarra = relleno;
    rtBarra = rt;
}

void MiniBaseSalud::DestruirBarraEIndicador() {
    if (Scr_SpawnIndicator* ind = indicador.get()) engine::destroy(ind->gameObject());
    if (engine::Image* f = imagenFondoBarra.get()) engine::destroy(f->gameObject());
    // The handles are emptied by hand so that no later call reaches the objects just destroyed,
    // whenever the destruction takes effect.
    indicador = nullptr;
    imagenFondoBarra = nullptr;
    imagenRellenoBarra = nullptr;
    rtBarra = nullptr;
}

void MiniBaseSalud::Desactivar() {
    destruida = false;
    activa = false;
    secuenciaFlash.kill();
    DestruirBarraEIndicador();
    gameObject().setActive(false);
}

void MiniBaseSalud::RefrescarBarra() {
    engine::Image* img = imagenRellenoBarra.get();
    if (!img) return;
    const float f = barra_de_salud::Fraccion(saludActual, saludMaxima);
    img->setFillAmount(f);
    // During a flash only the fill amount changes. Otherwise the colour is replaced but its alpha
    // kept, because lateUpdate stores the distance fade there.
    if (!secuenciaFlash.isActive()) {
        const float alpha = img->color.a;
        img->color = barra_de_salud::ColorDeSalud(f, colorSaludAlta, colorSaludBaja).withAlpha(alpha);
    }
}

void MiniBaseSalud::RecibirDanio(float cantidad) {
    if (!activa || destruida) return;
    // The clamp absorbs excess on both sides: 30 health minus 50 gives 0, and a negative amount
    // heals no further than saludMaxima.
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    RefrescarBarra();
    Flash();
    SonidoAleatorio(sonidosDanio);
    if (saludActual <= 0) Destruir();
}

void MiniBaseSalud::Curar(float cantidad) {
    if (!activa || destruida) return;
    saludActual = std::clamp(saludActual + cantidad, 0.0f, saludMaxima);
    RefrescarBarra();
}

void MiniBaseSalud::Flash() {
    engine::Image* img = imagenRellenoBarra.get();
    if (!img) return;
    // A new hit ends the running flash first, otherwise two sequences would write the same colour.
    secuenciaFlash.kill();
    const float f = barra_de_salud::Fraccion(saludActual, saludMaxima);
    // The flash is given the colour for the health left after the hit. The last callback empties
    // the handle, which lets RefrescarBarra and lateUpdate write to the fill again.
    secuenciaFlash = barra_de_salud::Flash(
        *img, *this, barra_de_salud::ColorDeSalud(f, colorSaludAlta, colorSaludBaja), duracionFlashDanio,
        duracionFadeVuelta, [] {}, [this] { secuenciaFlash = {}; });
}

void MiniBaseSalud::SonidoAleatorio(const std::vector<engine::AudioClipPtr>& lista) {
    engine::AudioSource* a = audioSource.get();
    if (!a || lista.empty()) return;
    // The upper bound is exclusive: a list of three gives index 0, 1 or 2. A null entry that gets
    // picked plays nothing.
    const engine::AudioClipPtr& clip =
        lista[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(lista.size())))];
    if (clip) a->playOneShot(clip);
}

void MiniBaseSalud::Destruir() {
    // Both flags change before anything else, so listeners of the event below see a destroyed base
    // and further hits are ignored.
    destruida = true;
    activa = false;
    SonidoAleatorio(sonidosDestruccion);
    if (engine::GameObject* o = objetoAlDestruir.get()) o->setActive(false);
    if (engine::Image* f = imagenFondoBarra.get()) engine::destroy(f->gameObject());
    imagenFondoBarra = nullptr;
    imagenRellenoBarra = nullptr;
    rtBarra = nullptr;
    if (Scr_SpawnIndicator* ind = indicador.get()) ind->FadeYDestruir(1.0f);
    // Dropping the handle leaves the indicator to finish its fade; a later onDisable would
    // otherwise destroy it at once.
    indicador = nullptr;
    if (vfxDestruccion) startRoutine(barra_de_salud::EfectoTemporal(vfxDestruccion, duracionVfxDestruccion));
    OnMiniBaseDestruida.raise(this);
}

void MiniBaseSalud::lateUpdate() {
    // The background image and rtBarra belong to the same object and are set and cleared together,
    // so this test covers the use of fondo below.
    if (!activa || !rtBarra) return;
    if (!cam) cam = engine::Camera::main();
    engine::Camera* c = cam.get();
    if (!c) return;
    const glm::vec3 ancla = transform().position() + glm::vec3(0, 1, 0) * alturaBarraSalud;
    const glm::vec3 p = c->worldToScreenPoint(ancla);
    engine::Image* fondo = imagenFondoBarra.get();
    // A depth of zero or less means the point is not in front of the camera, where its screen
    // position would be meaningless.
    fondo->gameObject().setActive(p.z > 0);
    if (p.z <= 0) return;
    rtBarra->transform().setPosition(p);
    const float d = glm::distance(c->transform().position(), ancla);
    const float lejos = distanciaDesvanecerBarra;
    // Visibility falls linearly over the outer half of the range. With 25 it is 1 up to 12.5, (25
    // - 20) / 12.5 = 0.4 at 20, and 0 from 25 on. A range of zero or less gives 0 and avoids the
    // division.
    const float v = lejos > 0 ? std::clamp((lejos - d) / (lejos - lejos * 0.5f), 0.0f, 1.0f) : 0.0f;
    // Scaled by the background's own half opacity, so a visibility of 0.4 gives an alpha of 0.2.
    fondo->color.a = 0.5f * v;
    if (engine::Image* r = imagenRellenoBarra.get(); r && !secuenciaFlash.isActive()) r->color.a = v;
}
