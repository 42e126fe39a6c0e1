/*
 * Carries animated values to setters, transforms, active flags or components. A write first tries
 * the entry's fast slot; without a transform there it takes the slow path, which finds the target
 * and, for transform properties, fills the slot for later writes. Quaternion parts are only
 * gathered until Commit writes them. A pose is therefore Begin, then the values, then Commit;
 * Apply and Set do the Begin themselves. `entries_` and `fast_` share their indices and must grow
 * together.
 */
#include "engine/anim/PropertyBinder.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// Exactly the same float, zero's sign included (a write of one would change nothing).
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
}  // namespace

// Entries are never removed, which keeps their numbers stable. The returned reference, however,
// may dangle once another entry is added.
PropertyBinder::Entry& PropertyBinder::Find(const std::string& path, const std::string& property) {
    for (auto& e : entries_)
        if (e.path == path && e.property == property) return e;
    Entry e;
    e.path = path;
    e.property = property;
    entries_.push_back(std::move(e));
    fast_.emplace_back();
    return entries_.back();
}

void PropertyBinder::Bind(const std::string& path, const std::string& property, Setter fn) {
    Entry& e = Find(path, property);
    e.custom = std::move(fn);
    // Put looks at this slot first, so a transform left in it would bypass the new setter.
    fast_[static_cast<size_t>(&e - entries_.data())] = {};  // a setter in code goes the long way
    // Counting afresh stays right whether this call added a setter, replaced one or cleared it.
    setters_ = static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& x) { return bool(x.custom); }));
}

// A null setter clears the old one but keeps the entry and its number; the next write goes to the
// animated target again.
void PropertyBinder::Unbind(const std::string& path, const std::string& property) { Bind(path, property, nullptr); }

// One record per object, so the entries for x, y, z and w of the same target gather into the same
// quaternion. An index is returned because the vector may move its records as it grows.
std::uint32_t PropertyBinder::RotationOf(GameObject* target) {
    for (size_t i = 0; i < rotations_.size(); ++i)
        if (rotations_[i].target == target) return static_cast<std::uint32_t>(i);
    rotations_.emplace_back();
    rotations_.back().target = target;
    rotations_.back().transform = target->transform();
    return static_cast<std::uint32_t>(rotations_.size() - 1);
}

// An empty path means the root itself. The built-in names are tried first, so a component cannot
// take over a name such as "active".
bool PropertyBinder::Resolve(GameObject& root, Entry& e) {
    GameObject* g = &root;
    if (!e.path.empty()) {
        Transform* t = root.transform()->Find(e.path);
        if (!t) return false;
        g = t->gameObject();
    }
    e.target = g;
    e.component.reset();
    e.builtin = Builtin::None;
    static const std::pair<const char*, Builtin> builtins[] = {
        {"localPosition.x", Builtin::PosX},    {"localPosition.y", Builtin::PosY},
        {"localPosition.z", Builtin::PosZ},    {"localEulerAngles.x", Builtin::RotX},
        {"localEulerAngles.y", Builtin::RotY}, {"localEulerAngles.z", Builtin::RotZ},
        {"localRotation.x", Builtin::QuatX},   {"localRotation.y", Builtin::QuatY},
        {"localRotation.z", Builtin::QuatZ},   {"localRotation.w", Builtin::QuatW},
        {"localScale.x", Builtin::ScaleX},     {"localScale.y", Builtin::ScaleY},
        {"localScale.z", Builtin::ScaleZ},     {"active", Builtin::Active}};
    for (auto& [n, b] : builtins)
        if (e.property == n) {
            e.builtin = b;
            // This range test relies on QuatX to QuatW standing next to each other in the enum.
            if (b >= Builtin::QuatX && b <= Builtin::QuatW) e.rotation = RotationOf(g);
            return true;
        }
    // This only establishes that some live component accepts animated values; whether one knows
    // this property is found out at each write, in SetSlow.
    for (auto& c : g->components())
        if (auto* ap = dynamic_cast<AnimatedProperties*>(c.get()); ap && !c->destroyed()) {
            e.component = c.get();
            return true;
        }
    return false;
}

size_t PropertyBinder::EntryFor(const std::string& path, const std::string& property) {
    return static_cast<size_t>(&Find(path, property) - entries_.data());
}

// The default hint is beyond any index, so it fails the bounds test and the lookup goes on to the
// address map.
void PropertyBinder::Apply(GameObject& root, const std::string& path, const std::string& property, float v,
                           size_t hint) {
    // Poses come in the same order every frame, and clips hand over the same curve strings: the
    // hint or the string's address finds the entry at once (checked, as a freed clip's address
    // may come back for another curve).
    Entry* found = nullptr;
    if (hint < entries_.size() && entries_[hint].path == path && entries_[hint].property == property)
        found = &entries_[hint];
    else if (auto it = byCurve_.find(&path); it != byCurve_.end() && it->second < entries_.size()) {
        Entry& c = entries_[it->second];
        if (c.path == path && c.property == property) found = &c;
    }
    if (!found) {
        found = &Find(path, property);
        // The key is the address of the path string, not its text, so a later curve at the same
        // address replaces the number stored here.
        byCurve_[&path] = static_cast<size_t>(found - entries_.data());
    }
    Set(root, static_cast<size_t>(found - entries_.data()), v);
}

void PropertyBinder::Begin(GameObject& root) {
    root_ = &root;
    // Targets found before the engine last destroyed anything are still there.
    const std::uint64_t destructions = root.engine().destructions();
    if (destructions != checked_) {
        // Clearing the transforms sends each entry's next write through SetSlow, which checks its
        // target again. The entries themselves stay.
        for (Fast& f : fast_) f.transform = nullptr;
        checked_ = destructions;
    }
}

void PropertyBinder::Set(GameObject& root, size_t entry, float v) {
    // An unknown number is ignored here; Put has no such check and needs a number from EntryFor.
    if (entry >= entries_.size()) return;
    Begin(root);
    Put(entry, v);
}

// A setter made in code comes before any target, so such an entry works even if its path leads
// nowhere.
void PropertyBinder::SetSlow(GameObject& root, size_t entry, float v) {
    Entry& e = entries_[entry];
    const std::string& path = e.path;
    const std::string& property = e.property;
    if (e.custom) {
        e.custom(v);
        return;
    }
    // Looks again when the object has gone, or when a property that is not built in has lost its
    // component or never had one.
    if (!e.target || e.target->destroyed() || (e.builtin == Builtin::None && !e.component)) {
        if (!Resolve(root, e)) {
            // The flag is never reset and is shared with the warning at the end, so an entry logs
            // at most once in the binder's life, though it keeps looking for its target.
            if (!e.warned) {
                e.warned = true;
                root.engine().log().Warning("Animation of " + root.name + " has no target for '" +
                                            (path.empty() ? "" : path + ":") + property + "'");
            }
            return;
        }
    }
    GameObject* g = e.target.get();
    switch (e.builtin) {
        // A blended value can lie between 0 and 1; exactly 0.5 counts as inactive. The fast slot
        // is not filled, so this property comes through here each time.
        case Builtin::Active: g->SetActive(v > 0.5f); return;
        case Builtin::None: break;
        default:
            // From now on Put writes straight to this transform, until Bind clears the slot or
            // Begin sees that objects were destroyed.
            fast_[entry] = {g->transform(), e.builtin, e.rotation};
            return Write(*g->transform(), e.builtin, e.rotation, v);
    }
    // Several components may implement properties; the first that knows the name takes it.
    for (auto& c : g->components()) {
        auto* ap = dynamic_cast<AnimatedProperties*>(c.get());
        if (ap && !c->destroyed() && ap->SetAnimatedFloat(property, v)) return;
    }
    if (!e.warned) {
        e.warned = true;
        root.engine().log().Warning("Animation of " + root.name + " has no target for '" +
                                    (path.empty() ? "" : path + ":") + property + "'");
    }
}

// Each position, scale or Euler value changes one axis and keeps the other two as they are.
// Quaternion parts are the exception: they do not touch the transform here.
void PropertyBinder::Write(Transform& t, Builtin builtin, std::uint32_t rotation, float v) {
    auto setPos = [&](int i) {
        glm::vec3 p = t.localPosition();
        if (Same(p[i], v)) return;
        p[i] = v;
        t.set_localPosition(p);
    };
    auto setRot = [&](int i) {
        glm::vec3 r = t.localEulerAngles();
        r[i] = v;
        t.set_localEulerAngles(r);
    };
    auto setScale = [&](int i) {
        glm::vec3 s = t.localScale();
        if (Same(s[i], v)) return;
        s[i] = v;
        t.set_localScale(s);
    };
    auto stage = [&](int i) {
        Rotation& r = rotations_[rotation];
        // The first part to arrive in a pose resets the record and lists it for Commit; later
        // parts only fill it in. Comparing pose numbers saves clearing every record between poses.
        if (r.pose != pose_) {
            r.pose = pose_;
            r.q[0] = r.q[1] = r.q[2] = 0.0f;
            r.q[3] = 1.0f;
            r.set[0] = r.set[1] = r.set[2] = r.set[3] = false;
            staged_.push_back(rotation);
        }
        r.q[i] = v;
        r.set[i] = true;
    };
    switch (builtin) {
        case Builtin::QuatX: return stage(0);
        case Builtin::QuatY: return stage(1);
        case Builtin::QuatZ: return stage(2);
        case Builtin::QuatW: return stage(3);
        case Builtin::PosX: return setPos(0);
        case Builtin::PosY: return setPos(1);
        case Builtin::PosZ: return setPos(2);
        case Builtin::RotX: return setRot(0);
        case Builtin::RotY: return setRot(1);
        case Builtin::RotZ: return setRot(2);
        case Builtin::ScaleX: return setScale(0);
        case Builtin::ScaleY: return setScale(1);
        case Builtin::ScaleZ: return setScale(2);
        default: return;
    }
}

void PropertyBinder::Commit() {
    // Nothing is destroyed while a pose is written (objects go between frames, and every
    // target was checked as its parts came in), so each target is still there.
    for (std::uint32_t index : staged_) {
        Rotation& s = rotations_[index];
        Transform* t = s.transform;
        const glm::quat cur = t->localRotation();
        // When only some parts are animated, the others are taken from the current rotation below.
        // The result then depends on more than the gathered parts, so the skip applies to whole
        // quaternions only.
        const bool whole = s.set[0] && s.set[1] && s.set[2] && s.set[3];
        if (whole) {
            // The same four parts as last time, and the rotation they made still in place: the
            // write would change nothing.
            bool same = s.hasWritten && Same(cur.x, s.written.x) && Same(cur.y, s.written.y) &&
                        Same(cur.z, s.written.z) && Same(cur.w, s.written.w);
            for (int i = 0; same && i < 4; ++i) same = Same(s.from[i], s.q[i]);
            if (same) continue;
        }
        // glm keeps w first in memory order of its constructor, so name the parts.
        glm::quat q(s.set[3] ? s.q[3] : cur.w, s.set[0] ? s.q[0] : cur.x, s.set[1] ? s.q[1] : cur.y,
                    s.set[2] ? s.q[2] : cur.z);
        const float len = glm::length(q);
        // Blended parts are seldom of unit length: (0, 0, 0, 0.5) has length 0.5 and is written as
        // (0, 0, 0, 1). Near zero there is no direction to normalise, so the target keeps its
        // rotation.
        if (len > 1e-6f) t->set_localRotation(q / len);
        if (!whole) continue;
        for (int i = 0; i < 4; ++i) s.from[i] = s.q[i];
        s.hasWritten = len > 1e-6f;
        // Reading the value back, rather than keeping q / len, stores exactly what the transform
        // will report, which the bitwise comparison in the next pose needs.
        s.written = t->localRotation();
    }
    staged_.clear();
    // A new number makes the gathered parts stale, so the next pose starts from fresh ones.
    ++pose_;
    // The slow path of Put needs this root, so another Begin must come before the next pose.
    root_ = nullptr;
}

}  // namespace engine
