/*
 * Runs the gallery as a small state machine over the panel's active flag, estaCerrando and
 * estaTransicionando. Buttons, keys and swipes all end in the same public methods, and both
 * navigation directions go through Navegar(), which starts the fade routine that swaps the
 * artwork. Zoom and pan are kept in zoomActual and desplazamientoPan and written to the container
 * together. The zoom level also decides whether the interface is shown and whether a drag is a
 * swipe or a pan. Closing stops the running fades before it hides the panel.
 */
#include "frontend/ConceptArtGallery.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

void ConceptArtGallery::awake() {
    // The callbacks hold a reference instead of a bare this, and look the gallery up again on each
    // click.
    engine::Ref<ConceptArtGallery> self(this);
    auto bind = [&](engine::Ref<engine::Button>& b, engine::Subscription& s,
                    void (ConceptArtGallery::*fn)()) {
        if (engine::Button* button = b.get())
            s = button->onClick.add([self, fn] {
                if (ConceptArtGallery* g = self.get()) (g->*fn)();
            });
    };
    bind(botonAbrir, subs_[0], &ConceptArtGallery::AbrirGaleria);
    bind(botonSiguiente, subs_[1], &ConceptArtGallery::Siguiente);
    bind(botonAnterior, subs_[2], &ConceptArtGallery::Anterior);
    bind(botonSalir, subs_[3], &ConceptArtGallery::CerrarGaleria);
    if (engine::GameObject* p = panelGaleria.get()) p->setActive(false);
    // Values already assigned are kept; these lookups fill in just what was left unset.
    if (!grupoImagenArte)
        if (engine::Image* i = imagenArte.get()) grupoImagenArte = i->getComponent<engine::CanvasGroup>();
    if (!fuenteAudio) fuenteAudio = getComponent<engine::AudioSource>();
    NormalizarRangoZoom();
    zoomActual = zoomMinimo;
}

void ConceptArtGallery::onDestroy() {
    // The order must match the subs_ indices used in awake(), or a button would be asked to remove
    // another button's subscription.
    engine::Ref<engine::Button>* buttons[] = {&botonAbrir, &botonSiguiente, &botonAnterior, &botonSalir};
    for (int i = 0; i < 4; ++i)
        if (engine::Button* b = buttons[i]->get()) b->onClick.remove(subs_[i]);
}

void ConceptArtGallery::NormalizarRangoZoom() {
    // std::clamp in AplicarZoom() needs its low bound not above its high one. The limits are
    // public fields that can change at run time, so the order is restored before each use and not
    // just in awake().
    if (zoomMinimo > zoomMaximo) std::swap(zoomMinimo, zoomMaximo);
}

void ConceptArtGallery::update() {
    engine::GameObject* panel = panelGaleria.get();
    // Input is ignored while the panel is hidden and during the exit animation.
    if (!panel || !panel->activeSelf() || estaCerrando) return;
    if (permitirInputTeclado) ManejarTeclado();
    if (permitirZoom) ManejarZoom();
    if (permitirSwipe) ManejarArrastre();
}

void ConceptArtGallery::ManejarTeclado() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::getKeyDown(KeyCode::RightArrow))
        Siguiente();
    else if (Input::getKeyDown(KeyCode::LeftArrow))
        Anterior();
    else if (Input::getKeyDown(KeyCode::Escape))
        CerrarGaleria();
}

void ConceptArtGallery::AbrirGaleria() {
    engine::GameObject* panel = panelGaleria.get();
    if (estaCerrando || (panel && panel->activeSelf()) || !HayArtes()) return;
    if (panel) panel->setActive(true);
    indiceActual = 0;
    // The artwork goes first: its zoom reset may start an interface fade, which the next call
    // stops and replaces with full visibility.
    MostrarArteActual(true);
    MostrarInterfazInmediato();
}

void ConceptArtGallery::MostrarInterfazInmediato() {
    interfazVisible = true;
    if (engine::CanvasGroup* g = grupoInterfaz.get()) {
        // A fade still running would overwrite the alpha set below on its next frame.
        stopRoutine(fadeInterfaz_);
        g->alpha = 1;
        g->interactable = true;
        g->blocksRaycasts = true;
    } else {
        SetBotonesInteractuables(true);
    }
}

void ConceptArtGallery::MostrarArteActual(bool alAbrir) {
    // Guards the element access below; an empty list fails it as well, since the index is then not
    // below the size.
    if (indiceActual < 0 || indiceActual >= static_cast<int>(artes.size())) return;
    const ArteData& arte = artes[indiceActual];
    if (engine::Image* i = imagenArte.get()) {
        i->sprite = arte.sprite;
        i->preserveAspect = true;
    }
    AjustarTamanoImagen(arte.sprite);
    if (engine::Text* t = textoProgreso.get())
        t->text = std::to_string(indiceActual + 1) + " / " + std::to_string(artes.size());
    if (engine::Text* t = textoTitulo.get()) t->text = arte.titulo;
    if (engine::Text* t = textoAutor.get()) t->text = arte.autor;
    if (engine::Text* t = textoDescripcion.get()) t->text = arte.descripcion;
    // Each artwork starts at minimum zoom and centred, whatever was done to the one before.
    ResetearZoom();
    // Closing in the middle of a transition can leave the image partly faded, so opening restores
    // full alpha. During navigation the alpha is left to TransicionarArte().
    if (alAbrir)
        if (engine::CanvasGroup* g = grupoImagenArte.get()) g->alpha = 1;
}

void ConceptArtGallery::AjustarTamanoImagen(const engine::SpriteHandle& sprite) {
    engine::RectTransform* marco = contenedorMarco.get();
    engine::Image* imagen = imagenArte.get();
    // A sprite without pixels has no aspect to fit: dividing by its size would give no usable scale.
    if (!marco || !sprite || !imagen || sprite->width <= 0 || sprite->height <= 0) return;
    const engine::Rect frame = marco->rect();
    const glm::vec2 size(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
    // The smaller ratio lets the whole picture fit. A 1600x900 sprite in an 800x600 frame gives
    // min(0.5, 0.67) = 0.5, so it is shown at 800x450.
    float scale = std::min(frame.width / size.x, frame.height / size.y);
    if (noAgrandarMasQueOriginal && scale >= 1) scale = 1;
    engine::ensureRectTransform(imagen->gameObject()).setSizeDelta(size * scale);
}

void ConceptArtGallery::Siguiente() { Navegar(+1, sonidosSiguiente); }
void ConceptArtGallery::Anterior() { Navegar(-1, sonidosAnterior); }

void ConceptArtGallery::Navegar(int paso, const std::vector<engine::AudioClipPtr>& sonidos) {
    // Requests made during a transition are dropped, not queued, and before any sound is played.
    if (estaTransicionando || !HayArtes()) return;
    if (engine::AudioSource* fuente = fuenteAudio.get(); fuente && !sonidos.empty()) {
        const auto& clip = sonidos[engine::Random::range(0, static_cast<int>(sonidos.size()))];
        if (clip) fuente->playOneShot(clip, volumenSonidoNavegacion);
    }
    const int n = static_cast<int>(artes.size());
    // Adding n keeps the index from going negative, as % keeps the sign in C++. With 5 artworks,
    // stepping back from 0 gives (-1 + 5) % 5 = 4, and stepping on from 4 gives 0.
    indiceActual = ((indiceActual + paso) % n + n) % n;
    stopRoutine(transicion_);
    transicion_ = startRoutine(TransicionarArte());
}

engine::Routine ConceptArtGallery::TransicionarArte() {
    estaTransicionando = true;
    if (grupoImagenArte) co_await Fade(grupoImagenArte, 1, 0, duracionTransicion);
    // The swap comes between the two fades, when the image is at alpha 0. Without a group both
    // fades are skipped and the picture changes directly.
    MostrarArteActual(false);
    if (grupoImagenArte) co_await Fade(grupoImagenArte, 0, 1, duracionTransicion);
    estaTransicionando = false;
}

engine::Routine ConceptArtGallery::Fade(engine::Ref<engine::CanvasGroup> grupo, float from, float to,
                                        float duracion) {
    if (duracion > 0) {
        for (float t = 0; t < duracion;) {
            // The group is looked up again each frame because it may go away between frames.
            // Fading from 1 to 0 over 0.25 s, the alpha at t = 0.1 is 0.6.
            if (engine::CanvasGroup* g = grupo.get()) g->alpha = from + (to - from) * (t / duracion);
            co_await engine::wait::nextFrame();
            t += engine::Time::deltaTime();
        }
    }
    // The loop ends without having written the exact target, so it is set here. A duration of zero
    // or less comes straight to this line.
    if (engine::CanvasGroup* g = grupo.get()) g->alpha = to;
}

void ConceptArtGallery::CerrarGaleria() {
    engine::GameObject* panel = panelGaleria.get();
    if (estaCerrando || !panel || !panel->activeSelf()) return;
    stopRoutine(transicion_);
    // The stopped routine never reaches the line that clears this flag; left set, it would block
    // all navigation after reopening.
    estaTransicionando = false;
    stopRoutine(fadeInterfaz_);
    engine::Animator* anim = animatorBG.get();
    // With no exit animation to wait for, the panel is hidden at once and estaCerrando stays
    // false.
    if (!anim) {
        panel->setActive(false);
        return;
    }
    estaCerrando = true;
    anim->setTrigger(nombreTriggerSalida);
    // Clicks are shut out for the length of the animation; RutinaCerrar() gives the buttons back.
    SetBotonesInteractuables(false);
    cierre_ = startRoutine(RutinaCerrar());
}

engine::Routine ConceptArtGallery::RutinaCerrar() {
    co_await engine::wait::seconds(duracionAnimacionSalida);
    if (engine::GameObject* panel = panelGaleria.get()) panel->setActive(false);
    // Cleared after the panel is hidden: until then AbrirGaleria(), CerrarGaleria() and update()
    // all turn back on this flag.
    estaCerrando = false;
    SetBotonesInteractuables(true);
}

void ConceptArtGallery::SetBotonesInteractuables(bool v) {
    // The open button is left out, as it is not part of the interface being hidden or closed.
    for (auto* b : {&botonSiguiente, &botonAnterior, &botonSalir})
        if (engine::Button* button = b->get()) button->interactable = v;
}

void ConceptArtGallery::ManejarZoom() {
    using engine::Input;
    if (Input::touchCount() != 2) {
        // A negative distance means no pinch is under way, so the next one starts afresh instead
        // of comparing with an old finger spacing.
        distanciaPinchAnterior = -1;
        const float wheel = Input::mouseScrollDelta().y;
        if (std::abs(wheel) > 0.01f) AplicarZoom(wheel * velocidadZoomScroll);
        return;
    }
    const float d = glm::distance(Input::getTouch(0).position, Input::getTouch(1).position);
    // The first frame with two fingers just records their distance. After that the change counts:
    // from 200 to 230 pixels at 0.01 per pixel adds 0.3 to the zoom.
    if (distanciaPinchAnterior >= 0) AplicarZoom((d - distanciaPinchAnterior) * velocidadZoomPinch);
    distanciaPinchAnterior = d;
}

void ConceptArtGallery::AplicarZoom(float delta) {
    if (!contenedorZoom) return;
    NormalizarRangoZoom();
    const float anterior = zoomActual;
    zoomActual = std::clamp(zoomActual + delta, zoomMinimo, zoomMaximo);
    // At minimum zoom the picture is centred, both on arriving there and on leaving it.
    if (zoomActual <= zoomMinimo || anterior <= zoomMinimo) desplazamientoPan = {0, 0};
    // Zooming out shrinks the room to pan in; the picture must not be left past its new bounds.
    desplazamientoPan = LimitarPan(desplazamientoPan);
    AplicarTransformacion();
    ActualizarVisibilidadInterfaz();
}

void ConceptArtGallery::AplicarTransformacion() {
    if (engine::RectTransform* c = contenedorZoom.get()) {
        c->setLocalScale({zoomActual, zoomActual, 1});
        c->setAnchoredPosition(desplazamientoPan);
    }
}

glm::vec2 ConceptArtGallery::LimitarPan(glm::vec2 pan) const {
    const engine::RectTransform* c = contenedorZoom.get();
    if (!c) return pan;
    const engine::Rect r = c->rect();
    // Half of the growth overhangs on each side. At zoom 3 the factor is 1, so a container 800
    // wide may move 800 either way; at zoom 1 or below it is 0 and no panning is possible.
    const float extra = std::max(zoomActual - 1.0f, 0.0f) * 0.5f;
    return {std::clamp(pan.x, -r.width * extra, r.width * extra),
            std::clamp(pan.y, -r.height * extra, r.height * extra)};
}

void ConceptArtGallery::ResetearZoom() {
    NormalizarRangoZoom();
    zoomActual = zoomMinimo;
    desplazamientoPan = {0, 0};
    distanciaPinchAnterior = -1;
    AplicarTransformacion();
    ActualizarVisibilidadInterfaz();
}

void ConceptArtGallery::ActualizarVisibilidadInterfaz() {
    const bool visible = zoomActual <= zoomMinimo;
    // Called on every zoom change, so without this test each wheel step would restart the fade.
    if (visible == interfazVisible) return;
    interfazVisible = visible;
    engine::CanvasGroup* g = grupoInterfaz.get();
    if (!g) {
        SetBotonesInteractuables(visible);
        return;
    }
    stopRoutine(fadeInterfaz_);
    // When hiding, input is cut before the fade begins; when showing, FadeInterfaz() enables it
    // after the fade has ended.
    if (!visible) {
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    fadeInterfaz_ = startRoutine(FadeInterfaz(visible ? 1.0f : 0.0f));
}

engine::Routine ConceptArtGallery::FadeInterfaz(float destino) {
    // Starting from the current alpha lets a fade that interrupts another go on without a jump.
    const float desde = grupoInterfaz ? grupoInterfaz->alpha : destino;
    co_await Fade(grupoInterfaz, desde, destino, duracionFadeInterfaz);
    if (destino >= 1)
        if (engine::CanvasGroup* g = grupoInterfaz.get()) {
            g->interactable = true;
            g->blocksRaycasts = true;
        }
}

void ConceptArtGallery::ManejarArrastre() {
    using engine::Input;
    using engine::TouchPhase;
    if (estaTransicionando) return;
    const int touches = Input::touchCount();
    // Two or more fingers belong to the pinch in ManejarZoom(); the drag state is left as it is.
    if (touches >= 2) return;
    if (touches == 1) {
        const engine::Touch t = Input::getTouch(0);
        if (t.phase == TouchPhase::Began) ComprobarDobleTap();
        const bool termina = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (!arrastrando) {
            // A touch already in progress can also start a drag, for instance when its first frame
            // fell within a transition.
            if (!termina) IniciarArrastre(t.position);
        } else if (termina) {
            FinalizarArrastre(t.position);
        } else {
            ContinuarArrastre(t.position);
        }
        return;
    }
    const glm::vec2 p = Input::mousePosition();
    if (Input::getMouseButtonDown(0)) {
        // The double tap is checked before the drag starts, because a zoom reset makes that drag a
        // swipe instead of a pan.
        ComprobarDobleTap();
        IniciarArrastre(p);
    } else if (arrastrando && Input::getMouseButton(0)) {
        ContinuarArrastre(p);
    } else if (arrastrando && Input::getMouseButtonUp(0)) {
        FinalizarArrastre(p);
    }
}

void ConceptArtGallery::IniciarArrastre(glm::vec2 p) {
    inicioArrastre = p;
    ultimaPosicionArrastre_ = p;
    arrastrando = true;
    // Decided once per drag, so a zoom change halfway does not turn a pan into a swipe.
    arrastreEsSwipe = zoomActual <= zoomMinimo;
}

void ConceptArtGallery::ContinuarArrastre(glm::vec2 p) {
    const glm::vec2 delta = p - ultimaPosicionArrastre_;
    ultimaPosicionArrastre_ = p;
    if (arrastreEsSwipe) return;
    // Steps are added to the current pan and limited each time, so movement past the edge is not
    // stored up.
    desplazamientoPan = LimitarPan(desplazamientoPan + delta);
    AplicarTransformacion();
}

void ConceptArtGallery::FinalizarArrastre(glm::vec2 p) {
    if (arrastreEsSwipe) {
        // Dragging left moves on: from x = 500 to 400, dx is -100, which passes the default
        // threshold of 80 and calls Siguiente(). Shorter drags do nothing.
        const float dx = p.x - inicioArrastre.x;
        if (std::abs(dx) >= umbralSwipePixeles) {
            if (dx < 0)
                Siguiente();
            else
                Anterior();
        }
    }
    arrastrando = false;
}

void ConceptArtGallery::ComprobarDobleTap() {
    if (!permitirDobleTapResetZoom) return;
    const float t = engine::Time::unscaledTime();
    if (t - tiempoUltimoTap <= ventanaDobleTap) {
        ResetearZoom();
        // Forgetting the tap keeps a third one from pairing with the second. Taps at 10.0 and 10.2
        // s reset the zoom, and one at 10.3 s counts as a first tap again.
        tiempoUltimoTap = -999;
    } else {
        tiempoUltimoTap = t;
    }
}
