/*
 * At start, each character button's transform tree is searched recursively and the name of the
 * first match is logged. Nothing in the scene is changed, and a button without a match logs
 * nothing.
 */
#include "frontend/ClassSetup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace {
// Depth first in sibling order, inactive objects included, the object itself first.
const engine::GameObject* primeroConEtiqueta(const engine::GameObject& o) {
    if (o.compareTag(ClassSetup::kEtiqueta)) return &o;
    const engine::Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (const engine::GameObject* h = primeroConEtiqueta(t.child(i).gameObject())) return h;
    return nullptr;
}
}  // namespace

void ClassSetup::start() {
    for (const engine::Ref<engine::GameObject>& r : characterButtons) {
        const engine::GameObject* boton = r.get();
        // A list entry that no longer resolves to an object is skipped, because the search takes a
        // reference.
        if (!boton) continue;
        if (const engine::GameObject* h = primeroConEtiqueta(*boton))
            engine::Log::info("Encontrado: " + h->name);
    }
}
