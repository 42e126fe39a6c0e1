#pragma once
// Position, rotation and scale relative to the parent, and the hierarchy. Euler angles follow
// the engine's convention (see engine/math/Euler.h): rotation = Ry(y) * Rx(x) * Rz(z), degrees.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class Transform : public Component {
    ENGINE_TYPE(Transform)
public:
    ~Transform() override;

    // local
    glm::vec3 localPosition() const { return localPosition_; }
    // A setter given the value already held changes nothing, not even the world version.
    void set_localPosition(const glm::vec3& p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        Invalidate();
    }
    glm::quat localRotation() const { return localRotation_; }
    void set_localRotation(const glm::quat& q) {
        const glm::quat n = glm::normalize(q);
        if (n == localRotation_) return;
        localRotation_ = n;
        Invalidate();
    }
    glm::vec3 localScale() const { return localScale_; }
    void set_localScale(const glm::vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        Invalidate();
    }
    glm::vec3 localEulerAngles() const;
    void set_localEulerAngles(const glm::vec3& e);

    // world
    glm::vec3 position() const;
    void set_position(const glm::vec3& p);
    glm::quat rotation() const;
    void set_rotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void set_eulerAngles(const glm::vec3& e);
    glm::vec3 lossyScale() const;
    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void set_forward(const glm::vec3& f);

    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& d, bool relativeToSelf = true);
    void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    // Changes whenever the world pose or scale changes (own or through an ancestor), so a system
    // can tell what moved since it last looked without comparing poses.
    unsigned long worldVersion() const {
        Refresh();
        return version_;
    }

    // hierarchy
    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    Transform* Find(const std::string& childName) const;  // direct child by name, or "a/b" path
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    bool IsChildOf(const Transform* p) const;
    Transform* root();

private:
    friend class GameObject;
    friend class Engine;
    // World values are kept until this transform or an ancestor changes; a dirty transform's
    // descendants are always dirty too, so marking stops at the first one already marked.
    void Invalidate();
    void Refresh() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable unsigned long version_ = 0;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
};

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
