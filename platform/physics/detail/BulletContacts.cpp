// BulletContacts: trigger overlaps and collision pairs found in a step, turned into enter, stay
// and exit events and delivered after the step through handles.
#include <algorithm>

#include "BulletWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace vx::detail {

namespace {

// Collects what one trigger overlaps.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    BulletWorld& world;
    ColliderEntry& self;
    std::vector<ColliderEntry*> found;
    OverlapCollector(BulletWorld& w, ColliderEntry& s) : world(w), self(s) {
        m_closestDistanceThreshold = kGroupQueryReach;
    }
    std::vector<ColliderEntry*> groups;  // met as a whole; their members are tested one by one
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* other = world.EntryOf(o);
        if (!other || !(self.moving || other->moving) || !world.PairAllowed(self, *other))
            return false;
        if (!IsGroup(o)) return true;
        // Bullet's compound test runs the step's pair tests, which pass over triggers.
        const_cast<OverlapCollector*>(this)->groups.push_back(other);
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        if (cp.getDistance() > 0) return 0;
        bool selfIsA = a->getCollisionObject() == self.object.get();
        if (auto* e = world.EntryOf(selfIsA ? b->getCollisionObject() : a->getCollisionObject(),
                                    selfIsA ? indexB : indexA);
            e && std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
        return 0;
    }
};

std::pair<uint64_t, uint64_t> Key(const ColliderEntry& a, const ColliderEntry& b) {
    return std::minmax(a.id, b.id);
}

template <class Pairs>
bool Holds(const Pairs& sorted, const std::pair<uint64_t, uint64_t>& key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const auto& p, const auto& k) { return p.first < k; });
    return it != sorted.end() && it->first == key;
}

Vector3 VelocityOf(const ColliderEntry& e) {
    return e.mode == BodyMode::Dynamic ? e.preStepVelocity : Vector3(0);
}

}  // namespace

bool BulletWorld::TriggersHeard() {
    bool heard = false;
    for (Callback cb : {Callback::OnTriggerEnter, Callback::OnTriggerStay, Callback::OnTriggerExit})
        if (!heard) world_.ForEachListener(cb, [&](Component&) { heard = true; });
    return heard;
}

void BulletWorld::CollectTriggers() {
    // Every trigger costs a narrow-phase query per step; with nobody to tell, the pairs are not
    // looked for, and a listener that comes later hears Enter for what it finds already inside.
    if (!TriggersHeard()) return;
    for (size_t i = 1; i < entries_.size(); ++i) {
        ColliderEntry& e = entries_[i];
        if (!e.collider || !e.trigger || !e.object || !e.object->getBroadphaseHandle()) continue;
        OverlapCollector cb(*this, e);
        dynamics_->contactTest(e.object.get(), cb);
        for (ColliderEntry* g : cb.groups) ContactGroup(*g, *e.object, cb);
        for (ColliderEntry* other : cb.found) {
            ContactPair p;
            p.a = e.ref;
            p.b = other->ref;
            p.trigger = true;
            current_.emplace_back(Key(e, *other), std::move(p));
        }
    }
}

void BulletWorld::CollectManifolds() {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (!EntryOf(m->getBody0()) || !EntryOf(m->getBody1())) continue;
        // A group's points name the member they touch; a manifold's points all lie on one
        // child, so they are read as one pair.
        ColliderEntry *a = nullptr, *b = nullptr;
        std::vector<ContactPoint> points;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            if (cp.getDistance() > 0.01f) continue;
            ColliderEntry* pa = EntryOf(m->getBody0(), cp.m_index0);
            ColliderEntry* pb = EntryOf(m->getBody1(), cp.m_index1);
            if (!pa || !pb || (a && (pa != a || pb != b))) continue;
            a = pa;
            b = pb;
            Vector3 wa = FromBt(cp.getPositionWorldOnA()), wb = FromBt(cp.getPositionWorldOnB());
            points.push_back({(wa + wb) * 0.5f, FromBt(cp.m_normalWorldOnB), cp.getDistance()});
        }
        if (points.empty() || a->trigger || b->trigger) continue;
        if (a->mode != BodyMode::Dynamic && b->mode != BodyMode::Dynamic) continue;
        if (!PairAllowed(*a, *b)) continue;
        ContactPair p;
        p.a = a->ref;
        p.b = b->ref;
        p.contacts = std::move(points);
        p.velocityA = VelocityOf(*a);
        p.velocityB = VelocityOf(*b);
        current_.emplace_back(Key(*a, *b), std::move(p));
    }
}

// Two triggers find each other twice: the first finding stands. A body of several shapes meets
// another through one manifold per shape: their points add up, the last one's sides and speeds
// stand.
void BulletWorld::SortPairs() {
    std::stable_sort(current_.begin(), current_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t kept = 0;
    for (size_t i = 0; i < current_.size(); ++i) {
        if (kept > 0 && current_[kept - 1].first == current_[i].first) {
            ContactPair& into = current_[kept - 1].second;
            ContactPair& more = current_[i].second;
            if (into.trigger) continue;
            into.contacts.insert(into.contacts.end(), more.contacts.begin(), more.contacts.end());
            into.a = more.a;
            into.b = more.b;
            into.velocityA = more.velocityA;
            into.velocityB = more.velocityB;
        } else {
            if (kept != i) current_[kept] = std::move(current_[i]);
            ++kept;
        }
    }
    current_.resize(kept);
}

void BulletWorld::CollectContacts() {
    previous_.swap(current_);
    current_.clear();
    CollectTriggers();
    CollectManifolds();
    SortPairs();
    for (auto& [key, pair] : current_) {
        bool before = Holds(previous_, key);
        if (pair.trigger)
            events_.push_back({before ? Event::TriggerStay : Event::TriggerEnter, pair});
        else if (!before)
            events_.push_back({Event::CollisionEnter, pair});
    }
    for (auto& [key, pair] : previous_) {
        if (Holds(current_, key)) continue;
        // A pair whose collider left the world (disabled or destroyed) ends without an event,
        // for both sides alike.
        ColliderEntry* a = pair.a.Get() ? EntryOf(*pair.a.Get()) : nullptr;
        ColliderEntry* b = pair.b.Get() ? EntryOf(*pair.b.Get()) : nullptr;
        if (!a || !b) continue;
        events_.push_back({pair.trigger ? Event::TriggerExit : Event::CollisionExit, pair});
    }
}

namespace {

bool Alive(Collider* c) {
    return c && !c->IsDestroying() && !c->gameObject().IsDestroying();
}

// The components that hear about a collider's contacts: those of its object, and of its body's
// object, whose type overrides the callback.
std::vector<Ref<Component>> Receivers(Collider& c, Callback callback) {
    std::vector<Ref<Component>> out;
    auto add = [&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (auto& comp : go.components())
            if (comp->Type().Overrides(callback)) out.emplace_back(comp.get());
    };
    add(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
        add(rb->gameObject());
    return out;
}

Collision MakeCollision(const ContactPair& p, Collider& other, bool receiverIsA) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.gameObject();
    c.relativeVelocity = receiverIsA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.contacts = p.contacts;
    if (!receiverIsA)
        for (auto& cp : c.contacts) cp.normal = -cp.normal;
    return c;
}

}  // namespace

void BulletWorld::DeliverContacts() {
    // By Event::Kind.
    constexpr Callback kHeardBy[] = {Callback::OnTriggerEnter, Callback::OnTriggerStay,
                                     Callback::OnTriggerExit, Callback::OnCollisionEnter,
                                     Callback::OnCollisionExit};
    auto events = std::move(events_);
    events_.clear();
    for (auto& ev : events) {
        for (bool toA : {true, false}) {
            Collider* self = toA ? ev.pair.a.Get() : ev.pair.b.Get();
            Collider* other = toA ? ev.pair.b.Get() : ev.pair.a.Get();
            // Checked again before every call: an earlier callback may have destroyed either.
            if (!Alive(self) || !Alive(other)) continue;
            for (auto& r : Receivers(*self, kHeardBy[ev.kind])) {
                Component* comp = r.Get();
                if (!comp || comp->IsDestroying() || !Alive(self) || !Alive(other)) continue;
                try {
                    switch (ev.kind) {
                        case Event::TriggerEnter:
                            comp->OnTriggerEnter(*other);
                            break;
                        case Event::TriggerStay:
                            comp->OnTriggerStay(*other);
                            break;
                        case Event::TriggerExit:
                            comp->OnTriggerExit(*other);
                            break;
                        case Event::CollisionEnter:
                            comp->OnCollisionEnter(MakeCollision(ev.pair, *other, toA));
                            break;
                        case Event::CollisionExit:
                            comp->OnCollisionExit(MakeCollision(ev.pair, *other, toA));
                            break;
                    }
                } catch (const std::exception& e) {
                    world_.log().Errorf("contact callback of {} on '{}' failed: {}",
                                        comp->Type().name, comp->gameObject().name(), e.what());
                }
            }
        }
    }
}

}  // namespace vx::detail
