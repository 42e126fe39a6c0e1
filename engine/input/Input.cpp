/*
 * Gathers device and scripted input into state that game code polls once a frame. The Queue
 * functions only append events; OnFrameBegin takes the frame number, passes the events through
 * Apply, and then derives the emulated mouse, the buttons and the axes from the result. Down and
 * up queries compare a stored frame number with the current one, so no flags have to be cleared
 * when a frame ends. While at least one reason blocks input, key, mouse button, button and axis
 * queries read as idle, though events are still applied underneath.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

constexpr float kMouseAxisScale = 0.1f;

// Built on first use. The names are lower case because lookups pass through Canonical, and a name
// that is not in the set is still tracked, at the cost of one warning.
const std::set<std::string, std::less<>>& KnownKeys() {
    static const std::set<std::string, std::less<>> keys = [] {
        std::set<std::string, std::less<>> k = {
            "space", "escape",    "return",      "tab",          "backspace",    "delete",    "insert",
            "home",  "end",       "pageup",      "pagedown",     "up",           "down",      "left",
            "right", "leftshift", "rightshift",  "leftcontrol",  "rightcontrol", "leftalt",   "rightalt",
            "minus", "equals",    "comma",       "period",       "slash",        "backslash", "semicolon",
            "quote", "backquote", "leftbracket", "rightbracket", "menu",
        };
        for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) k.insert(std::string(1, c));
        for (int f = 1; f <= 12; ++f) k.insert("f" + std::to_string(f));
        return k;
    }();
    return keys;
}

// A lifted touch stays in the list for the rest of its frame so that readers can see the lift;
// this tells it from a finger still down.
bool IsLive(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }

}  // namespace

// Records a frame number only when the state flips and returns whether it did. A key pressed in
// frame 10 and held through frame 12 keeps downFrame 10, so its down query is true in frame 10
// alone.
bool Input::Transitions::Set(bool on, long f) {
    if (held == on) return false;
    held = on;
    (on ? downFrame : upFrame) = f;
    return true;
}

Input::Input(Engine& engine) : Service(engine) {
    blockers_.reserve(4);
    RegisterAxis({"Horizontal", AxisSource::Keys, {"d", "right"}, {"a", "left"}});
    RegisterAxis({"Vertical", AxisSource::Keys, {"w", "up"}, {"s", "down"}});
    RegisterAxis({"Mouse X", AxisSource::MouseX, {}, {}, kMouseAxisScale});
    RegisterAxis({"Mouse Y", AxisSource::MouseY, {}, {}, kMouseAxisScale});
    RegisterAxis({"Mouse ScrollWheel", AxisSource::ScrollWheel, {}, {}, kMouseAxisScale});
    // Registration lowers key names, so "Space" is stored and looked up as "space".
    RegisterButton("Jump", {"Space"});
    RegisterButton("FireBullets", {"LeftControl"});
}

std::string Input::Canonical(std::string_view keyName) {
    std::string s(keyName);
    // The cast to unsigned char is needed because tolower is undefined for a negative char value.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Input::IsKnownKey(std::string_view name) { return KnownKeys().count(Canonical(name)) > 0; }

// ------------------------------------------------------------------ reading

bool Input::KeyHeld(const std::string& canonical) const {
    // Uses find rather than the index operator, so asking about a key that was never pressed adds
    // no entry.
    auto it = keys_.find(canonical);
    return it != keys_.end() && it->second.held;
}

bool Input::GetKey(std::string_view name) const {
    if (blocked_) return false;
    const std::string key = Canonical(name);
    // A key put on the ignore list reads as up here, though it is still physically held, until its
    // release takes it off the list.
    return KeyHeld(key) && !ignoredKeys_.count(key);
}

bool Input::GetKeyDown(std::string_view name) const {
    if (blocked_) return false;
    auto it = keys_.find(Canonical(name));
    return it != keys_.end() && it->second.downFrame == frame_;
}

bool Input::GetKeyUp(std::string_view name) const {
    if (blocked_) return false;
    auto it = keys_.find(Canonical(name));
    return it != keys_.end() && it->second.upFrame == frame_;
}

bool Input::anyKey() const {
    if (blocked_) return false;
    // Mouse buttons count as keys here, including the press that a finger makes through mouse
    // emulation.
    return std::any_of(keys_.begin(), keys_.end(),
                       [&](auto& k) { return k.second.held && !ignoredKeys_.count(k.first); }) ||
           std::any_of(std::begin(mouse_), std::end(mouse_), [](auto& m) { return m.held; });
}

bool Input::anyKeyDown() const {
    if (blocked_) return false;
    return std::any_of(keys_.begin(), keys_.end(), [&](auto& k) { return k.second.downFrame == frame_; }) ||
           std::any_of(std::begin(mouse_), std::end(mouse_), [&](auto& m) { return m.downFrame == frame_; });
}

// The range test comes before the array access, so an index outside the buttons reads as not
// pressed.
bool Input::GetMouseButton(int b) const { return !blocked_ && b >= 0 && b < kMouseButtons && mouse_[b].held; }
bool Input::GetMouseButtonDown(int b) const {
    return !blocked_ && b >= 0 && b < kMouseButtons && mouse_[b].downFrame == frame_;
}
bool Input::GetMouseButtonUp(int b) const {
    return !blocked_ && b >= 0 && b < kMouseButtons && mouse_[b].upFrame == frame_;
}

const std::vector<Touch>& Input::touches() const {
    // The caller gets a reference, so the blocked case needs an empty list that outlives the call.
    static const std::vector<Touch> none;
    return blocked_ ? none : touches_;
}

bool Input::BlockedBy(std::string_view reason) const {
    return std::find(blockers_.begin(), blockers_.end(), reason) != blockers_.end();
}

// Each reason is held at most once, and input stays blocked until the last one is gone: with
// "menu" and "dialog" both on, lifting "menu" changes nothing for readers. Switching the same
// reason on twice needs only one switch off.
void Input::Block(const std::string& reason, bool on) {
    const auto it = std::find(blockers_.begin(), blockers_.end(), reason);
    if (on && it == blockers_.end())
        blockers_.push_back(reason);
    else if (!on && it != blockers_.end())
        blockers_.erase(it);
    const bool blocked = !blockers_.empty();
    // Only the step from blocked to free gets here. Keys still down at that moment go on the
    // ignore list, so a key that closed a menu does not also act in the game through GetKey before
    // it is let go.
    if (blocked_ && !blocked)
        for (auto& [key, state] : keys_)
            if (state.held) ignoredKeys_.insert(key);
    blocked_ = blocked;
}

void Input::IgnoreUntilReleased(std::string_view name) {
    const std::string key = Canonical(name);
    // Only a held key is added. An entry for a key that is up would swallow its next press, since
    // entries leave on a release.
    if (KeyHeld(key)) ignoredKeys_.insert(key);
}

Touch Input::GetTouch(int index) const {
    // An index outside the list is logged and answered with a default Touch instead of reading
    // past the end.
    if (index < 0 || index >= touchCount()) {
        engine().log().Error("GetTouch(" + std::to_string(index) + ") out of range; " + std::to_string(touchCount()) +
                             " touches this frame");
        return {};
    }
    return touches_[static_cast<size_t>(index)];
}

const Input::AxisState* Input::FindAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it != axes_.end()) return &it->second;
    // The insert succeeds only the first time, so code that polls a missing axis each frame logs
    // one error. The "axis:" prefix keeps an axis and a button of the same name apart in the
    // shared set.
    if (warned_.insert("axis:" + std::string(name)).second)
        engine().log().Error("Input axis " + std::string(name) + " is not set up");
    return nullptr;
}

const Input::ButtonState* Input::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it != buttons_.end()) return &it->second;
    if (warned_.insert("button:" + std::string(name)).second)
        engine().log().Error("Input button " + std::string(name) + " is not set up");
    return nullptr;
}

float Input::GetAxis(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    // The lookup runs before the blocked test, so a missing axis is reported even while input is
    // blocked.
    if (!a || blocked_) return 0.0f;
    // Keys and the virtual value may add up past full tilt, for example 1 + 0.5, which is cut to
    // 1. Mouse and wheel axes skip the clamp because they carry movement, which may well exceed 1.
    if (a->def.source == AxisSource::Keys) return math::Clamp(a->deviceEased + a->virtualValue, -1.0f, 1.0f);
    return a->device + a->virtualValue;
}

float Input::GetAxisRaw(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    if (!a || blocked_) return 0.0f;
    // The same sum as GetAxis but with the unsmoothed key state, so a pressed key gives full tilt
    // at once.
    if (a->def.source == AxisSource::Keys) return math::Clamp(a->device + a->virtualValue, -1.0f, 1.0f);
    return a->device + a->virtualValue;
}

bool Input::GetButton(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return !blocked_ && b && b->state.held;
}

bool Input::GetButtonDown(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return !blocked_ && b && b->state.downFrame == frame_;
}

bool Input::GetButtonUp(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return !blocked_ && b && b->state.upFrame == frame_;
}

// Goes to the table directly, so testing for an axis logs nothing, unlike FindAxis.
bool Input::HasAxis(std::string_view name) const { return axes_.find(name) != axes_.end(); }
bool Input::HasButton(std::string_view name) const { return buttons_.find(name) != buttons_.end(); }

// ------------------------------------------------------------------ registering

void Input::RegisterAxis(AxisDefinition def) {
    for (auto& k : def.positiveKeys) k = Canonical(k);
    for (auto& k : def.negativeKeys) k = Canonical(k);
    // Registering a name again replaces the definition but keeps the current values. The name is
    // used as the map key before the definition is moved from on the next line.
    AxisState& a = axes_[def.name];
    a.def = std::move(def);
}

void Input::RegisterButton(const std::string& name, std::vector<std::string> keys) {
    for (auto& k : keys) k = Canonical(k);
    // Only the keys are replaced, so a button that is held while it is registered again stays
    // held.
    buttons_[name].keys = std::move(keys);
}

Input::AxisState& Input::AxisOrRegister(const std::string& name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) return it->second;
    engine().log().Warning("Input axis " + name + " was not set up; registered as a virtual axis");
    // The definition carries just a name and no keys, so the axis gets its value from SetAxis or
    // QueueAxis.
    AxisDefinition def;
    def.name = name;
    RegisterAxis(std::move(def));
    return axes_.find(name)->second;
}

Input::ButtonState& Input::ButtonOrRegister(const std::string& name) {
    auto it = buttons_.find(name);
    if (it != buttons_.end()) return it->second;
    engine().log().Warning("Input button " + name + " was not set up; registered as a virtual button");
    RegisterButton(name);
    return buttons_.find(name)->second;
}

// ------------------------------------------------------------------ virtual layer

void Input::Report(Change::Kind kind, const std::string& name, float value, bool down) {
    if (observer_) observer_(Change{kind, name, value, down});
}

void Input::SetAxis(const std::string& name, float value) {
    // A NaN never equals itself, so it would pass the unchanged test below on each call and then
    // spread into the sums that GetAxis returns.
    if (!std::isfinite(value)) {
        engine().log().Warning("Input axis " + name + " ignored a value that is not a number");
        return;
    }
    AxisState& a = AxisOrRegister(name);
    // The value lasts across frames until it is set again, so repeating it is not a change and the
    // observer is not called.
    if (a.virtualValue == value) return;
    a.virtualValue = value;
    Report(Change::Kind::Axis, name, value, false);
}

void Input::SetButtonDown(const std::string& name) {
    // Outside a frame the press waits in the queue, so that it is stamped with the number of the
    // frame in which readers can see it.
    if (!inFrame_) return QueueButton(name, true);
    ButtonState& b = ButtonOrRegister(name);
    if (!b.virtualHeld) Report(Change::Kind::Button, name, 0.0f, true);
    b.virtualHeld = true;
    // Refreshed at once, so a GetButtonDown later in the same frame already sees the press.
    RefreshButton(b);
}

void Input::SetButtonUp(const std::string& name) {
    if (!inFrame_) return QueueButton(name, false);
    ButtonState& b = ButtonOrRegister(name);
    if (b.virtualHeld) Report(Change::Kind::Button, name, 0.0f, false);
    b.virtualHeld = false;
    // The button goes up only if none of its keys is held, since RefreshButton combines both
    // sources.
    RefreshButton(b);
}

// ------------------------------------------------------------------ UI cooperation

bool Input::IsPointerOverUI(int pointerId) const {
    if (pointerId == kMousePointer) {
        if (mouseOverUI_) return true;
        // While a finger plays the mouse, the mouse counts as over the UI when that finger is.
        // Finger ids are tested against 0 because -1 stands for no primary finger.
        if (simulateMouseWithTouches && primaryFinger_ >= 0) return IsPointerOverUI(primaryFinger_);
        return false;
    }
    for (auto& t : touches_)
        if (t.fingerId == pointerId) return t.overUI;
    return false;
}

void Input::MarkPointerOverUI(int pointerId, bool over) {
    if (pointerId == kMousePointer) {
        mouseOverUI_ = over;
        return;
    }
    // The mark lives in the touch entry and so disappears with it; an id without an entry is
    // passed over.
    for (auto& t : touches_)
        if (t.fingerId == pointerId) t.overUI = over;
}

std::vector<PointerSample> Input::pointers() const {
    std::vector<PointerSample> out;
    // Reads the real mouse rather than the emulated one, so a finger that plays the mouse is not
    // also listed as a mouse press. The blocked state is not consulted here.
    const Transitions& m = realMouse_[0];
    out.push_back(
        {kMousePointer, mousePosition_, mouseDelta_, m.downFrame == frame_, m.held, m.upFrame == frame_, false});
    // Down, held and up follow from the phase: a touch that began is down and held, a lifted one
    // is up and no longer held, and a canceled one is up with the last flag set.
    for (auto& t : touches_)
        out.push_back({t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began, IsLive(t.phase),
                       !IsLive(t.phase), t.phase == TouchPhase::Canceled});
    return out;
}

// ------------------------------------------------------------------ feeding

void Input::Enqueue(Event e) { queue_.push_back(std::move(e)); }

void Input::QueueKey(const std::string& name, bool down) {
    // Lowered before queueing, so that ControlOf, the key table and the ignore list share one
    // spelling.
    Event e{EventKind::Key, Canonical(name), {}};
    e.down = down;
    Enqueue(std::move(e));
}

void Input::QueueMouseButton(int button, bool down) {
    // Checked here because Apply uses the index on the button array without another test.
    if (button < 0 || button >= kMouseButtons) {
        engine().log().Warning("Mouse button " + std::to_string(button) + " ignored; buttons are 0 to 2");
        return;
    }
    Event e{EventKind::MouseButton, {}, {}};
    e.index = button;
    e.down = down;
    Enqueue(std::move(e));
}

void Input::QueuePointer(glm::vec2 position) {
    Event e{EventKind::Pointer, {}, {}};
    e.vec = position;
    Enqueue(std::move(e));
}

void Input::QueueScroll(glm::vec2 delta) {
    Event e{EventKind::Scroll, {}, {}};
    e.vec = delta;
    Enqueue(std::move(e));
}

void Input::QueueAxis(const std::string& name, float value) {
    Event e{EventKind::Axis, name, {}};
    e.value = value;
    Enqueue(std::move(e));
}

void Input::QueueButton(const std::string& name, bool down) {
    Event e{EventKind::Button, name, {}};
    e.down = down;
    Enqueue(std::move(e));
}

void Input::QueueTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
    Event e{EventKind::Touch, {}, {}};
    e.index = fingerId;
    e.vec = position;
    e.phase = phase;
    Enqueue(std::move(e));
}

// ------------------------------------------------------------------ the frame

std::string Input::ControlOf(const Event& e) const {
    switch (e.kind) {
        case EventKind::Key:
            return "k:" + e.name;
        case EventKind::MouseButton:
            return "m:" + std::to_string(e.index);
        case EventKind::Button:
            return "b:" + e.name;
        case EventKind::Touch:
            return "t:" + std::to_string(e.index);
        default:
            return {};  // values: the last one of the frame wins
    }
}

void Input::WarnUnknownKey(const std::string& canonical) const {
    // Both tests must pass, so a known key costs no entry in the warned set and an unknown one is
    // logged once.
    if (!KnownKeys().count(canonical) && warned_.insert("key:" + canonical).second)
        engine().log().Warning("Key " + canonical + " is not a known key name; tracked anyway");
}

// Carries out one event and returns whether it used up its control's change for this frame.
// Repeats and plain values return false, so they do not hold back what follows.
bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Key:
            WarnUnknownKey(e.name);
            // Done before the early return below, so a release lifts the ignore mark even if the
            // key was already up.
            if (!e.down) ignoredKeys_.erase(e.name);
            if (!keys_[e.name].Set(e.down, frame_)) return false;
            Report(Change::Kind::Key, e.name, 0.0f, e.down);
            return true;
        case EventKind::MouseButton:
            // Changes the real button only; UpdateMouseEmulation merges it with the finger into
            // the state that the mouse queries read.
            return realMouse_[e.index].Set(e.down, frame_);
        case EventKind::Pointer:
            if (!std::isfinite(e.vec.x) || !std::isfinite(e.vec.y)) return false;
            // Moves within a frame add up: from 10 to 14 and then to 20 gives 4 + 6 = 10, while
            // the position ends at the last one.
            mouseDelta_ += e.vec - mousePosition_;
            mousePosition_ = e.vec;
            mousePresent_ = true;
            return false;
        case EventKind::Scroll:
            if (std::isfinite(e.vec.x) && std::isfinite(e.vec.y)) scroll_ += e.vec;
            return false;
        case EventKind::Axis:
            SetAxis(e.name, e.value);
            return false;
        case EventKind::Button: {
            ButtonState& b = ButtonOrRegister(e.name);
            if (b.virtualHeld == e.down) return false;
            // The button state itself is not touched here, because UpdateButtons runs after the
            // queue is drained.
            b.virtualHeld = e.down;
            Report(Change::Kind::Button, e.name, 0.0f, e.down);
            return true;
        }
        case EventKind::Touch: {
            auto live = [&] {
                for (auto& t : touches_)
                    if (t.fingerId == e.index) return IsLive(t.phase);
                return false;
            };
            // Compared with the state after ApplyTouch, since that may turn a press into a move or
            // drop it, and then nothing has flipped.
            bool before = live();
            ApplyTouch(e.index, e.vec, e.phase);
            // Going down or lifting is a transition; moves merge within the frame.
            return before != live() || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        }
    }
    return false;
}

void Input::ApplyTouch(int id, glm::vec2 pos, TouchPhase phase) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) {
        engine().log().Warning("Touch " + std::to_string(id) + " ignored a position that is not a number");
        return;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    // An entry that lifted in this frame is still in the list but does not count as known.
    const bool known = it != touches_.end() && IsLive(it->phase);
    switch (phase) {
        case TouchPhase::Began:
            if (known) {
                engine().log().Warning("Touch " + std::to_string(id) + " went down twice; taken as a move");
                // A second press of a finger that is down becomes a move, so its entry is not
                // doubled and its start position is kept.
                return ApplyTouch(id, pos, TouchPhase::Moved);
            }
            // With multi-touch off, a new finger is dropped while another one is down.
            if (!multiTouchEnabled &&
                std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return IsLive(t.phase); }))
                return;
            if (it != touches_.end()) touches_.erase(it);  // the same finger lifted last frame
            touches_.push_back({id, pos, glm::vec2(0.0f), pos, TouchPhase::Began, false});
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!known) {
                // The finger is already gone for this frame, so a late move must not bring it back
                // as a new touch.
                if (it != touches_.end()) return;  // a move after the lift of this frame
                engine().log().Warning("Touch " + std::to_string(id) + " moved without going down; taken as down");
                return ApplyTouch(id, pos, TouchPhase::Began);
            }
            // Added up rather than overwritten, so several moves in one frame give the whole
            // distance from where the finger stood when the frame began.
            it->deltaPosition += pos - it->position;
            it->position = pos;
            // A finger that lands and moves in one frame stays Began; otherwise readers would miss
            // the start of the touch.
            if (it->phase != TouchPhase::Began && it->deltaPosition != glm::vec2(0.0f)) it->phase = TouchPhase::Moved;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!known) {
                engine().log().Warning("Touch " + std::to_string(id) + " lifted without going down; ignored");
                return;
            }
            // The lift may carry a new position, so its last stretch of movement is counted as
            // well.
            it->deltaPosition += pos - it->position;
            it->position = pos;
            it->phase = phase;
            return;
    }
}

void Input::OnFrameBegin() {
    // Must come before any event is applied, because Set stamps transitions with this number and
    // the queries compare against it.
    frame_ = engine().time().frameCount();
    inFrame_ = true;
    mouseDelta_ = glm::vec2(0.0f);
    scroll_ = glm::vec2(0.0f);

    // Fingers lifted last frame go; the others stand still unless moved below.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !IsLive(t.phase); }),
                   touches_.end());
    // The role is given up only once the entry is gone, one frame after the lift, so that
    // UpdateMouseEmulation can still see the lift and release the button.
    if (std::none_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == primaryFinger_; }))
        primaryFinger_ = -1;
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    // A control changes at most once a frame; what follows waits, in order, for the next frame.
    auto pending = std::exchange(queue_, {});
    std::set<std::string> changed, waiting;
    std::vector<Event> later;
    for (auto& e : pending) {
        std::string control = ControlOf(e);
        // Down, up and down of one key arriving together are spread out: down in this frame, up in
        // the next, down in the one after. Without this a quick tap would be pressed and released
        // before anyone could read it as held.
        if (!control.empty() && (changed.count(control) || waiting.count(control))) {
            waiting.insert(control);
            later.push_back(std::move(e));
            continue;
        }
        if (Apply(e) && !control.empty()) changed.insert(control);
    }
    // Held-back events go ahead of those queued meanwhile, which keeps the order of arrival for
    // the next frame.
    later.insert(later.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_ = std::move(later);

    // Runs once the queue is drained, so the buttons and axes below work from the final key states
    // of this frame.
    UpdateMouseEmulation();
    UpdateButtons();
    UpdateAxes();
}

void Input::UpdateMouseEmulation() {
    bool fingerHeld = false;
    if (simulateMouseWithTouches) {
        // The first finger to land takes the mouse role and keeps it until it lifts. Only a touch
        // that has just begun can take over, so a second finger already resting on the screen does
        // not make the pointer jump.
        if (primaryFinger_ < 0)
            for (auto& t : touches_)
                if (t.phase == TouchPhase::Began) {
                    primaryFinger_ = t.fingerId;
                    break;
                }
        for (auto& t : touches_)
            if (t.fingerId == primaryFinger_) {
                mousePosition_ = t.position;
                mousePresent_ = true;
                fingerHeld = IsLive(t.phase);
            }
    }
    // Button 0 is held by the real mouse or by the finger, the others by the mouse alone.
    // Switching the simulation off leaves the finger out and so releases its press.
    for (int b = 0; b < kMouseButtons; ++b) mouse_[b].Set(realMouse_[b].held || (b == 0 && fingerHeld), frame_);
}

// Held when the virtual press or at least one key holds it. Running it twice in a frame does no
// harm, because Set acts only on a change, and a second source joining in gives no new down.
void Input::RefreshButton(ButtonState& b) {
    bool held = b.virtualHeld;
    for (auto& k : b.keys) held = held || KeyHeld(k);
    b.state.Set(held, frame_);
}

void Input::UpdateButtons() {
    for (auto& [name, b] : buttons_) RefreshButton(b);
}

void Input::UpdateAxes() {
    // Unscaled time, so key axes still ease while the time scale is 0, as in a paused game.
    const float dt = static_cast<float>(engine().time().unscaledDeltaTime());
    for (auto& [name, a] : axes_) {
        const AxisDefinition& d = a.def;
        switch (d.source) {
            case AxisSource::Keys: {
                float target = 0.0f;
                // Stops at the first held key, so holding both "d" and "right" still counts as 1.
                // Opposite directions cancel to 0 below.
                for (auto& k : d.positiveKeys)
                    if (KeyHeld(k)) {
                        target += 1.0f;
                        break;
                    }
                for (auto& k : d.negativeKeys)
                    if (KeyHeld(k)) {
                        target -= 1.0f;
                        break;
                    }
                a.device = target;
                if (target != 0.0f) {
                    // A reversal starts from the middle: with snap on, an eased value of -0.6 and
                    // a target of 1 jumps to 0 before it climbs. Without snap it has to travel
                    // back through the negative side.
                    if (d.snap && a.deviceEased * target < 0.0f) a.deviceEased = 0.0f;
                    // The step is a rate times the frame time, so the tilt builds up at the same
                    // speed at different frame rates: sensitivity 3 and a frame of 0.02 s move it
                    // by 0.06.
                    a.deviceEased = math::MoveTowards(a.deviceEased, target, d.sensitivity * dt);
                } else {
                    // With no net key input the value falls back to 0 at its own rate, gravity,
                    // which may differ from the rise.
                    a.deviceEased = math::MoveTowards(a.deviceEased, 0.0f, d.gravity * dt);
                }
                break;
            }
            case AxisSource::MouseX:
                // The delta already covers the whole frame, so it is neither multiplied by the
                // frame time nor eased, and GetAxis and GetAxisRaw agree.
                a.device = a.deviceEased = mouseDelta_.x * d.sensitivity;
                break;
            case AxisSource::MouseY:
                a.device = a.deviceEased = mouseDelta_.y * d.sensitivity;
                break;
            case AxisSource::ScrollWheel:
                a.device = a.deviceEased = scroll_.y * d.sensitivity;
                break;
            case AxisSource::Virtual:
                // No device feeds this source, so the readers get the virtual value alone.
                a.device = a.deviceEased = 0.0f;
                break;
        }
    }
}

}  // namespace engine
