// The character mover's view of the world and its move.
#include "engine/physics/physics_world_internal.h"

namespace engine {

// ---- mover world -------------------------------------------------------------------------------

// The solver's view of the world: sweeps and overlaps of the controller's own capsule.
class PhysicsWorld::Impl::MoverAdapter final : public MoverWorld {
public:
    // Both filters leave out the controller's own entry. The solid one is copied after the shared
    // fields are set, so the two differ only in triggers: sweeps use filter_, while overlaps and
    // rays use solidFilter_.
    MoverAdapter(Impl& w, int self) : w_(w), self_(self) {
        const Entry& e = *w.entries[self];
        filter_.excludeEntry = self;
        filter_.matrixLayer = e.layer();
        filter_.pairWith = self;
        solidFilter_ = filter_;
        solidFilter_.triggers = false;
    }

    bool sweep(const glm::vec3& from, const glm::vec3& motion, MoverHit& hit) override {
        const Entry& e = *w_.entries[self_];
        w_.swept.clear();
        Swept s;
        const bool blocked =
            w_.sweep(e, btTransform(btQuaternion::getIdentity(), bt(from)), motion, filter_, false, s);
        // Runs for free sweeps too, with the fraction 1 standing for the whole motion, so it has
        // to come before the early return.
        w_.keepSwept(self_, blocked ? s.fraction : 1.0f, e.mover->velocity());
        if (!blocked) return false;
        hit.fraction = s.fraction;
        hit.normal = s.normal;
        hit.point = s.point;
        hit.id = s.entry;
        return true;
    }

    // Narrows in three steps: entries whose bounds meet the capsule's box, then the filter, then
    // the exact distance. Results come in gathering order, not by depth, and stop when out is
    // full.
    int penetrations(const glm::vec3& at, std::span<MoverPenetration> out) override {
        const Entry& e = *w_.entries[self_];
        const btTransform t(btQuaternion::getIdentity(), bt(at));
        btVector3 lo, hi;
        e.btShape->getAabb(t, lo, hi);
        w_.gatherAabb(lo, hi, w_.contactCandidates);
        int n = 0;
        for (int j : w_.contactCandidates) {
            if (n >= int(out.size())) break;
            if (!w_.accepts(j, solidFilter_)) continue;
            const Closest c = w_.closestTo(e.convexShape(), t, *w_.entries[j], 0);
            // Contacts shallower than 1e-4 are dropped, so resting contact is not reported as
            // penetration. A distance of -0.02 is stored below as a depth of 0.02.
            if (!c.valid || c.distance >= -1e-4f) continue;
            out[n++] = {c.normal, -c.distance, j};
        }
        return n;
    }

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 MoverHit& hit) override {
        std::vector<CastRecord>& hits = w_.castHits;
        w_.cast(QueryShape::ray(origin), direction, maxDistance, solidFilter_, hits);
        if (hits.empty()) return false;
        const CastRecord& best = *std::min_element(
            hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        // Turns the distance into a share of the ray, so 3 out of 12 gives 0.25. A zero-length ray
        // would divide by zero and reports 0 instead.
        hit.fraction = maxDistance > 0 ? best.distance / maxDistance : 0;
        hit.normal = best.normal;
        hit.point = best.point;
        hit.id = best.entry;
        return true;
    }

private:
    Impl& w_;
    int self_;
    Rules filter_, solidFilter_;
};

MoveResult PhysicsWorld::moveCharacter(CharacterController& controller, const glm::vec3& motion,
                                       bool wasGrounded, float dt) {
    Impl& w = *impl_;
    MoveResult r;
    const int idx = controller.slot_.index;
    if (idx < 0) return r;
    // The stored shape must match the transform before its position is read as the start. With
    // automatic syncing off, only this controller's entry is refreshed and the others stay as last
    // synced.
    if (autoSyncTransforms)
        w.syncAll();
    else
        w.syncEntry(*w.entries[idx]);
    Entry& e = *w.entries[idx];
    r.position = e.shape.position;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return r;
    Impl::MoverAdapter mover(w, idx);
    MoverSettings s = controller.moverSettings();
    // Distance from the middle of the capsule to its tip: a segment of length 1 with radius 0.5
    // gives 1.
    s.bottom = 0.5f * glm::length(e.shape.b - e.shape.a) + e.shape.radius;
    const glm::vec3 start = e.shape.position;
    r = solveCharacterMove(s, start, motion, wasGrounded, mover);
    const glm::vec3 moved = r.position - start;
    Transform& t = controller.transform();
    // Only the displacement is carried over, which keeps whatever offset lies between the
    // transform and the shape's position. The sync that follows brings the entry up to the new
    // place.
    t.setPosition(t.position() + moved);
    w.syncEntry(e);
    const glm::vec3 velocity = dt > 0 ? moved / dt : glm::vec3(0.0f);
    controller.velocity_ = velocity;
    for (int i = 0; i < r.contactCount; ++i) {
        const MoverContact& c = r.contacts[i];
        // Contact ids index the entries, so ids outside the table, and entries whose serial is
        // zero, are skipped before the lookup below.
        if (c.id < 0 || c.id >= int(w.entries.size()) || !w.entries[c.id]->serial) continue;
        // The velocity passed is the other body's relative to the character: a still wall met at 3
        // along +X gives -3 along X.
        w.addTouch(idx, Swept{c.id, 0, c.point, c.normal}, w.velocityOf(*w.entries[c.id]) - velocity);
    }
    return r;
}

}  // namespace engine
