// The screen indicators that mark groups of basic NPCs hidden from the player.
#include "ai/RejillaNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_IndicadorCanvasRegistry.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

void Scr_BasicNPC::TryRunGroupIndicatorScan() {
    const float ahora = engine::Time::time();
    if (ahora - RegistrosNpc::ultimoScanGrupo < 0.9f * indicatorScanInterval) return;
    RegistrosNpc::ultimoScanGrupo = ahora;
    EvaluarIndicadoresGrupales();
}

// Worked out once per frame: every death runs an evaluation, and nothing the ray sees moves in between.
bool Scr_BasicNPC::OcultoDelJugador() {
    engine::Transform* jugador = playerTransform.get();
    if (!jugador || isDead) return false;
    const std::int64_t frame = engine::Time::frameCount();
    if (ocultoFrame_ == frame) return ocultoCache_;
    ocultoFrame_ = frame;
    const glm::vec3 desde = transform().position() + glm::vec3(0, 1, 0);
    const glm::vec3 hasta = jugador->position() + glm::vec3(0, 1, 0);
    const float d = glm::distance(desde, hasta);
    ocultoCache_ = d >= 0.1f && capaObstaculos != 0 &&
                   engine::Physics::raycast(desde, (hasta - desde) / d, d, capaObstaculos);
    return ocultoCache_;
}

void Scr_BasicNPC::EvaluarIndicadoresGrupales() {
    const std::uint64_t marca = ++evaluacion_;
    const auto& lista = RegistrosNpc::AllNPCs;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        Scr_BasicNPC* inicial = lista[i].get();
        if (!inicial || inicial->manejadoEn_ == marca) continue;
        inicial->manejadoEn_ = marca;
        if (inicial->isDead || !inicial->OcultoDelJugador()) {
            inicial->OcultarIndicadorGrupal();
            continue;
        }
        // Everything earlier in the list is handled already, so the group is the starter and the hidden
        // living allies near it; who joins does not depend on the order they are looked at in, and the
        // leader is the member of lowest index with an icon.
        const int grupo = static_cast<int>(i);
        inicial->grupoDe_ = grupo;
        const glm::vec3 centro = inicial->transform().position();
        const float radio = inicial->indicatorGroupRadius;
        std::vector<int>& miembros = inicial->vecinos_;
        RejillaNpc::Candidatos(centro, radio, miembros);
        const auto conIcono = [](const Scr_BasicNPC& n) { return n.npcStatsData && n.npcStatsData->indicatorIcon; };
        Scr_BasicNPC* lider = conIcono(*inicial) ? inicial : nullptr;
        int indiceLider = lider ? grupo : -1;
        for (int j : miembros) {
            Scr_BasicNPC* n = lista[static_cast<std::size_t>(j)].get();
            if (!n || n->manejadoEn_ == marca || n->isDead || n->npcClass != inicial->npcClass) continue;
            if (glm::distance(centro, n->transform().position()) > radio || !n->OcultoDelJugador()) continue;
            n->manejadoEn_ = marca;
            n->grupoDe_ = grupo;
            if (conIcono(*n) && (!lider || j < indiceLider)) {
                lider = n;
                indiceLider = j;
            }
        }
        if (inicial == lider)
            inicial->MostrarIndicadorGrupal();
        else
            inicial->OcultarIndicadorGrupal();
        for (int j : miembros) {
            Scr_BasicNPC* n = lista[static_cast<std::size_t>(j)].get();
            if (!n || n == inicial || n->manejadoEn_ != marca || n->grupoDe_ != grupo) continue;
            if (n == lider)
                n->MostrarIndicadorGrupal();
            else
                n->OcultarIndicadorGrupal();
        }
    }
}

void Scr_BasicNPC::MostrarIndicadorGrupal() {
    engine::RectTransform* canvas = Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal();
    if (!npcStatsData || !npcStatsData->indicatorIcon || !canvas) return;
    if (Scr_SpawnIndicator* ind = indicadorGrupal.get()) {
        ind->Reubicar(transform().position(), npcStatsData->indicatorIcon);
        ind->SetVisibleInmediato(true);
    } else {
        engine::GameObject& hijo = engine::GameObject::create("GroupIndicator_" + gameObject().name);
        hijo.transform().setParent(&transform(), false);
        Scr_SpawnIndicator& nuevo = hijo.addComponent<Scr_SpawnIndicator>();
        nuevo.Inicializar(npcStatsData->indicatorIcon, canvas, nullptr, true, indicatorAltura,
                          engine::Color::white(), 0, 0, indicatorTamano, indicatorDistanciaDesvanecer);
        indicadorGrupal = &nuevo;
    }
    mostrandoIndicadorGrupal = true;
}

void Scr_BasicNPC::OcultarIndicadorGrupal() {
    if (!mostrandoIndicadorGrupal) return;
    mostrandoIndicadorGrupal = false;
    if (Scr_SpawnIndicator* ind = indicadorGrupal.get()) ind->SetVisibleInmediato(false);
}
