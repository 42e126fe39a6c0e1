/*
 * Keeps the engine's services and game objects and moves behaviours through their life, from Awake
 * and OnEnable to the start queue or hook lists, and at the end OnDisable and OnDestroy.
 * Destruction has two stages: Destroy queues a request, and ProcessDestructions later marks the
 * subtree, frees it and closes the gaps left in objects_. Lookups walk objects_ or the tag index
 * and skip whatever is marked destroyed. Hooks can call back into this code at many points, so
 * state flags are set before a hook runs, and lists that hooks may change are walked by index or
 * from a copy.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

namespace engine {

// Members are built in the order the class declares them, so log_ exists before the three that
// take it. scenes_ and scheduler_ receive an engine whose later members, objects_ among them, are
// not built yet: their constructors may keep the reference but must not use those members.
Engine::Engine()
    : prefs_(log_), application_(log_), resources_(log_), scenes_(*this), scheduler_(*this) {}

Engine::~Engine() {
    shuttingDown_ = true;
    // Free scene objects, then persistent ones, each root with its subtree.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<GameObject*> roots;
        for (auto& o : objects_)
            if (o && !o->transform()->parent() && o->persistent_ == (pass == 1)) roots.push_back(o.get());
        // The roots were gathered first because the hooks run by FreeObject may add to objects_,
        // which would upset a loop over it.
        for (GameObject* r : roots) {
            MarkDestroyed(r);
            FreeObject(r);
        }
        CompactObjects();
    }
    objects_.clear();
    // Highest rank first: the renderer goes before what it draws, input last.
    while (!services_.empty()) {
        // The lookup entry is cleared before the service dies, so findService gives null for it
        // instead of a dying object. Services of lower rank can still be found from its
        // destructor.
        serviceByType_[services_.back().type] = nullptr;
        services_.pop_back();
    }
}

void Engine::AddService(TypeId type, int rank, std::unique_ptr<Service> service) {
    // The type id is used directly as an index. With 3 entries and type 5 the table grows to 6,
    // leaving 3 and 4 null, which findService reports as absent.
    if (type >= serviceByType_.size()) serviceByType_.resize(type + 1, nullptr);
    serviceByType_[type] = service.get();
    // Finds the first entry of a higher rank, so an equal rank lands behind those already there:
    // adding 300 to 100, 300, 400 puts it just before 400. That is also why a clash can only be
    // with the entry right before this place.
    auto at = std::upper_bound(services_.begin(), services_.end(), rank,
                               [](int r, const ServiceEntry& e) { return r < e.rank; });
    if (at != services_.begin() && std::prev(at)->rank == rank)
        log_.Error(std::string("Two services share the rank ") + std::to_string(rank) + "; they run in creation order");
    services_.insert(at, ServiceEntry{type, rank, std::move(service)});
    // ForEachService compares this count before and after each call to notice that the list has
    // shifted under it.
    ++servicesAdded_;
}

std::vector<const Service*> Engine::serviceOrder() const {
    std::vector<const Service*> out;
    for (auto& e : services_) out.push_back(e.service.get());
    return out;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* g = owned.get();
    // The serial stays with the object for life and gives its creation order; slot_ is its current
    // index in objects_ and changes when CompactObjects moves it.
    g->serial_ = nextSerial_++;
    g->slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        g->transform()->parent_ = parent->transform();
        parent->transform()->children_.push_back(g->transform());
        // Inherited from the parent, because lookups test the flag on each object and not on its
        // root.
        g->persistent_ = parent->persistent_;
    }
    Register(g);
    return g;
}

void Engine::Register(GameObject* g) {
    g->registered_ = true;
    g->RefreshActive();
}

void Engine::OnComponentAttached(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    // Numbered even when the object is inactive, so the order follows attachment and not the
    // moment of activation.
    b->order_ = nextOrder_++;
    if (b->gameObject()->activeInHierarchy()) ActivateBehaviour(b);
}

// Brings a behaviour as far as its state allows. The first time it gets Awake, OnEnable and a
// place in the start queue; when switched on again after Start, it gets OnEnable and goes straight
// back into the hook lists. Repeated calls do no harm, as awoken_ and runnable_ stop the second
// one.
void Engine::ActivateBehaviour(Behaviour* b) {
    if (buildDepth_ > 0) {
        deferredActivation_.push_back(b);
        return;
    }
    // enabled_ is not tested yet: a disabled behaviour on an active object still gets Awake, but
    // no OnEnable.
    if (b->destroyed() || !b->gameObject()->activeInHierarchy()) return;
    if (!b->awoken_) {
        // Set before the call, so an Awake that throws or leads back here is not run twice.
        b->awoken_ = true;
        try {
            b->Awake();
        } catch (...) {
            ReportException("Awake", b);
        }
    }
    // Awake may have switched things off.
    if (b->destroyed() || !b->enabled_ || b->runnable_ || !b->gameObject()->activeInHierarchy()) return;
    // Set before OnEnable, so a behaviour that switches itself off inside the hook is seen as
    // running and gets its OnDisable.
    b->runnable_ = true;
    try {
        b->OnEnable();
    } catch (...) {
        ReportException("OnEnable", b);
    }
    if (!b->started_)
        startQueue_.push_back(b);
    else
        ListHooks(b);
}

void Engine::ListHooks(Behaviour* b) {
    fixedUpdates_.Add(b);
    updates_.Add(b);
    lateUpdates_.Add(b);
}

void Engine::UnlistHooks(Behaviour* b) {
    fixedUpdates_.Remove(b);
    updates_.Remove(b);
    lateUpdates_.Remove(b);
}

// Routines are stopped even for a behaviour that is not running, hence the order of the first two
// lines. Clearing runnable_ before the hook gives one OnDisable for each OnEnable, even if
// OnDisable leads back here.
void Engine::DeactivateBehaviour(Behaviour* b, bool stopRoutines) {
    if (stopRoutines) scheduler_.StopAll(*b);
    if (!b->runnable_) return;
    b->runnable_ = false;
    UnlistHooks(b);
    try {
        b->OnDisable();
    } catch (...) {
        ReportException("OnDisable", b);
    }
}

Engine::BuildScope::BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
Engine::BuildScope::~BuildScope() {
    // Scopes nest, and the outermost one ends the build. The depth is already 0 when EndBuild
    // runs; otherwise ActivateBehaviour would just queue everything again.
    if (--e_.buildDepth_ == 0) e_.EndBuild();
}

void Engine::EndBuild() {
    // Awake/OnEnable in build order; a hook that builds more objects appends to the list.
    for (size_t i = 0; i < deferredActivation_.size(); ++i) {
        // Copied out of the vector, since a hook may grow it. A hook that opens and closes its own
        // BuildScope even runs EndBuild again, which empties the list; this loop then ends on its
        // size check.
        Ref<Behaviour> r = deferredActivation_[i];
        if (Behaviour* b = r.get()) ActivateBehaviour(b);
    }
    deferredActivation_.clear();
}

void Engine::Destroy(GameObject* obj, double delay) {
    if (!obj || obj->destroyed_) return;
    // The object is not marked here, so lookups find it until it is freed, and a second request
    // just adds an entry that is skipped later. A delay of 2 at time 10 is due at 12; a negative
    // delay counts as 0. Scaled time means a delayed request waits while the time scale is 0.
    destroyQueue_.push_back({obj->life(), true, time_.time() + std::max(0.0, delay)});
}

void Engine::Destroy(Component* c, double delay) {
    if (!c || c->destroyed_) return;
    // FreeObject counts on the Transform staying at index 0, and the parent links run through it.
    if (dynamic_cast<Transform*>(c)) {
        log_.Error("Destroying a Transform is not allowed; destroy its object instead: " + c->gameObject()->name);
        return;
    }
    destroyQueue_.push_back({c->life(), false, time_.time() + std::max(0.0, delay)});
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // A scene load picks roots and frees whole subtrees, so the flag on a child would not save it
    // from its root's end.
    if (obj->transform()->parent()) {
        log_.Warning("DontDestroyOnLoad only works for root objects: " + obj->name);
        return;
    }
    obj->VisitHierarchy(true, [](GameObject& g) {
        g.persistent_ = true;
        return true;
    });
}

void Engine::MarkDestroyed(GameObject* obj) {
    std::vector<GameObject*> all;
    obj->CollectSubtree(all);
    // The whole subtree is flagged before any of its hooks run, so lookups and messages from those
    // hooks pass it by. The counter below goes up once per call, not once per object.
    for (GameObject* g : all) g->destroyed_ = true;
    ++destructions_;
}

// Runs OnDisable, then OnDestroy if Awake ever ran, then erases the component from its owner. The
// pointer is dead once this returns.
void Engine::FreeComponent(Component* c) {
    GameObject* g = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        DeactivateBehaviour(b, true);
        if (b->awoken_) {
            try {
                b->OnDestroy();
            } catch (...) {
                ReportException("OnDestroy", b);
            }
        }
        // Done after OnDestroy, which may itself have started routines or got the behaviour listed
        // again.
        scheduler_.Forget(*b);
        UnlistHooks(b);
    }
    c->OnDetached();
    auto& comps = g->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);  // frees it
    g->ForgetLookups();
}

// Callers run MarkDestroyed first and CompactObjects once their whole batch is freed.
void Engine::FreeObject(GameObject* root) {
    // Collect the subtree, parents before children.
    std::vector<GameObject*> all;
    root->CollectSubtree(all);
    // Disable hooks first across the subtree, then destroy hooks, as objects go inactive together.
    for (GameObject* g : all) {
        // With this cleared, ActivateBehaviour refuses the object's behaviours if a hook tries to
        // switch them on again.
        g->activeInHierarchy_ = false;
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) DeactivateBehaviour(b, true);
    }
    // Index 1 is freed again and again because each erase moves the next one down: Transform, A, B
    // becomes Transform, B and then Transform alone.
    for (GameObject* g : all) {
        // Destroy hooks in component order; the Transform goes last.
        while (g->components_.size() > 1) FreeComponent(g->components_[1].get());
        g->transform()->OnDetached();
    }
    // Only the root can have a parent outside the subtree, so one sibling list needs mending.
    if (Transform* p = root->transform()->parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root->transform()), sib.end());
    }
    // A separate pass before any object is freed, since the tag index and the links hold raw
    // pointers.
    for (GameObject* g : all) {
        g->transform()->parent_ = nullptr, g->transform()->children_.clear();
        Unlist(*g, g->tag.str());
    }
    // Each object knows its place in the list: freeing a subtree costs its own size, not the
    // scene's. The places close up in CompactObjects.
    for (GameObject* g : all) {
        objects_[g->slot_].reset();
        ++freedSlots_;
    }
}

// Moves the survivors down in order: A, null, B, null, C becomes A, B, C with slots 0, 1, 2.
// Creation order, which lookups depend on, is kept.
void Engine::CompactObjects() {
    if (freedSlots_ == 0) return;
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        objects_[i]->slot_ = kept;
        if (i != kept) objects_[kept] = std::move(objects_[i]);
        ++kept;
    }
    objects_.resize(kept);
    freedSlots_ = 0;
}

void Engine::ProcessDestructions(bool all) {
    if (destroyQueue_.empty()) return;
    const double now = time_.time();
    std::vector<PendingDestroy> later;
    // The queue is taken away whole, so a Destroy called from a hook fills a fresh one and cannot
    // disturb this loop. Such requests wait for the next call, even with no delay.
    auto queue = std::exchange(destroyQueue_, {});
    for (auto& d : queue) {
        // Already freed, for example together with a parent that stood earlier in the queue.
        if (!d.life->object) continue;
        if (!all && d.due > now + Time::kEpsilon) {
            later.push_back(d);
            continue;
        }
        if (d.isObject) {
            auto* g = static_cast<GameObject*>(d.life->object);
            MarkDestroyed(g);
            FreeObject(g);
        } else {
            auto* c = static_cast<Component*>(d.life->object);
            c->destroyed_ = true;
            // Cached lookups are dropped before the hooks run and again in FreeComponent after the
            // erase.
            c->gameObject()->ForgetLookups();
            FreeComponent(c);
        }
    }
    CompactObjects();
    // Hooks run above may have queued more; keep them for their time.
    for (auto& d : destroyQueue_) later.push_back(d);
    destroyQueue_ = std::move(later);
}


// ---------------------------------------------------------------- lookups

void Engine::ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
    // Pass 0 takes the persistent objects, pass 1 the rest. The size is read anew each time, so
    // objects that fn creates can be visited too.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject* g = objects_[i].get();
            if (!g || g->persistent_ != (pass == 0) || g->destroyed_) continue;
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (!fn(*g)) return;
        }
}

// Names have no index, so each call walks the objects until one matches.
GameObject* Engine::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject& g) {
        if (g.name == name) found = &g;
        return found == nullptr;
    });
    return found;
}

void Engine::ForEachWithTag(std::string_view tag, bool includeInactive,
                            const std::function<bool(GameObject&)>& fn) const {
    // Untagged objects are not in the index, so this case filters the full walk: other tags answer
    // true to go on, and matches pass on fn's answer.
    if (tag == Tag::kUntagged) {
        ForEachObject(includeInactive, [&](GameObject& g) { return g.tag != tag || fn(g); });
        return;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    // A hook called from fn may retag or create objects: walk by index.
    const std::vector<GameObject*>& list = it->second;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < list.size(); ++i) {
            GameObject* g = list[i];
            if (g->persistent_ != (pass == 0) || g->destroyed_) continue;
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (!fn(*g)) return;
        }
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachWithTag(tag, false, [&](GameObject& g) {
        found = &g;
        return false;
    });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachWithTag(tag, false, [&](GameObject& g) {
        out.push_back(&g);
        return true;
    });
    return out;
}

// Expects g.tag to hold the new tag already; old tells which list to leave.
void Engine::Retag(GameObject& g, std::string_view old) {
    Unlist(g, old);
    if (g.tag == Tag::kUntagged) return;
    auto it = tagged_.find(g.tag.str());
    if (it == tagged_.end()) it = tagged_.emplace(g.tag.str(), std::vector<GameObject*>()).first;
    auto& list = it->second;
    // Placed by serial, not at the end: serial 5 goes between 3 and 8. The first match for a tag
    // thus depends on creation order, not on when the tag was set.
    list.insert(std::upper_bound(list.begin(), list.end(), g.serial_,
                                 [](std::uint64_t s, const GameObject* o) { return s < o->serial_; }),
                &g);
}

void Engine::Unlist(GameObject& g, std::string_view tag) {
    if (tag == Tag::kUntagged) return;
    if (auto it = tagged_.find(tag); it != tagged_.end()) {
        std::erase(it->second, &g);
        if (it->second.empty()) tagged_.erase(it);
    }
}

// ---------------------------------------------------------------- messages

int Engine::SendMessage(GameObject* target, std::string_view name, const Value& arg) {
    if (!target || target->destroyed_ || !target->activeInHierarchy_) return 0;
    // Receivers are held by reference (a handler may destroy others); the first few live on the
    // stack, so a message in the middle of a fire fight allocates nothing.
    constexpr size_t kInline = 8;
    Ref<Behaviour> first[kInline];
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    // Receivers are gathered before any is called, as a handler may add or remove components. With
    // 10 of them, 8 go to first and 2 to more, where number 9 is read as more[1].
    for (auto& c : target->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (!b->destroyed() && b->HasOperation(name)) {
                if (count < kInline)
                    first[count] = b;
                else
                    more.emplace_back(b);
                ++count;
            }
    int n = 0;
    // A receiver freed by an earlier handler comes back null and is not counted.
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* b = (i < kInline ? first[i] : more[i - kInline]).get()) {
            b->CallOperation(name, arg);
            ++n;
        }
    return n;
}

bool Engine::InvokeOperation(std::string_view className, std::string_view op, const Value& arg) {
    Behaviour* target = nullptr;
    ForEachObject(false, [&](GameObject& g) {
        for (auto& c : g.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if (!b->destroyed() && className == b->TypeName() && b->HasOperation(op)) {
                    target = b;
                    return false;
                }
        return true;
    });
    if (!target) return false;
    // Called after the walk has ended, so the operation is free to create objects or load scenes.
    target->CallOperation(op, arg);
    return true;
}

// Call it only from inside a catch block: the bare throw below raises the current exception again
// to read its type, and with none in flight the program would terminate. A null component is
// reported as "engine".
void Engine::ReportException(const char* where, const Component* c) {
    std::string who = c && c->gameObject() ? std::string(c->TypeName()) + " on " + c->gameObject()->name : "engine";
    try {
        throw;
    } catch (const std::exception& e) {
        log_.Error(std::string("Exception in ") + where + " of " + who + ": " + e.what());
    } catch (...) {
        log_.Error(std::string("Exception in ") + where + " of " + who);
    }
}

}  // namespace engine
