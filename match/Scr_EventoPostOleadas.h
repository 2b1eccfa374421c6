#pragma once
// The last challenge of a match with a wave limit: once every wave is done, a countdown during which the
// player must reach the target zone while NPCs keep dripping in and are drawn to it. Inside at the last
// frame is a victory worth coins; either way the player is locked, the NPCs go, the HUD slides away and
// the results screen follows.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class AudioSource;
class Collider;
class Text;
class Transform;
}  // namespace engine

class IMusicaPostEvento;
class Scr_Abilities;
class Scr_CameraThirdPerson;
class Scr_NPCSpawner;
class Scr_PantallaResultados;
class Scr_PlayerMovement;
class Scr_PlayerStats;
class Scr_SpawnIndicator;
class Scr_WaveManager;
class Scr_WeaponController;

class Scr_EventoPostOleadas : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_EventoPostOleadas)

    // Seconds of game time; offsets in UI units.
    engine::Ref<Scr_WaveManager> waveManager;
    engine::Ref<Scr_NPCSpawner> spawner;
    float retrasoInicio = 5;
    float duracionContador = 30;
    engine::Ref<engine::GameObject> contenedorContador;
    engine::Ref<engine::Text> textoContador;
    engine::Ref<engine::GameObject> contenedorInstrucciones;
    engine::Ref<engine::Text> textoInstrucciones;
    engine::Ref<engine::Collider> zonaObjetivo;
    engine::SpriteHandle iconoZonaObjetivo;
    engine::SpriteHandle iconoFlechaZonaObjetivo;
    engine::Color colorZonaObjetivo{0, 1, 1, 1};
    bool activarGoteoZombies = true;
    float duracionTransicionUI = 0.5f;
    float desplazamientoUI = 40;
    float escalaAparicionInicial = 0.85f;
    float staggerUI = 0.1f;
    float duracionFadeContadorRapido = 0.12f;
    float escalaInicialBeatContador = 1.6f;
    float duracionPunchContador = 0.28f;
    float uisieteAlturaCaidaInicial = 200;
    float uisieteDropDuration = 0.35f;
    float uisieteRebote1Altura = 20;
    float uisieteRebote1Duracion = 0.12f;
    float uisieteRebote2Altura = 4;
    float uisieteRebote2Duracion = 0.08f;
    float uisieteInclinacion1 = 1.5f;
    float uisieteInclinacion2 = 1;
    engine::Ref<engine::GameObject> camaraResultadoVCam;
    float duracionMovimientoCamara = 3;
    float esperaTrasMovimientoCamara = 2;
    engine::Ref<Scr_PantallaResultados> pantallaResultados;
    int monedasVictoria = 1000;
    std::vector<engine::Ref<engine::GameObject>> uisAdicionalesAOcultar;
    float staggerUIsAdicionales = 0.12f;
    float duracionBajadaUIsAdicionales = 0.12f;
    float desplazamientoBajadaUIsAdicionales = 15;
    float duracionSubidaUIsAdicionales = 0.3f;
    float desplazamientoSubidaUIsAdicionales = 60;
    // The music, once there is one; it fades its post-wave song out when the event ends.
    engine::Ref<IMusicaPostEvento> musicManager;
    float duracionFadeOutAudio = 3;
    engine::Ref<engine::AudioSource> audioSourceContador;
    engine::AudioClipPtr sonidoTickContador;
    float volumenTickContador = 1;

    engine::Ref<engine::Transform> jugador;
    engine::Ref<Scr_CameraThirdPerson> camaraJugador;
    engine::Ref<Scr_PlayerMovement> movimientoJugador;
    engine::Ref<Scr_Abilities> habilidadesJugador;
    engine::Ref<Scr_WeaponController> armaJugador;
    engine::Ref<Scr_PlayerStats> playerStats;
    int oleadasSuperadas = 0;
    engine::Ref<Scr_SpawnIndicator> indicadorZona;
    engine::RoutineHandle rutinaEvento;

    engine::Event<> OnEventoIniciado;
    engine::Event<> OnZonaAlcanzada;
    engine::Event<> OnTiempoAgotado;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ProgramarInicio(int waveCountFinal);
    // Inside or on the zone's world box; false without a zone or a player.
    bool JugadorEnZona() const;

    engine::Routine RutinaInicioRetrasado();
    engine::Routine RutinaEvento();
    engine::Routine SecuenciaFinal(bool zonaAlcanzada);

private:
    void ResolverJugador();
    void ColocarIndicadorZona();
    void FinalizarEvento(bool zonaAlcanzada);
    void Tick(float restante, int& ultimoSegundo);
    void MostrarContadorConBeat();
    void SoltarInstrucciones();
    void Ocultar(engine::GameObject& elemento);
    void CaerYDesvanecer(engine::Ref<engine::GameObject> elemento);

    engine::Subscription subCompletadas_;
    glm::vec3 escalaReposoContador_{1.0f};
    glm::vec3 posicionReposoInstrucciones_{0.0f};
};
