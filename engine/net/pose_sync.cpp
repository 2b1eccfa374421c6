/*
 * Paces outgoing poses on the machine with authority and writes incoming ones to the transform
 * elsewhere. Two timers advance each late update, deciding when a pose is looked at and when an
 * unchanged one is repeated.
 */
#include "engine/net/pose_sync.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/net/net_object.h"
#include "engine/net/net_session.h"

namespace engine::net {

namespace {
constexpr float kResendUnchanged = 1.0f;
}

void PoseSync::lateUpdate() {
    NetObject* o = netObject();
    if (!o || !o->isSpawned() || !o->hasAuthority()) return;
    const float dt = Time::unscaledDeltaTime();
    sinceSend_ += dt;
    sinceChange_ += dt;
    // A small slack so a 60 Hz frame lands on every third frame instead of drifting to the fourth.
    if (sinceSend_ + 1e-4f < sendInterval) return;
    sinceSend_ = 0;
    const glm::vec3 p = transform().position();
    const glm::quat r = transform().rotation();
    const bool changed = !sentOnce_ || p != lastPosition_ || r != lastRotation_;
    if (!changed && sinceChange_ < kResendUnchanged) return;
    // Reset at each send, so this timer measures the time since the last pose went out.
    sinceChange_ = 0;
    sentOnce_ = true;
    lastPosition_ = p;
    lastRotation_ = r;
    if (NetSession* s = NetSession::find()) s->sendPose(*o, p, r);
}

void PoseSync::applyRemote(const glm::vec3& position, const glm::quat& rotation) {
    const NetObject* o = netObject();
    // The authority's transform is the source, so a pose coming back must not overwrite it.
    if (o && o->hasAuthority()) return;
    transform().setPositionAndRotation(position, rotation);
}

}  // namespace engine::net
