/*
 * Decides ownership by comparing the object's owner with the session's local connection, and
 * reports the object's destruction to the session.
 */
#include "engine/net/net_object.h"

#include "engine/net/net_session.h"

namespace engine::net {

bool NetObject::isOwner() const {
    if (!clientSide_ || owner_ == kNoConnection) return false;
    const NetSession* s = NetSession::find();
    return s && owner_ == s->localConnection();
}

void NetObject::onDestroy() {
    if (NetSession* s = NetSession::find()) s->objectDestroyed(*this);
}

}  // namespace engine::net
