/*
 * Keeps an object's place in a tree of transforms and works out its world pose from local values.
 * Setters write the local position, rotation or scale and call Invalidate, which marks the
 * subtree; reading a world matrix, rotation or scale runs Refresh, which rebuilds stale parents
 * first and caches the result. World setters convert through the parent, so the local values
 * remain the only source. SetParent rewires both ends of the link and can then restore the earlier
 * world pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"

namespace engine {

Transform::~Transform() = default;

glm::vec3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::set_localEulerAngles(const glm::vec3& e) {
    localRotation_ = math::Euler(e);
    Invalidate();
}

void Transform::Invalidate() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    // The product applies scale first, then rotation, then translation: with no rotation, scale 2
    // and position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        parent_->Refresh();
        world_ = parent_->world_ * m;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // A per-axis product, which leaves out the skew that a rotated child under an unevenly
        // scaled parent has in the matrix.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = m;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    inverseDirty_ = true;
    // Counts rebuilds, so several setter calls between two reads raise it by one.
    ++version_;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}
const glm::mat4& Transform::worldToLocalMatrix() const {
    Refresh();
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
// Placing a transform where it already is changes nothing: its subtree keeps its world version,
// so what watches for movement (UI hover, physics sync, renderers) is not woken every frame by
// code that places things each frame.
void Transform::set_position(const glm::vec3& p) {
    const glm::vec3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    if (local == localPosition_) return;
    localPosition_ = local;
    Invalidate();
}
glm::quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}
void Transform::set_rotation(const glm::quat& q) {
    glm::quat n = glm::normalize(q);
    // Taking the parent's rotation off the left solves parent * local = n for local.
    const glm::quat local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
    if (local == localRotation_) return;
    localRotation_ = local;
    Invalidate();
}
glm::vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::set_eulerAngles(const glm::vec3& e) { set_rotation(math::Euler(e)); }
glm::vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::set_forward(const glm::vec3& f) { set_rotation(math::LookRotation(f)); }

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // A w of 0 drops the translation but keeps the scale, unlike TransformDirection, which only
    // rotates.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& d, bool relativeToSelf) {
    set_position(position() + (relativeToSelf ? TransformDirection(d) : d));
}
void Transform::Rotate(const glm::vec3& e, bool relativeToSelf) {
    glm::quat r = math::Euler(e);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left, about world axes.
        localRotation_ = glm::normalize(localRotation_ * r);
        Invalidate();
    } else
        set_rotation(r * rotation());
}
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: pivot x = 1, position x = 3 and half a turn about y give 1
    // - 2 = -1.
    set_position(point + r * (position() - point));
    set_rotation(r * rotation());
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    if (glm::length(d) < 1e-7f) return;
    set_rotation(math::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
    // walks up the parents endless.
    if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
    // Read before the link changes, since all three depend on the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    dirty_ = false;  // so that the whole moved subtree is marked
    Invalidate();
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.0f);
        // Divides per axis: world scale 6 under a parent scaled 2 becomes local 3. A zero parent
        // axis cannot be divided out, so the world value is taken as the local one.
        localScale_ = glm::vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
        Invalidate();
    }
    gameObject()->RefreshActive();
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->destroyed() || c->gameObject()->name != head) continue;
        if (slash == std::string::npos) return c;
        // A failed deeper search goes on to the next sibling of the same name: for "a/b", a first
        // "a" without a "b" does not end it.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removed first, so the index counts the other siblings: moving A to 2 in A, B, C gives B, C,
    // A.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, this);
}

bool Transform::IsChildOf(const Transform* p) const {
    // Starts at this transform, so it counts as its own child; a null argument gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
