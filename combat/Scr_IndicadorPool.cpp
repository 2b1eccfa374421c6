/*
 * Lends out UI images from a fixed list, with a map keyed by object id recording which are in use.
 * Waking publishes the pool as the current instance, falls back to the main camera and hides the
 * listed images; a request then marks and shows one, and a release undoes both. The list does not
 * grow here, so a request that finds no free image gets null.
 */
#include "combat/Scr_IndicadorPool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

engine::Ref<Scr_IndicadorPool> Scr_IndicadorPool::instance_;
const bool Scr_IndicadorPool::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_IndicadorPool* Scr_IndicadorPool::Instance() { return instance_.get(); }

engine::Camera* Scr_IndicadorPool::Camara() const { return camaraReferencia.get(); }

void Scr_IndicadorPool::awake() {
    instance_ = this;
    if (!camaraReferencia) camaraReferencia = engine::Camera::main();
    for (const engine::Ref<engine::Image>& ref : iconosPool) {
        if (engine::Image* img = ref.get()) {
            ocupados[img->gameObject().id()] = false;
            img->gameObject().setActive(false);
        }
    }
}

engine::Image* Scr_IndicadorPool::SolicitarIcono() {
    for (const engine::Ref<engine::Image>& ref : iconosPool) {
        engine::Image* img = ref.get();
        if (!img) continue;
        // The lookup inserts false for an id it has not met, so an image listed after awake counts
        // as free.
        bool& enUso = ocupados[img->gameObject().id()];
        if (enUso) continue;
        enUso = true;
        img->gameObject().setActive(true);
        return img;
    }
    engine::Log::warning("[Scr_IndicadorPool] Pool agotado, sube el tamaño en la escena.");
    return nullptr;
}

void Scr_IndicadorPool::LiberarIcono(engine::Image* imagen) {
    if (!imagen) return;
    ocupados[imagen->gameObject().id()] = false;
    imagen->gameObject().setActive(false);
}
