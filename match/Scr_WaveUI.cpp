/*
 * Event handlers subscribed in onEnable set texts and build tween sequences, so nothing here polls
 * the match from frame to frame. awake has to come first: it caches the canvas groups the fades
 * animate and the base scales the punches return to, and it hides the panels that handlers later
 * switch on. The end-of-wave handlers and the rest countdown share secuenciaIndicadorFin, which
 * makes the countdown wait until the indicator has gone. A new wave cancels whatever is left of
 * the rest before it shows its own label and banners. Widgets are optional, and a missing one
 * drops only its own effect.
 */
#include "match/Scr_WaveUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/preferences.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_WaveManager.h"

namespace {
// Seconds at full opacity between the entry and the exit fade. With the default reboteDuracion an
// indicator lasts 0.4 + 2 + 0.5 = 2.9 s.
constexpr float kHoldIndicador = 2;
constexpr float kFadeSalidaIndicador = 0.5f;

// Adds the canvas group when the object lacks one, so a null result means only that the object
// itself is missing.
engine::CanvasGroup* grupoDe(engine::GameObject* o) {
    if (!o) return nullptr;
    if (engine::CanvasGroup* g = o->getComponent<engine::CanvasGroup>()) return g;
    return &o->addComponent<engine::CanvasGroup>();
}

// Accepts null, which lets callers pass optional widgets without checking them first.
void mostrar(engine::GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}

// Every tween on the element and on its canvas group.
void matarTweens(engine::GameObject* o) {
    if (!o) return;
    engine::tween::kill(o->transform());
    // Looks the group up directly instead of through grupoDe, which would add a component to an
    // object being torn down.
    if (engine::CanvasGroup* g = o->getComponent<engine::CanvasGroup>()) engine::tween::kill(*g);
}
}  // namespace

// Gives the object that carries a text, so that the whole label can be shown, hidden or faded;
// null when the text is unset or gone.
engine::Ref<engine::GameObject> Scr_WaveUI::objetoDe(const engine::Ref<engine::Text>& texto) const {
    engine::Text* t = texto.get();
    return t ? &t->gameObject() : nullptr;
}

// Prepares everything the handlers rely on, whether or not a wave manager exists yet.
void Scr_WaveUI::awake() {
    cgDescanso = grupoDe(grupoDescanso.get());
    if (engine::Text* l = labelPlayerName.get())
        l->text = engine::Preferences::shared().getString("NamePlayer", "Player");
    engine::AudioSource* a = getComponent<engine::AudioSource>();
    audioSource = a ? a : &gameObject().addComponent<engine::AudioSource>();
    // The scales are taken here, before any punch has run, because a value read in the middle of a
    // punch would make the enlarged size permanent.
    if (engine::Text* z = textoZombies.get()) escalaBaseZombies = z->transform().localScale();
    if (engine::Text* c = textoCuentaAtras.get()) escalaBaseCuentaAtras = c->transform().localScale();
    mostrar(grupoDescanso.get(), false);
    cgIndicadorInicio = grupoDe(indicadorInicio.get());
    cgIndicadorLapidas = grupoDe(indicadorLapidas.get());
    cgTextoIndicadorOleada = grupoDe(objetoDe(textoIndicadorOleada).get());
    cgTextoIndicadorEspecial = grupoDe(objetoDe(textoIndicadorEspecial).get());
    cgIndicadorFin = grupoDe(indicadorFin.get());
    cgIndicadorOleadaPerfecta = grupoDe(indicadorOleadaPerfecta.get());
    cgIndicadorPartidaCompletada = grupoDe(indicadorPartidaCompletada.get());
    cgContrarreloj = grupoDe(grupoContrarreloj.get());
    for (engine::GameObject* o :
         {indicadorInicio.get(), indicadorLapidas.get(), objetoDe(textoIndicadorOleada).get(),
          objetoDe(textoIndicadorEspecial).get(), indicadorFin.get(), indicadorOleadaPerfecta.get(),
          indicadorPartidaCompletada.get(), grupoContrarreloj.get(), grupoOleada.get()})
        mostrar(o, false);
}

void Scr_WaveUI::onEnable() {
    // This event belongs to the class and not to one structure, so the defeat exit works even when
    // no wave manager is found.
    subDerrota_ = EstructuraSalud::OnAlgunaEstructuraDestruida.add([this] { ManejarDerrota(); });
    // A manager assigned beforehand wins; the scene is searched only when the reference is empty.
    if (!waveManager) waveManager = engine::findFirst<Scr_WaveManager>();
    if (waveManager) Suscribir();
}

// Mirrors onEnable, so that switching the component off and on again does not leave each handler
// subscribed twice.
void Scr_WaveUI::onDisable() {
    stopRoutine(rutinaDescansoDiferido);
    Desuscribir();
    EstructuraSalud::OnAlgunaEstructuraDestruida.remove(subDerrota_);
}

// Requires a live waveManager. The order of this list is a contract with Desuscribir, which pairs
// each subscription with its event by index: a new event needs an entry at the same position there
// and a higher count in its size check.
void Scr_WaveUI::Suscribir() {
    Scr_WaveManager& wm = *waveManager;
    subsManager_ = {
        wm.OnOleadaIniciada.add(
            [this](int n, TipoOleada a, TipoOleada s) { ManejarOleadaIniciada(n, a, s); }),
        wm.OnZombiesActualizado.add([this](int v, int s) { ManejarZombiesActualizado(v, s); }),
        wm.OnOleadaTerminada.add([this] { ManejarOleadaTerminada(); }),
        wm.OnOleadaPerfecta.add([this] { ManejarOleadaPerfecta(); }),
        wm.OnDescansoIniciado.add([this](float d) { ManejarDescansoIniciado(d); }),
        wm.OnContrarrelojActualizado.add([this](float t) { ManejarContrarrelojActualizado(t); }),
        wm.OnContrarrelojFin.add([this] { ManejarContrarrelojFin(); }),
        wm.OnPartidaCompletada.add([this] { ManejarPartidaCompletada(); }),
        wm.OnLapidasAlzadas.add([this] { ManejarLapidasAlzadas(); }),
    };
}

void Scr_WaveUI::Desuscribir() {
    Scr_WaveManager* wm = waveManager.get();
    // The count is 9 only after Suscribir has run, so a call without a subscription, or a second
    // call, removes nothing. When the manager is already gone, the stored handles are simply
    // dropped.
    if (wm && subsManager_.size() == 9) {
        wm->OnOleadaIniciada.remove(subsManager_[0]);
        wm->OnZombiesActualizado.remove(subsManager_[1]);
        wm->OnOleadaTerminada.remove(subsManager_[2]);
        wm->OnOleadaPerfecta.remove(subsManager_[3]);
        wm->OnDescansoIniciado.remove(subsManager_[4]);
        wm->OnContrarrelojActualizado.remove(subsManager_[5]);
        wm->OnContrarrelojFin.remove(subsManager_[6]);
        wm->OnPartidaCompletada.remove(subsManager_[7]);
        wm->OnLapidasAlzadas.remove(subsManager_[8]);
    }
    subsManager_.clear();
}

// Stops the animations whose callbacks capture this component, then the tweens that run on the
// individual widgets.
void Scr_WaveUI::onDestroy() {
    secuenciaDescanso.kill();
    secuenciaIndicadorFin.kill();
    tweenPunchZombies.kill();
    secuenciaBanners_.kill();
    for (engine::GameObject* o : {grupoDescanso.get(), objetoDe(textoCuentaAtras).get(),
                                  objetoDe(textoZombies).get(), grupoOleada.get(), indicadorInicio.get(),
                                  indicadorLapidas.get(), indicadorFin.get(), indicadorOleadaPerfecta.get(),
                                  indicadorPartidaCompletada.get(), objetoDe(textoIndicadorOleada).get(),
                                  objetoDe(textoIndicadorEspecial).get(), grupoContrarreloj.get()})
        matarTweens(o);
    // The defeat exits are targeted at each element's own transform, so killing by element reaches
    // them although their sequences are not stored.
    for (const engine::Ref<engine::GameObject>& e : elementosUIDerrota) matarTweens(e.get());
}

// ---- Texts ----

std::string Scr_WaveUI::NombreOleadaEspecial(int tipo) {
    switch (static_cast<TipoOleada>(tipo)) {
        case TipoOleada::RushWave:
            return "EMBOSCADA!!!";
        case TipoOleada::BombaWave:
            return "DETÉN LA BOMBA";
        case TipoOleada::EliteWave:
            return "GIGANTES!";
        case TipoOleada::HordeWave:
            return "ESBIRROS AL ATAQUE";
        case TipoOleada::BastionWave:
            return "JARDIN SIN DAÑOS!!";
        case TipoOleada::ContrarrelojWave:
            return "A CONTRARRELOJ";
        case TipoOleada::DefiendeBasesWave:
            return "DEFIENDE LOS JARDINES";
        case TipoOleada::TumbasWave:
            return "DESTRUYE LAS TUMBAS!!";
        default:
            return "";
    }
}

std::string Scr_WaveUI::FormatearTiempo(int segundos) {
    if (segundos < 60) return std::to_string(segundos);
    // Large enough for any int: the greatest value gives 35791394 minutes, which with the colon,
    // two digits and the terminator takes 12 characters.
    char b[24];
    // 75 becomes "1:15" and 60 becomes "1:00"; the padding keeps 65 from reading as "1:5".
    std::snprintf(b, sizeof b, "%d:%02d", segundos / 60, segundos % 60);
    return b;
}

// ---- Waves ----

void Scr_WaveUI::ManejarOleadaIniciada(int numero, TipoOleada tipoActual, TipoOleada) {
    // A countdown still waiting for the end-of-wave indicator would otherwise show over the new wave.
    stopRoutine(rutinaDescansoDiferido);
    // Killing the countdown skips its closing callback, so the rest group has to be hidden by hand
    // here.
    if (secuenciaDescanso.isPlaying()) {
        secuenciaDescanso.kill();
        mostrar(grupoDescanso.get(), false);
    }
    if (engine::Text* t = textoOleada.get()) t->text = "Oleada " + std::to_string(numero);
    if (engine::GameObject* g = grupoOleada.get()) {
        g->setActive(true);
        AnimarEntradaConRebote(g->transform());
    }
    // The first wave gets the start indicator in place of the sliding banners, so its type is not
    // announced.
    if (numero == 1) {
        MostrarIndicadorConFade(indicadorInicio.get(), cgIndicadorInicio.get(), kHoldIndicador);
        return;
    }
    if (engine::Text* t = textoIndicadorOleada.get()) t->text = "OLEADA " + std::to_string(numero);
    const bool especial = tipoActual != TipoOleada::Normal;
    // For a normal wave the old special text stays in the label, which does no harm because that
    // banner is kept hidden.
    if (engine::Text* t = textoIndicadorEspecial.get(); t && especial)
        t->text = NombreOleadaEspecial(static_cast<int>(tipoActual));
    MostrarIndicadoresTexto(especial);
}

void Scr_WaveUI::AnimarEntradaConRebote(engine::Transform& rect) {
    // Read before the scale is zeroed below, since this is the size at which the bounce must end.
    const glm::vec3 escala = rect.localScale();
    engine::tween::kill(rect);
    rect.setLocalScale(glm::vec3(0));
    engine::tween::scaleTo(rect, escala, reboteDuracion).setEase(engine::Ease::OutBack);
}

// Slides the wave banner, and the special one if asked for, across the screen as a single
// sequence. One progress value from 0 to 1 drives both positions, so the two banners stay aligned,
// while their fades are laid over the start and the end of the slide.
void Scr_WaveUI::MostrarIndicadoresTexto(bool mostrarEspecial) {
    // A slide still running would leave its banners displaced; its end puts them back first.
    secuenciaBanners_.kill(true);
    engine::GameObject* ola = objetoDe(textoIndicadorOleada).get();
    engine::GameObject* esp = objetoDe(textoIndicadorEspecial).get();
    mostrar(ola, true);
    mostrar(esp, mostrarEspecial);
    if (engine::CanvasGroup* g = cgTextoIndicadorOleada.get()) g->alpha = 0;
    if (engine::CanvasGroup* g = cgTextoIndicadorEspecial.get()) g->alpha = 0;
    // Holds references and not raw pointers because the callbacks run long after this call, when a
    // banner may already be gone. posicion is the resting place, to which the slide is relative.
    struct Banner {
        engine::Ref<engine::GameObject> objeto;
        engine::Ref<engine::CanvasGroup> grupo;
        glm::vec3 posicion{0.0f};
    };
    std::vector<Banner> enJuego;
    if (ola) enJuego.push_back({ola, cgTextoIndicadorOleada, ola->transform().localPosition()});
    if (esp && mostrarEspecial)
        enJuego.push_back({esp, cgTextoIndicadorEspecial, esp->transform().localPosition()});

    // Maps progress to an offset around the resting place: with slideOffsetX at 700, p = 0 gives
    // -700, p = 0.5 gives 0 and p = 1 gives +700. The slow middle of the curve lies around 0.5, so
    // the banner lingers where it was laid out.
    const auto colocar = [this, enJuego](float p) {
        for (const Banner& b : enJuego)
            if (engine::GameObject* o = b.objeto.get())
                o->transform().setLocalPosition(b.posicion + glm::vec3(slideOffsetX * (2 * p - 1), 0, 0));
    };
    // Shared between the getter and the setter of the tween, both of which outlive this function.
    auto progreso = std::make_shared<float>(0.0f);
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::floatTo([progreso] { return *progreso; },
                                    [progreso, colocar](float p) {
                                        *progreso = p;
                                        colocar(p);
                                    },
                                    1, slideDuracion)
                 .setEase(curvaSlideConPausa));
    // Start of the fade out, timed to end with the slide: 3 - 0.3 = 2.7 s by default. The clamp
    // keeps it at the beginning when the fade is longer than the slide.
    const float salida = std::max(0.0f, slideDuracion - fadeIndicadorTexto);
    for (const Banner& b : enJuego) {
        if (engine::CanvasGroup* g = b.grupo.get()) {
            s.insert(0, engine::tween::fadeTo(*g, 1, fadeIndicadorTexto).setEase(engine::Ease::OutCubic));
            s.insert(salida, engine::tween::fadeTo(*g, 0, fadeIndicadorTexto).setEase(engine::Ease::InCubic));
        }
    }
    // Moves the banners to their starting side at once, without waiting for the first tween step.
    colocar(0);
    // Restoring the position matters as much as hiding: the next call reads localPosition as the
    // resting place, and a leftover offset would shift every later slide.
    s.onComplete([enJuego] {
        for (const Banner& b : enJuego)
            if (engine::GameObject* o = b.objeto.get()) {
                o->transform().setLocalPosition(b.posicion);
                o->setActive(false);
            }
    });
    s.setTarget(*this);
    secuenciaBanners_ = s;
}

void Scr_WaveUI::ManejarZombiesActualizado(int vivos, int) {
    engine::Text* t = textoZombies.get();
    if (!t) return;
    t->text = std::to_string(vivos);
    // Ending the previous punch first puts the scale back at its base, so kills in quick
    // succession restart the effect and do not pile up.
    tweenPunchZombies.kill();
    tweenPunchZombies = PunchScale(t->transform(), escalaBaseZombies, punchEscalaMax, punchDuracion);
}

// One tween to the enlarged scale, played forward and then back, so each leg takes half of
// duracion: 0.15 s gives 0.075 s up and 0.075 s down. The base comes from the caller because the
// current scale may belong to an unfinished punch.
engine::Tween Scr_WaveUI::PunchScale(engine::Transform& rect, glm::vec3 escalaBase, float max,
                                     float duracion) {
    rect.setLocalScale(escalaBase);
    const engine::Ref<engine::Transform> r(rect);
    return engine::tween::scaleTo(rect, escalaBase * max, duracion / 2)
        .setEase(engine::Ease::OutSine)
        .setLoops(2, engine::LoopType::Yoyo)
        .onKill([r, escalaBase] {
            // The text can be destroyed before the tween ends, hence the check through the
            // reference.
            if (engine::Transform* t = r.get()) t->setLocalScale(escalaBase);
        });
}

// Plays entry, hold and exit, then deactivates the indicator. The caller may keep the returned
// sequence to wait for its end or to append to it.
engine::Sequence Scr_WaveUI::MostrarIndicadorConFade(engine::GameObject* indicador,
                                                     engine::CanvasGroup* grupo, float hold) {
    if (!indicador || !grupo) return {};
    engine::Transform& t = indicador->transform();
    const glm::vec3 escala = t.localScale();
    // Alpha and scale are zeroed before activation, so the indicator does not flash at full size.
    grupo->alpha = 0;
    t.setLocalScale(glm::vec3(0));
    indicador->setActive(true);
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::fadeTo(*grupo, 1, reboteDuracion));
    s.join(engine::tween::scaleTo(t, escala, reboteDuracion).setEase(engine::Ease::OutBack));
    s.appendInterval(hold);
    s.append(engine::tween::fadeTo(*grupo, 0, kFadeSalidaIndicador));
    s.onComplete([o = engine::Ref<engine::GameObject>(indicador)] { mostrar(o.get(), false); });
    s.setTarget(*this);
    return s;
}

void Scr_WaveUI::ManejarOleadaTerminada() {
    mostrar(grupoOleada.get(), false);
    // Kept in the member so that RutinaDescansoDiferido can tell when the indicator has left the
    // screen.
    secuenciaIndicadorFin = MostrarIndicadorConFade(indicadorFin.get(), cgIndicadorFin.get(), kHoldIndicador);
}

void Scr_WaveUI::ManejarOleadaPerfecta() {
    mostrar(grupoOleada.get(), false);
    // Uses the same member as the ordinary end indicator, so the countdown waits for either of
    // them in the same way.
    secuenciaIndicadorFin = MostrarIndicadorConFade(indicadorOleadaPerfecta.get(),
                                                    cgIndicadorOleadaPerfecta.get(), kHoldIndicador);
}

// Chains two indicators: the end of the wave first, then match completed, held for 2 + 2 = 4 s by
// default.
void Scr_WaveUI::ManejarPartidaCompletada() {
    mostrar(grupoOleada.get(), false);
    const auto completada = [this] {
        MostrarIndicadorConFade(indicadorPartidaCompletada.get(), cgIndicadorPartidaCompletada.get(),
                                duracionExtraPartidaCompletada + kHoldIndicador);
    };
    engine::Sequence fin = MostrarIndicadorConFade(indicadorFin.get(), cgIndicadorFin.get(), kHoldIndicador);
    // Without an end indicator the sequence is null and has nothing to append to, so the second
    // indicator starts immediately.
    if (fin.isActive())
        fin.appendCallback(completada);
    else
        completada();
}

void Scr_WaveUI::ManejarLapidasAlzadas() {
    MostrarIndicadorConFade(indicadorLapidas.get(), cgIndicadorLapidas.get(), kHoldIndicador);
}

// ---- Rest countdown ----

void Scr_WaveUI::ManejarDescansoIniciado(float duracion) {
    // Only one countdown may be pending; a new rest replaces the one still waiting.
    stopRoutine(rutinaDescansoDiferido);
    rutinaDescansoDiferido = startRoutine(RutinaDescansoDiferido(duracion));
}

// Delays the countdown until the end indicator is gone, then runs it for the time that remains of
// the rest.
engine::Routine Scr_WaveUI::RutinaDescansoDiferido(float duracion) {
    const double t0 = engine::Time::timeAsDouble();
    if (secuenciaIndicadorFin.isPlaying())
        co_await engine::wait::until([this] { return !secuenciaIndicadorFin.isPlaying(); });
    secuenciaDescanso.kill();
    // The wait is part of the rest, so it is deducted: a 20 s rest after a wait of about 2.9 s
    // leaves some 17.1 s, and the count opens at 18. A wait longer than the rest is clamped to
    // zero.
    const auto esperado = static_cast<float>(engine::Time::timeAsDouble() - t0);
    secuenciaDescanso = RutinaDescansoYCuentaAtras(std::max(0.0f, duracion - esperado));
}

void Scr_WaveUI::MostrarCuenta(int n) {
    if (engine::Text* c = textoCuentaAtras.get()) {
        c->text = ":" + std::to_string(n);
        // The punch is not kept: the next second's punch starts after this one has ended.
        PunchScale(c->transform(), escalaBaseCuentaAtras, punchEscalaMax, punchDuracion);
    }
    ReproducirTick(n);
}

// Builds the whole countdown in advance, one callback per second. For t = 3 it shows 3 and 2 for a
// second each, then 1 while the group fades; for t of 1 or less it shows only the 1.
engine::Sequence Scr_WaveUI::RutinaDescansoYCuentaAtras(float t) {
    engine::GameObject* g = grupoDescanso.get();
    if (!g) return {};
    // The previous countdown ended by fading this group to 0.
    if (engine::CanvasGroup* cg = cgDescanso.get()) cg->alpha = 1;
    g->setActive(true);
    engine::Sequence s = engine::tween::sequence();
    for (int n = static_cast<int>(std::ceil(t)); n >= 2; --n) {
        s.appendCallback([this, n] { MostrarCuenta(n); });
        s.appendInterval(1);
    }
    // Kept outside the loop because its second is filled by the fade and not by an interval.
    s.appendCallback([this] { MostrarCuenta(1); });
    s.appendCallback([this] {
        if (engine::AudioSource* a = audioSource.get()) a->pitch = pitchNormalTick;
    });
    if (engine::CanvasGroup* cg = cgDescanso.get()) s.append(engine::tween::fadeTo(*cg, 0, 1));
    s.appendCallback([this] { mostrar(grupoDescanso.get(), false); });
    s.setTarget(*this);
    return s;
}

void Scr_WaveUI::ReproducirTick(int segundos) {
    engine::AudioSource* a = audioSource.get();
    if (!sonidoTick || !a) return;
    float pitch = pitchNormalTick;
    // Raises the pitch linearly over the last seconds. With 5 such seconds and a range of 1 to
    // 1.6, second 5 plays at 1, second 3 at 1.3 and second 1 at 1.6. Requiring at least 2 avoids a
    // division by zero below.
    if (segundosConPitchAgudo >= segundos && segundosConPitchAgudo >= 2) {
        const float k = std::clamp(
            static_cast<float>(segundos - 1) / static_cast<float>(segundosConPitchAgudo - 1), 0.0f, 1.0f);
        pitch = pitchNormalTick + (pitchMaximoTick - pitchNormalTick) * (1 - k);
    }
    a->pitch = pitch;
    a->playOneShot(sonidoTick);
}

// ---- Time-attack timer ----

void Scr_WaveUI::ManejarContrarrelojActualizado(float tiempoRestante) {
    engine::GameObject* g = grupoContrarreloj.get();
    // The timer event arrives repeatedly, so the flag lets only the first update of a time attack
    // start the fade in.
    if (!fadeContrarrelojActivo && (!g || !g->activeSelf())) {
        fadeContrarrelojActivo = true;
        FadeCanvasGroup(cgContrarreloj.get(), g, 0, 1, fadeContrarreloj, true, false);
    }
    engine::Text* t = textoContrarreloj.get();
    if (!t) return;
    // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is spent; negative
    // values also show 0.
    t->text = FormatearTiempo(std::max(0, static_cast<int>(std::ceil(tiempoRestante))));
    t->color = tiempoRestante <= umbralAdvertenciaContrarreloj ? colorAdvertenciaContrarreloj
                                                               : colorNormalContrarreloj;
}

void Scr_WaveUI::ManejarContrarrelojFin() {
    // Rearms the fade in for the next time-attack wave.
    fadeContrarrelojActivo = false;
    engine::CanvasGroup* cg = cgContrarreloj.get();
    FadeCanvasGroup(cg, grupoContrarreloj.get(), cg ? cg->alpha : 0, 0, fadeContrarreloj, false, true);
}

// Fades a group and can switch its object on before or off after. desde is applied only together
// with activarAlInicio; otherwise the fade starts from the current alpha.
engine::Tween Scr_WaveUI::FadeCanvasGroup(engine::CanvasGroup* grupo, engine::GameObject* objeto, float desde,
                                          float hasta, float duracion, bool activarAlInicio,
                                          bool desactivarAlFinal) {
    if (!grupo || !objeto) return {};
    // A fade in and a fade out on the same group would otherwise fight over its alpha.
    engine::tween::kill(*grupo);
    if (activarAlInicio) {
        grupo->alpha = desde;
        objeto->setActive(true);
    }
    engine::Tween f = engine::tween::fadeTo(*grupo, hasta, duracion);
    if (desactivarAlFinal)
        f.onComplete([o = engine::Ref<engine::GameObject>(objeto)] { mostrar(o.get(), false); });
    return f;
}

// ---- Defeat ----

void Scr_WaveUI::ManejarDerrota() {
    // Sends the chosen elements away one after another. Hidden ones are skipped and cost no delay,
    // so with 0.06 s of stagger the third visible element leaves at 0.12 s.
    if (elementosUIDerrota.empty()) return;
    engine::Sequence s = engine::tween::sequence();
    for (const engine::Ref<engine::GameObject>& e : elementosUIDerrota) {
        engine::GameObject* o = e.get();
        if (!o || !o->activeSelf()) continue;
        // The reference is resolved again when the element's turn comes, as it may have been
        // destroyed in the meantime.
        s.appendCallback([this, e] {
            if (engine::GameObject* el = e.get()) AnimarSalidaElemento(*el);
        });
        if (derrotaStaggerDelay > 0) s.appendInterval(derrotaStaggerDelay);
    }
    s.setTarget(*this);
}

// Fades the element out while it rises by derrotaSubidaY, starting from wherever it stands now.
void Scr_WaveUI::AnimarSalidaElemento(engine::GameObject& elemento) {
    engine::CanvasGroup* g = grupoDe(&elemento);
    engine::Transform& t = elemento.transform();
    const glm::vec3 p0 = t.localPosition();
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::fadeTo(*g, 0, derrotaFadeDuracion).setEase(engine::Ease::OutCubic));
    s.join(engine::tween::localMoveTo(t, p0 + glm::vec3(0, derrotaSubidaY, 0), derrotaFadeDuracion)
               .setEase(engine::Ease::OutCubic));
    // The element returns to its place only after its alpha is 0, so the jump back is not seen.
    // The alpha stays at 0, so showing it again takes more than activating it.
    s.onComplete(
        [o = engine::Ref<engine::GameObject>(elemento), c = engine::Ref<engine::CanvasGroup>(g), p0] {
            if (engine::CanvasGroup* cg = c.get()) cg->alpha = 0;
            if (engine::GameObject* e = o.get()) {
                e->transform().setLocalPosition(p0);
                e->setActive(false);
            }
        });
    // Tied to the element and not to this component, which is what lets matarTweens find it.
    s.setTarget(elemento.transform());
}
