#pragma once
// Base of components that act through their object's room view (and only for its owner, mostly).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/room_view.h"

namespace engine {

class RoomBehaviour : public Component {
public:
    // The object's view, found once; null when it has none.
    RoomView* roomView() const {
        if (!view_) view_ = getComponent<RoomView>();
        return view_.get();
    }
    bool isMine() const {
        const RoomView* v = roomView();
        return v && v->isMine();
    }

private:
    mutable Ref<RoomView> view_;
};

}  // namespace engine
