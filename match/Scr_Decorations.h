#pragma once
// Breakable scenery: breaks after a number of weapon hits, a time under the laser, or at once in an
// explosion, leaving an effect and a sound.
#include <memory>
#include <vector>

#include "data/IAtacable.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class Scr_Decorations : public engine::Component, public IAtacable {
public:
    HUERTO_COMPONENT(Scr_Decorations)

    int golpesParaDestruir = 5;
    float segundosLaserParaDestruir = 3;
    engine::Ref<engine::GameObject> efectoDestruccion;
    float tiempoVidaEfecto = 3;
    std::vector<engine::AudioClipPtr> sonidosDestruccion;
    float volumenSonidoDestruccion = 1;
    std::shared_ptr<engine::AudioMixerGroup> outputMixerGroup;
    float spatialBlend = 1;
    float pitchMinimo = 1;
    float pitchMaximo = 1;
    engine::AudioRolloffMode rolloffSonido = engine::AudioRolloffMode::Linear;
    float distanciaMinima = 5;
    float distanciaMaxima = 50;
    bool destruirObjetoAlMorir = true;
    float retrasoDestruccionObjeto = 0;

    int golpesRecibidos = 0;
    float tiempoLaserAcumulado = 0;
    bool destruida = false;

    bool EstaDestruida() const { return destruida; }
    int GolpesRecibidos() const { return golpesRecibidos; }
    int GolpesParaDestruir() const { return golpesParaDestruir; }
    float TiempoLaserAcumulado() const { return tiempoLaserAcumulado; }
    float PorcentajeVidaGolpes() const;
    float PorcentajeVidaLaser() const;

    // A count of 0 or less is no hit.
    void RecibirGolpe(int cantidad);
    void RecibirDañoLaser(float deltaTime) override;
    void DestruirPorExplosion();

    // As a combat target: of no side; a hit of any amount is one hit, an explosion breaks it at once.
    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Decoracion; }
    NPC_Class GetTeamClass() const override { return NPC_Class::Neutro; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !destruida; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override;

    void awake() override;

private:
    // Keeps authored values usable: at least one hit, a laser time above zero, distances and pitches in
    // order.
    void ValidarValores();
    void Romper();
    void SonidoDeRotura();
};
