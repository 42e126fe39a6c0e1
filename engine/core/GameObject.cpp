/*
 * Keeps what is derived about a scene object in step with its changes: remembered component
 * lookups, the engine's tag index and the active state. SetActive leads to RefreshActive, which
 * has the engine activate or deactivate the behaviours, then goes down to the children. Hooks run
 * on the way and may change the very lists being walked.
 */
#include "engine/core/GameObject.h"

#include <ostream>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Tag& Tag::operator=(std::string_view value) {
    if (value_ == value) return *this;
    // The old text is kept because Retag runs when value_ already holds the new one.
    std::string old = std::exchange(value_, std::string(value));
    owner_->engine_->Retag(*owner_, old);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t.str(); }

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Must come before OnAttached: a remembered "none" would hide the new component from a lookup
    // made there.
    ForgetLookups();
    raw->OnAttached();
    engine_->OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    Transform* p = transform_->parent();
    // Reads the parent's stored result, so a parent has to be refreshed before its children.
    bool now = registered_ && !destroyed_ && activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // A hook may add components: walk by index.
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (!b || b->destroyed()) continue;
            if (now)
                engine_->ActivateBehaviour(b);
            else
                engine_->DeactivateBehaviour(b, true);
        }
    }
    // Children follow, one by one. A hook may reparent or free some: then start the list again;
    // those already done are settled and return at once.
    const auto& kids = transform_->children_;
    for (size_t i = 0; i < kids.size();) {
        Transform* k = kids[i];
        k->gameObject()->RefreshActive();
        // With A, B, C, if refreshing B takes A out, slot 1 holds C instead of B, so i returns to
        // 0; going on to 2 would miss C.
        i = i < kids.size() && kids[i] == k ? i + 1 : 0;
    }
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* k : transform_->children_) k->gameObject()->CollectSubtree(out);
}

void GameObject::VisitHierarchy(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        // A destroyed object hides its whole subtree, unless the walk starts at it.
        if (g->destroyed_ && g != this) continue;
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (!fn(const_cast<GameObject&>(*g))) return;
        auto& kids = g->transform_->children();
        // Pushed last to first, so the first child is popped next.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

}  // namespace engine
