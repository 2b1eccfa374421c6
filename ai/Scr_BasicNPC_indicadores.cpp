// The screen indicators that mark groups of basic NPCs hidden from the player.
#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_IndicadorCanvasRegistry.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/engine.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

namespace {
const bool resetRegistered = engine::StaticReset::add([] { Scr_BasicNPC::OlvidarIndicadores(); });
}  // namespace

void Scr_BasicNPC::OlvidarIndicadores() {
    conIndicador_.clear();
    ocultos_.clear();
    frameOcultos_ = -1;
}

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

const std::vector<int>& Scr_BasicNPC::Ocultos() {
    const std::int64_t frame = engine::Time::frameCount();
    if (frame == frameOcultos_ && versionOcultos_ == RegistrosNpc::VersionNPCs()) return ocultos_;
    frameOcultos_ = frame;
    versionOcultos_ = RegistrosNpc::VersionNPCs();
    ocultos_.clear();
    posicionesOcultos_.clear();
    const auto& lista = RegistrosNpc::AllNPCs;
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (Scr_BasicNPC* n = lista[i].get(); n && n->OcultoDelJugador()) {
            ocultos_.push_back(static_cast<int>(i));
            posicionesOcultos_.push_back(n->transform().position());
        }
    // Groups are made of hidden NPCs only: a grid of their own keeps the searches short.
    rejillaOcultos_.Reconstruir(posicionesOcultos_);
    return ocultos_;
}

// Only hidden NPCs start or join groups, so the pass goes through those alone, in list order; everyone
// else ends up hidden, which the pass over the shown indicators at the end sees to. The outcome is the
// same as handling every NPC of the list in turn.
void Scr_BasicNPC::EvaluarIndicadoresGrupales() {
    const std::uint64_t marca = ++evaluacion_;
    const auto& lista = RegistrosNpc::AllNPCs;
    const auto conIcono = [](const Scr_BasicNPC& n) {
        return n.npcStatsData && n.npcStatsData->indicatorIcon;
    };
    const std::vector<int>& ocultos = Ocultos();
    for (int i : ocultos) {
        Scr_BasicNPC* inicial = lista[static_cast<std::size_t>(i)].get();
        if (!inicial || inicial->manejadoEn_ == marca || inicial->isDead) continue;
        inicial->manejadoEn_ = marca;
        // Everything hidden earlier in the list is handled already, so the group is the starter and the
        // hidden living allies near it; who joins does not depend on the order they are looked at in, and
        // the leader is the member of lowest index with an icon.
        const glm::vec3 centro = inicial->transform().position();
        const float radio = inicial->indicatorGroupRadius;
        std::vector<int>& miembros = inicial->vecinos_;
        rejillaOcultos_.Candidatos(centro, radio, miembros);
        Scr_BasicNPC* lider = conIcono(*inicial) ? inicial : nullptr;
        int indiceLider = lider ? i : -1;
        for (int k : miembros) {
            const int j = ocultos[static_cast<std::size_t>(k)];
            Scr_BasicNPC* n = lista[static_cast<std::size_t>(j)].get();
            if (!n || n->manejadoEn_ == marca || n->isDead || n->npcClass != inicial->npcClass) continue;
            if (glm::distance(centro, n->transform().position()) > radio || !n->OcultoDelJugador()) continue;
            n->manejadoEn_ = marca;
            if (conIcono(*n) && (!lider || j < indiceLider)) {
                lider = n;
                indiceLider = j;
            }
        }
        if (lider) {
            lider->liderEn_ = marca;
            lider->MostrarIndicadorGrupal();
        }
    }
    for (std::size_t k = 0; k < conIndicador_.size();) {
        Scr_BasicNPC* n = conIndicador_[k].get();
        if (n && n->liderEn_ == marca) {
            ++k;
        } else if (n) {
            n->OcultarIndicadorGrupal();  // leaves the list
        } else {
            conIndicador_.erase(conIndicador_.begin() + static_cast<std::ptrdiff_t>(k));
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
    if (!mostrandoIndicadorGrupal) conIndicador_.emplace_back(this);
    mostrandoIndicadorGrupal = true;
}

void Scr_BasicNPC::OcultarIndicadorGrupal() {
    if (!mostrandoIndicadorGrupal) return;
    mostrandoIndicadorGrupal = false;
    std::erase_if(conIndicador_, [this](const auto& r) { return r.get() == this; });
    if (Scr_SpawnIndicator* ind = indicadorGrupal.get()) ind->SetVisibleInmediato(false);
}
