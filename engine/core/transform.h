#pragma once
// Position, rotation and scale of an object relative to its parent, and the parent/child links.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class GameObject;

class Transform {
public:
    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        ++poseEpoch_;
    }
    void setLocalRotation(const glm::quat& r) {
        localRotation_ = glm::normalize(r);
        ++poseEpoch_;
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        ++poseEpoch_;
    }
    // Degrees, roll Z then pitch X then yaw Y; each angle in [0, 360).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& r);
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    // Product of the scales up the hierarchy (exact only without rotated, non-uniform parents).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void setForward(const glm::vec3& direction);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 transformVector(const glm::vec3& v) const;

    void translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees about local axes (or world axes).
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const;
    // With worldPositionStays the world pose is kept; otherwise the local pose is.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int index) const;
    // Direct children first, then a path like "Arm/Hand".
    Transform* find(std::string_view nameOrPath) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    void detachChildren();

    // Grows on every change of any transform's pose or parent: lets a cache of world poses skip a
    // scan when nothing moved.
    static std::uint64_t poseEpoch() { return poseEpoch_; }

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    SlotHandle parent_;
    std::vector<SlotHandle> children_;
    static inline std::uint64_t poseEpoch_ = 0;
};

}  // namespace engine
