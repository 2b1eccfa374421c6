/*
 * Finds what an attack can hurt, either across an object and its parents in one walk or on a
 * single object.
 */
#include "data/IAtacable.h"

#include <memory>

#include "engine/core/component.h"

AtacablesEnPadres::AtacablesEnPadres(const engine::GameObject& objeto) {
    for (const engine::GameObject* o = &objeto; o; o = o->parentObject()) {
        // An inactive object is skipped, but the walk goes on to its parents.
        if (!o->activeInHierarchy()) continue;
        for (const std::unique_ptr<engine::Component>& c : o->components()) {
            if (c->destroyed()) continue;
            auto* a = dynamic_cast<IAtacable*>(c.get());
            if (!a) continue;
            IAtacable*& slot = porTipo_[static_cast<std::size_t>(a->TipoDeAtacable())];
            // The walk goes upwards, so the first one stored is the nearest.
            if (!slot) slot = a;
        }
    }
}

// Unlike the walk above, this does not check that the object is active.
IAtacable* AtacableEnObjeto(const engine::GameObject& objeto, TipoAtacable tipo) {
    for (const std::unique_ptr<engine::Component>& c : objeto.components()) {
        if (c->destroyed()) continue;
        if (auto* a = dynamic_cast<IAtacable*>(c.get()); a && a->TipoDeAtacable() == tipo) return a;
    }
    return nullptr;
}
