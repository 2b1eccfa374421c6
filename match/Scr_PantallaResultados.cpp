/*
 * Plays the end-of-match results as one sequence and then loads the next scene. awake hides the
 * pieces and records the stickers' colours, so it has to run before Mostrar. SecuenciaResultados
 * awaits its stages in turn: container fade, floor, mural, stickers, wave text, and then the win
 * or loss banner. AnimarEntrada slides a piece back to the position it already has in the layout,
 * and pieces that are not assigned are skipped. The kills wait in killsObtenidas until they are
 * saved just before the load.
 */
#include "match/Scr_PantallaResultados.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/io/preferences.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {
// Every "{0}" of the editor's format takes the value.
std::string formatear(std::string formato, const std::string& valor) {
    // The search resumes after the inserted value, so a value that itself holds the marker cannot
    // loop forever. For "{0}/{0}" and "12", the first replacement gives "12/{0}", the search goes
    // on from index 2 and the result is "12/12".
    for (std::size_t i = formato.find("{0}"); i != std::string::npos;
         i = formato.find("{0}", i + valor.size()))
        formato.replace(i, 3, valor);
    return formato;
}

// The given group, else the rectangle's own, else a new one on it.
engine::CanvasGroup& grupoDe(engine::RectTransform& rect, const engine::Ref<engine::CanvasGroup>& dado) {
    if (engine::CanvasGroup* g = dado.get()) return *g;
    if (engine::CanvasGroup* g = rect.getComponent<engine::CanvasGroup>()) return *g;
    // The new group is not written back to the caller's reference; a later call finds it on the
    // object instead.
    return rect.gameObject().addComponent<engine::CanvasGroup>();
}
}  // namespace

void Scr_PantallaResultados::awake() {
    if (!audioSource) audioSource = getComponent<engine::AudioSource>();
    imagenesPegatinas.clear();
    coloresOriginalesPegatinas.clear();
    if (engine::Transform* padre = pegatinasParent.get()) {
        for (int i = 0; i < padre->childCount(); ++i) {
            engine::GameObject& hijo = padre->child(i).gameObject();
            engine::Image* img = hijo.getComponent<engine::Image>();
            // Both lists get an entry for every child, a null image and white where there is none,
            // so that their indices keep matching the child order AnimarPegatinas walks.
            imagenesPegatinas.emplace_back(img);
            coloresOriginalesPegatinas.push_back(img ? img->color : engine::Color::white());
            hijo.setActive(false);
        }
    }
    for (engine::GameObject* o : {contenedorUI.get(), victoriaGO.get(), derrotaGO.get()})
        if (o) o->setActive(false);
    const std::pair<engine::RectTransform*, const engine::Ref<engine::CanvasGroup>*> ocultos[] = {
        {sueloRect.get(), &sueloCanvasGroup},
        {muralRect.get(), &muralCanvasGroup},
        {textoOleadas ? textoOleadas->rectTransform() : nullptr, &textoOleadasCanvasGroup}};
    for (const auto& [rect, grupo] : ocultos) {
        if (!rect) continue;
        // These pieces are hidden by deactivating them, not by alpha: their entry is a slide, and
        // needs them opaque from its first frame.
        grupoDe(*rect, *grupo).alpha = 1;
        rect->gameObject().setActive(false);
    }
}

void Scr_PantallaResultados::Mostrar(bool gano, int oleadasSuperadas, int kills) {
    killsObtenidas = kills;
    startRoutine(SecuenciaResultados(gano, oleadasSuperadas));
}

void Scr_PantallaResultados::Reproducir(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* a = audioSource.get(); a && clip) a->playOneShot(clip);
}

engine::Routine Scr_PantallaResultados::SecuenciaResultados(bool gano, int oleadasSuperadas) {
    if (engine::Text* t = textoOleadas.get())
        t->text = formatear(formatoTextoOleadas, std::to_string(oleadasSuperadas));
    if (engine::GameObject* c = contenedorUI.get()) {
        c->setActive(true);
        engine::CanvasGroup* g = c->getComponent<engine::CanvasGroup>();
        if (!g) g = &c->addComponent<engine::CanvasGroup>();
        // A tween still running on the group would overwrite the alpha set next.
        engine::tween::kill(*g);
        g->alpha = 0;
        engine::Tween fade =
            engine::tween::fadeTo(*g, 1, duracionAparicionContenedor).setEase(engine::Ease::OutQuad);
        co_await fade.waitForCompletion();
    }
    // The last two flags pick the axis and the side. With positive distances, the floor comes
    // along y from the negative side, the mural along x from the negative side, and the wave text
    // along x from the positive side.
    co_await AnimarEntrada(sueloRect, sueloCanvasGroup, desplazamientoSuelo, duracionSuelo,
                           sonidoDesplazamientoSuelo, false, false);
    if (esperaAntesDeMural > 0) co_await engine::wait::seconds(esperaAntesDeMural);
    co_await AnimarEntrada(muralRect, muralCanvasGroup, desplazamientoMural, duracionMural,
                           sonidoDesplazamientoMural, true, false);
    co_await AnimarPegatinas();
    if (engine::Text* t = textoOleadas.get())
        co_await AnimarEntrada(t->rectTransform(), textoOleadasCanvasGroup, desplazamientoTextoOleadas,
                               duracionTextoOleadas, sonidoTextoOleadas, true, true);
    if (esperaAntesDeResultado > 0) co_await engine::wait::seconds(esperaAntesDeResultado);

    engine::GameObject* banner = (gano ? victoriaGO : derrotaGO).get();
    if (banner) banner->setActive(true);
    Reproducir(gano ? sonidoVictoria : sonidoDerrota);
    if (engine::RectTransform* r = (gano ? victoriaRect : derrotaRect).get()) {
        engine::tween::kill(*r);
        // The resting position has to be read before the banner is moved off it, since the tween
        // brings it back there.
        const glm::vec2 fin = r->anchoredPosition();
        r->setAnchoredPosition(fin + glm::vec2(0, alturaCaidaResultado));
        // This tween is not awaited, so the wait before the scene change runs alongside it: a 1 s
        // drop and a 3 s wait leave the banner at rest for 2 s.
        engine::tween::anchorPosTo(*r, fin, duracionCaidaResultado).setEase(engine::Ease::OutBounce);
    }
    if (esperaAntesDeCambiarEscena > 0) co_await engine::wait::seconds(esperaAntesDeCambiarEscena);
    // Without a next scene the results stay on screen, and the kills are not saved either.
    if (nombreEscenaSiguiente.empty()) co_return;
    engine::Preferences& p = engine::Preferences::shared();
    // The kills are handed on through the preferences, so they can be read after this scene is
    // gone.
    p.setInt(kPrefKills, killsObtenidas);
    p.save();
    engine::SceneManager::loadScene(nombreEscenaSiguiente);
}

engine::Routine Scr_PantallaResultados::AnimarPegatinas() {
    for (int i = 0;; ++i) {
        // The parent is fetched again for each sticker, since it may be destroyed or change its
        // children during the wait.
        engine::Transform* padre = pegatinasParent.get();
        if (!padre || i >= padre->childCount()) co_return;
        const auto k = static_cast<std::size_t>(i);
        engine::GameObject& hijo = padre->child(i).gameObject();
        // A child added after awake has no recorded entry, so its own image is used, with white as
        // its target colour.
        engine::Image* img =
            k < imagenesPegatinas.size() ? imagenesPegatinas[k].get() : hijo.getComponent<engine::Image>();
        const engine::Color destino =
            k < coloresOriginalesPegatinas.size() ? coloresOriginalesPegatinas[k] : engine::Color::white();
        hijo.setActive(true);
        if (img) {
            engine::tween::kill(*img);
            // Starts white but at the target's alpha, so only the tint animates: a target of {0.2,
            // 0.4, 0.6, 0.5} starts at {1, 1, 1, 0.5}.
            img->color = {1, 1, 1, destino.a};
            // Not awaited, so stickers overlap when the colouring outlasts the interval: with 0.5
            // s and 0.2 s, the third starts at 0.4 s while the first is still changing.
            engine::tween::colorTo(*img, destino, duracionColorPegatina).setEase(engine::Ease::OutQuad);
        }
        // Sounds are matched by index; stickers beyond the end of the list appear silently.
        if (k < sonidosPegatinas.size()) Reproducir(sonidosPegatinas[k]);
        if (intervaloEntrePegatinas > 0) co_await engine::wait::seconds(intervaloEntrePegatinas);
    }
}

engine::Routine Scr_PantallaResultados::AnimarEntrada(engine::Ref<engine::RectTransform> rect,
                                                      engine::Ref<engine::CanvasGroup> grupo, float distancia,
                                                      float duracion, engine::AudioClipPtr clip,
                                                      bool horizontal, bool desdeOpuesto) {
    engine::RectTransform* r = rect.get();
    if (!r) co_return;
    engine::CanvasGroup& g = grupoDe(*r, grupo);
    // Older tweens are stopped before position and alpha are set, or they would keep overwriting
    // both.
    engine::tween::kill(*r);
    engine::tween::kill(g);
    r->gameObject().setActive(true);
    const glm::vec2 fin = r->anchoredPosition();
    g.alpha = 1;
    const float d = desdeOpuesto ? distancia : -distancia;
    // With fin at (50, 10) and a distance of 200, a horizontal entry starts at (-150, 10), or at
    // (250, 10) when desdeOpuesto is set.
    r->setAnchoredPosition(fin + (horizontal ? glm::vec2(d, 0) : glm::vec2(0, d)));
    Reproducir(clip);
    engine::Tween mov = engine::tween::anchorPosTo(*r, fin, duracion).setEase(engine::Ease::OutCubic);
    // The routine ends with the slide, which is what makes the awaiting sequence play its pieces
    // one after another.
    co_await mov.waitForCompletion();
}
