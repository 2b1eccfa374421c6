/*
 * Walks the transform tree below the object once at start, depth first, and logs every descendant
 * that carries a collider.
 */
#include "frontend/Scr_DetectorCollidrs.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

void Scr_DetectorCollidrs::start() {
    engine::Log::info("=== Iniciando búsqueda de Colliders en: " + gameObject().name + " ===");
    // The object's own collider is not reported, because Buscar looks only at children.
    Buscar(transform(), "");
    engine::Log::info("=== Búsqueda de Colliders finalizada ===");
}

void Scr_DetectorCollidrs::Buscar(const engine::Transform& padre, const std::string& ruta) const {
    for (int i = 0; i < padre.childCount(); ++i) {
        const engine::Transform& hijo = padre.child(i);
        const engine::GameObject& o = hijo.gameObject();
        // An empty path means a first-level child, which gets no leading slash: "A", then "A/B"
        // for its child B.
        const std::string rutaHijo = ruta.empty() ? o.name : ruta + "/" + o.name;
        if (o.getComponent<engine::Collider>())
            engine::Log::info("[COLLIDER DETECTADO] -> Objeto: \"" + o.name +
                              "\" | Número de hijo: " + std::to_string(i) + " | Ruta: " + rutaHijo);
        // Runs whether or not this child has a collider, so colliders under plain grouping objects
        // are found too.
        Buscar(hijo, rutaHijo);
    }
}
