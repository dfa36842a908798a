// Network: network-instantiated objects, views, remote calls and the observed-state stream.
#include <algorithm>

#include "net/client/ClientSession.h"
#include "platform/engine/ContentContext.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/ContentLoader.h"
#include "platform/engine/Template.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkStream.h"

namespace vx {

namespace {
// These helpers copy component by component, with no change of axes, scale or normalisation.
net::Vec3 ToWire(Vector3 v) {
    return {v.x, v.y, v.z};
}
net::Quat ToWire(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromWire(net::Vec3 v) {
    return {v.x, v.y, v.z};
}
Quaternion FromWire(net::Quat q) {
    Quaternion out;
    out.x = q.x;
    out.y = q.y;
    out.z = q.z;
    out.w = q.w;
    return out;
}
}  // namespace

// ---------------------------------------------------------------- views

void Network::RegisterView(NetworkView& view) {
    // Id 0 means the view has no identity yet, so there is nothing to file it under.
    if (view.viewID() == 0) return;
    auto it = views_.find(view.viewID());
    // The first live holder of an id keeps it. Registering the same view again is harmless, and an
    // entry whose view is gone is simply overwritten below.
    if (it != views_.end() && it->second.Get() && it->second.Get() != &view) {
        world_.log().Warningf("View id {} is already taken by '{}'; '{}' keeps no id",
                              view.viewID(), it->second->gameObject().name(),
                              view.gameObject().name());
        return;
    }
    views_[view.viewID()] = Ref<NetworkView>(&view);
}

void Network::UnregisterView(NetworkView& view) {
    auto it = views_.find(view.viewID());
    // The entry is removed only if it is this view's own or already dead. A view that lost its id
    // to another in RegisterView must not take the winner's entry with it.
    if (it != views_.end() && (it->second.Get() == &view || !it->second.Get())) views_.erase(it);
}

// Views being destroyed count as absent, so incoming calls and state no longer reach them,
// although their entry may still be in the map.
NetworkView* Network::FindView(int viewID) const {
    auto it = views_.find(viewID);
    if (it == views_.end()) return nullptr;
    NetworkView* v = it->second.Get();
    return v && !v->IsDestroying() ? v : nullptr;
}

void Network::OnSceneLoaded(Scene& scene) {
    // Views of inactive objects never wake, yet calls to them must still find them.
    scene.ForEachObject([&](GameObject& o) {
        // Only views without an id that carry a scene id are touched. A view with sceneViewID 7
        // gets id 7 and owner 0, the same owner Spawn gives to room objects.
        for (auto* v : o.GetComponents<NetworkView>())
            if (v->viewID() == 0 && v->sceneViewID != 0) v->AssignIdentity(v->sceneViewID, 0);
    });
}

// ---------------------------------------------------------------- instantiate and destroy

int Network::AllocateViewId(bool sceneObject) {
    if (!session_) return 0;
    // The session counts from 1 for each new master and each rejoin; skip ids that views of
    // earlier masters, earlier stays or the scene itself already hold.
    int id = session_->AllocateViewId(sceneObject);
    // objects_ is checked too, because an entry there can outlast its view. If the session hands
    // out 1, 2 and 3 while 1 and 2 are held, the result is 3. An id of 0 ends the loop and tells
    // the caller that none is left.
    while (id != 0 && (FindView(id) || objects_.count(id)))
        id = session_->AllocateViewId(sceneObject);
    return id;
}

// Builds the object without waking it and gives every view an identity. With `allocated` set
// (Spawn), new ids are drawn and collected there; with null (OnInstantiate), the ids from the
// message are used in order. Returns null on failure, leaving no object behind once the tree has
// been built.
GameObject* Network::Build(const std::string& path, Vector3 position, Quaternion rotation,
                           const std::vector<int>& ids, int owner, int group,
                           const NetValueArray& data, std::vector<int>* allocated,
                           bool sceneObject) {
    auto tmpl = world_.resources().Load(path);
    if (!tmpl) return nullptr;
    GameObject* root = nullptr;
    try {
        ContentContext ctx{world_, tmpl->file()};
        root = &ContentLoader(world_).BuildResolved(tmpl->root(), nullptr, ctx);
    } catch (const ContentError& e) {
        world_.log().Errorf("Network instantiate of \"{}\" failed: {}", path, e.what());
        return nullptr;
    }
    // Placed before Wake, so Awake already sees the final position and rotation.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    // Ids go to the views in tree order before anything wakes, so Awake already knows the
    // owner; every client builds the same tree and so hands out the same ids.
    std::size_t next = 0;
    // The `true` includes inactive children; they need ids as well, or the numbering would depend
    // on what is active.
    for (NetworkView* v : root->GetComponentsInChildren<NetworkView>(true)) {
        int id = 0;
        if (allocated) {
            id = AllocateViewId(sceneObject);
            if (id != 0) allocated->push_back(id);
        } else if (next < ids.size()) {
            id = ids[next++];
        }
        // One view without an id spoils the whole object: with two ids for three views, the third
        // gets 0 and the tree is destroyed. Ids left over at the end are ignored.
        if (id == 0) {
            world_.log().Errorf("Network instantiate of \"{}\": no view id left for '{}'", path,
                                v->gameObject().name());
            world_.DestroyImmediate(*root);
            return nullptr;
        }
        v->AssignIdentity(id, owner, group, data);
    }
    return root;
}

// The local side of instantiation: check the right to create, build, send, record, then wake.
// OnInstantiate does the same for other clients, without the sending.
GameObject* Network::Spawn(const std::string& path, Vector3 position, Quaternion rotation,
                           int group, NetValueArray data, bool sceneObject) {
    if (!inRoom()) {
        world_.log().Warningf("Network instantiate of \"{}\" outside a room", path);
        return nullptr;
    }
    if (sceneObject && !isMasterClient()) {
        world_.log().Warningf("Only the master client creates room objects (\"{}\")", path);
        return nullptr;
    }
    // Owner 0 marks a room object, which no single player owns; Destroy relies on this.
    const int owner = sceneObject ? 0 : LocalActor();
    std::vector<int> ids;
    GameObject* root = Build(path, position, rotation, {}, owner, group, data, &ids, sceneObject);
    if (!root) return nullptr;
    // The first view id is the key under which all clients file the object, so one without views
    // could not be destroyed over the network.
    if (ids.empty()) {
        world_.log().Errorf("Network instantiate of \"{}\": the template has no NetworkView", path);
        world_.DestroyImmediate(*root);
        return nullptr;
    }
    // Sent before the new object wakes, so calls its Awake makes follow the object.
    session_->Instantiate(path, ids, ToWire(position), ToWire(rotation),
                          static_cast<std::uint8_t>(group), data, sceneObject);
    // Recorded before Spawned, so an Awake or OnNetworkInstantiate handler that calls Destroy
    // finds the entry.
    objects_[ids.front()] = NetObject{Ref<GameObject>(root), owner, ids};
    Spawned(*root, NetworkMessageInfo{player(), time(), root->GetComponent<NetworkView>()});
    return root;
}

// Wakes the object, then tells the root's own components; those on children are not called. The
// list is collected after Wake, so components added by Awake are included.
void Network::Spawned(GameObject& root, const NetworkMessageInfo& info) {
    ContentLoader(world_).Wake(root);
    // Weak references are gathered first, because a handler may add or remove components or
    // destroy the object while the others are still to be called.
    std::vector<Ref<Component>> heard;
    for (auto& c : root.components())
        if (c->Type().Overrides(Callback::OnNetworkInstantiate)) heard.emplace_back(c.get());
    for (auto& ref : heard)
        if (Component* c = ref.Get(); c && !c->IsDestroying()) c->OnNetworkInstantiate(info);
}

GameObject* Network::Instantiate(const std::string& path, Vector3 position, Quaternion rotation,
                                 int group, NetValueArray data) {
    return Spawn(path, position, rotation, group, std::move(data), false);
}

GameObject* Network::InstantiateSceneObject(const std::string& path, Vector3 position,
                                            Quaternion rotation, int group, NetValueArray data) {
    return Spawn(path, position, rotation, group, std::move(data), true);
}

void Network::OnInstantiate(const net::Instantiate& m) {
    if (m.viewIds.empty()) return;
    // One id in use rejects the whole message before anything is built; otherwise two views would
    // compete for the same id.
    for (int id : m.viewIds)
        if (FindView(id)) {
            world_.log().Warningf("Network instantiate of \"{}\": view id {} exists already",
                                  m.prefab, id);
            return;
        }
    const int owner = m.sceneObject ? 0 : m.sender;
    std::vector<int> ids(m.viewIds.begin(), m.viewIds.end());
    GameObject* root = Build(m.prefab, FromWire(m.position), FromWire(m.rotation), ids, owner,
                             m.group, m.data, nullptr, m.sceneObject);
    if (!root) return;
    objects_[ids.front()] = NetObject{Ref<GameObject>(root), owner, ids};
    Spawned(*root, NetworkMessageInfo{PlayerById(m.sender), m.serverTime,
                                      root->GetComponent<NetworkView>()});
}

// Any view of the object identifies it, since all its ids are searched, but `object` itself must
// carry that view. Destroying a child with a view therefore removes the entire instantiated
// object.
bool Network::Destroy(GameObject& object) {
    NetworkView* view = object.GetComponent<NetworkView>();
    auto it = view ? std::find_if(objects_.begin(), objects_.end(),
                                  [&](const auto& kv) {
                                      const auto& ids = kv.second.viewIds;
                                      return std::find(ids.begin(), ids.end(), view->viewID()) !=
                                             ids.end();
                                  })
                   : objects_.end();
    if (it == objects_.end()) {
        world_.log().Warningf("Network destroy of '{}': not a network-instantiated object",
                              object.name());
        return false;
    }
    const NetObject& obj = it->second;
    // The master may destroy anything instantiated, a player only what is theirs. The test for 0
    // keeps room objects out of the owner rule even if LocalActor() is 0.
    const bool mayDestroy = isMasterClient() || (obj.owner != 0 && obj.owner == LocalActor());
    if (!mayDestroy) {
        world_.log().Warningf("Network destroy of '{}': owned by another player", object.name());
        return false;
    }
    // The key, the object's first view id, is sent, whichever view was used to find it, because
    // OnDestroy on the other side looks up by key alone.
    session_->Destroy(it->first);
    if (GameObject* go = obj.object.Get()) world_.Destroy(*go);
    objects_.erase(it);
    return true;
}

void Network::OnDestroy(int viewId) {
    auto it = objects_.find(viewId);
    // An unknown id is ignored without a log entry, as when the object was already removed here.
    if (it == objects_.end()) return;
    if (GameObject* go = it->second.object.Get()) world_.Destroy(*go);
    objects_.erase(it);
}

// Covers only what was instantiated over the network. Scene views are not in objects_ and stay.
void Network::DestroyAllNetObjects() {
    for (auto& [id, obj] : objects_)
        if (GameObject* go = obj.object.Get()) world_.Destroy(*go);
    objects_.clear();
}

// ---------------------------------------------------------------- remote calls

void Network::SendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                      NetValueArray args) {
    if (view.viewID() == 0) {
        world_.log().Warningf("RPC \"{}\" on '{}': the view has no id", method,
                              view.gameObject().name());
        return;
    }
    if (!inRoom()) {
        world_.log().Warningf("RPC \"{}\" outside a room", method);
        return;
    }
    using T = net::RpcTarget;
    // A target is split into two separate choices: who gets the call, and whether it is buffered.
    // All, unbuffered, is the starting point, so each case sets only what differs: AllBuffered
    // changes just the flag, AllBufferedViaServer both.
    T wire = T::All;
    bool buffered = false;
    switch (target) {
        case RpcTarget::All:
            break;
        case RpcTarget::Others:
            wire = T::Others;
            break;
        case RpcTarget::MasterClient:
            wire = T::MasterClient;
            break;
        case RpcTarget::AllBuffered:
            buffered = true;
            break;
        case RpcTarget::OthersBuffered:
            wire = T::Others;
            buffered = true;
            break;
        case RpcTarget::AllViaServer:
            wire = T::AllViaServer;
            break;
        case RpcTarget::AllBufferedViaServer:
            wire = T::AllViaServer;
            buffered = true;
            break;
    }
    session_->SendRpc(view.viewID(), method, std::move(args), wire, buffered);
}

void Network::SendRpcTo(NetworkView& view, const std::string& method, int actor,
                        NetValueArray args) {
    if (view.viewID() == 0 || !inRoom()) {
        world_.log().Warningf("RPC \"{}\" to player {}: no view id, or outside a room", method,
                              actor);
        return;
    }
    // A call to a single player is never buffered, hence the fixed false.
    session_->SendRpc(view.viewID(), method, std::move(args), net::RpcTarget::Actor, false, actor);
}

void Network::OnRpc(const net::Rpc& call) {
    NetworkView* view = FindView(call.viewId);
    if (!view) {
        world_.log().Warningf("RPC \"{}\" for view {}, which does not exist here", call.method,
                              call.viewId);
        return;
    }
    RunRpc(*view, call.method, call.args, call.sender, call.serverTime);
}

// Runs the method on every component of the view's object that has a handler for it, not just the
// first; children are not searched.
void Network::RunRpc(NetworkView& view, const std::string& method, const NetValueArray& args,
                     int sender, double timestamp) {
    const NetworkMessageInfo info{PlayerById(sender), timestamp, &view};
    // A handler may destroy the object; the log names it as it was.
    const std::string objectName = view.gameObject().name();
    const int viewId = view.viewID();
    bool found = false;
    // Handlers can change the component list or destroy components, so the loop walks a copy of
    // weak references and checks each one just before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : view.gameObject().components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsDestroying()) continue;
        const RpcTable* table = RpcTableOf(c->Type());
        const RpcTable::Handler* h = table ? table->Find(method) : nullptr;
        if (!h) continue;
        // Set before the call, so a handler that rejects its arguments logs its own error and not
        // also the missing-handler warning.
        found = true;
        const std::string error = (*h)(*c, args, info, this);
        if (!error.empty())
            world_.log().Warningf("RPC \"{}\" on '{}' (view {}) not run: {}", method, objectName,
                                  viewId, error);
    }
    if (!found)
        world_.log().Warningf("RPC \"{}\" has no handler on '{}' (view {})", method, objectName,
                              viewId);
}

// ---------------------------------------------------------------- state streams

void Network::OnSerializeNetwork() {
    // The session is flushed outside a room as well, since other requests may be waiting. In
    // offline mode the transport is left alone.
    if (!session_) return;
    if (inRoom()) SerializeViews();
    // What this frame sent leaves now, not with the next frame's polling.
    session_->Flush();
    if (transport_ && !offline_) transport_->Flush();
}

void Network::SerializeViews() {
    const double now = world_.time().unscaledTime;
    if (now < nextSerialize_) return;
    // The lower bound of 1 avoids dividing by zero: a rate of 0 sends once a second.
    const double period = 1.0 / std::max(1, serializationRate());
    // Steps from the planned time, not from now, so small delays do not add up: at rate 10, due at
    // 5.00 and run at 5.03, the next is due at 5.10. After a long stall, run at 5.25, the step
    // would still lie in the past, so the next line restarts from now and gives 5.35 instead of a
    // burst of catch-up sends.
    nextSerialize_ = std::max(nextSerialize_ + period, now);
    if (nextSerialize_ <= now) nextSerialize_ = now + period;
    // The components called below may create or destroy views and so change views_; the loop
    // therefore works on its own list and resolves each reference again.
    std::vector<Ref<NetworkView>> mine;
    for (auto& [id, ref] : views_)
        if (NetworkView* v = ref.Get(); v && v->isMine() && !v->IsDestroying()) mine.push_back(ref);
    for (auto& ref : mine) {
        NetworkView* v = ref.Get();
        if (!v || v->synchronization == ViewSynchronization::Off || v->observed().empty()) continue;
        if (!v->gameObject().activeInHierarchy()) continue;
        NetworkStream stream;
        const NetworkMessageInfo info{player(), time(), v};
        // All observed components write to one stream, one after another, so observed() must have
        // the same order on every client for OnState to hand each its own values.
        for (auto& c : v->observed())
            if (Component* comp = c.Get()) comp->OnSerializeNetworkView(stream, info);
        if (stream.Count() == 0) continue;
        const bool everyTick = v->synchronization == ViewSynchronization::EveryTick;
        // Except in EveryTick mode, values equal to those last sent are skipped, so a view at rest
        // costs no traffic.
        if (!everyTick && stream.values() == v->lastSent()) continue;
        v->lastSent() = stream.values();
        session_->SendState(v->viewID(), stream.values());
    }
}

void Network::OnState(const net::State& s) {
    NetworkView* view = FindView(s.viewId);
    if (!view || view->isMine()) return;  // a stream for a view we own, or one gone, is stale
    // Only the one who controls a view speaks for it: its owner, or the master for room views.
    const int controller = view->isSceneView() ? masterClient().ID : view->ownerId();
    if (s.sender != controller) {
        world_.log().Warningf("State of view {} from player {}, who does not control it", s.viewId,
                              s.sender);
        return;
    }
    // Built from received values, the stream makes the same OnSerializeNetworkView that writes on
    // the controlling side read here.
    NetworkStream stream(s.values, this);
    const NetworkMessageInfo info{PlayerById(s.sender), s.serverTime, view};
    // A component may destroy the view while reading; this reference shows whether it still exists
    // before the warning uses its name.
    Ref<NetworkView> keep(view);
    for (auto& c : view->observed())
        if (Component* comp = c.Get()) comp->OnSerializeNetworkView(stream, info);
    if (!stream.error().empty() && keep)
        world_.log().Warningf("State of '{}' (view {}): {}", view->gameObject().name(),
                              view->viewID(), stream.error());
}

}  // namespace vx
