#pragma once
// Sends the pose of a spawned object from its authority (the owner's machine, or the server for a
// server-owned object) about 20 times a second on the unreliable channel, through the server, and puts
// the pose it receives on the other machines' copies.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/net/net_component.h"

namespace engine::net {

class PoseSync final : public NetComponent {
public:
    HUERTO_COMPONENT(PoseSync)

    // Seconds between sends; a pose that has not changed is sent again only once a second, so a lost
    // last update is repaired.
    float sendInterval = 0.05f;

    void lateUpdate() override;
    // A pose from the network, applied unless this machine is the authority.
    void applyRemote(const glm::vec3& position, const glm::quat& rotation);

private:
    float sinceSend_ = 0;
    float sinceChange_ = 0;
    bool sentOnce_ = false;
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1, 0, 0, 0};
};

}  // namespace engine::net
