#pragma once
// Keys, pointer, touches and the virtual input layer (named axes and buttons), sampled once per
// frame so that every behaviour of a frame sees the same state.
//
// Feeding: devices and the scripted runner call the Queue* functions at any time; the changes
// take effect at the start of the next frame (phase 1, OnFrameBegin), so "went down this frame"
// is exact. A control (key, mouse button, virtual button, finger) changes state at most once per
// frame: a later change queued for the same frame waits for the next one, so a press released
// within one frame is still seen as one frame down and one frame up, never lost.
//
// On-screen sticks and buttons call SetAxis / SetButtonDown / SetButtonUp, which act at once
// when called inside a frame (the widget's handler runs during the frame) and are queued like
// the Queue* calls when called between frames.
//
// Key names are plain words compared without case: letters "A".."Z", digits "0".."9", "Space",
// "Escape" (also the Android back key), "Return", "Tab", "Backspace", "Delete", "Up", "Down",
// "Left", "Right", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
// "RightAlt", "F1".."F12". Other names are tracked too, with a warning the first time.
//
// Pointer: mouse buttons 0..2 and the position in screen pixels (origin bottom left). With
// simulateMouseWithTouches (on by default) the first finger down acts as mouse button 0 and moves
// the pointer, as phones expect; later fingers are touches only.
//
// Default axes: "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up), eased from keys at
// 3 units per second of real time and snapping through 0 on reversal; "Mouse X" / "Mouse Y"
// (0.1 per pixel the mouse moved this frame); "Mouse ScrollWheel" (0.1 per wheel notch this
// frame, forward positive). Each axis adds the value set by SetAxis/QueueAxis (held until changed)
// to what the devices give; key-driven axes are clamped to -1..1. Default buttons: "Jump" (Space)
// and "FireBullets" (LeftControl); a button is held while any of its keys or its virtual state is.
//
// Blocking: while something covers the whole game (a full-screen ad), set_blocked(true) makes
// every key, mouse button, touch, axis, button and the wheel read as idle to the game; the UI
// system still gets the pointers (pointers()) so the cover's own controls work. When the block
// ends, keys still held are ignored until they are released, so the press that closed the cover
// does not reach the game beneath. Several covers may block at once, each under a reason of its
// own (set_blocked is the reason "cover", a full-screen ad's; a level's briefing has another):
// input stays blocked until the last of them lets go. IgnoreUntilReleased does the same for one key (a scene that
// starts while its back key is still down from the scene before).
//
// Recording: an observer set with set_changeObserver hears every key transition, every new value
// of an axis's virtual part and every change of a virtual button, in the frame the game first
// sees it (queued changes when the frame applies them, in-frame calls at once). Key-driven axes
// and key-held buttons follow from the keys, so they are not reported on their own.
#include <glm/glm.hpp>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Service.h"
#include "engine/input/Touch.h"

namespace engine {

enum class AxisSource { Keys, MouseX, MouseY, ScrollWheel, Virtual };

struct AxisDefinition {
    std::string name;
    AxisSource source = AxisSource::Virtual;
    std::vector<std::string> positiveKeys;
    std::vector<std::string> negativeKeys;
    float sensitivity = 3.0f;  // keys: units per second towards the target; mouse: per pixel or notch
    float gravity = 3.0f;      // keys: units per second back to 0 when released
    bool snap = true;          // keys: jump to 0 when the opposite direction is pressed
};

// What the UI sees of one pointer this frame: the mouse (button 0) or one finger.
struct PointerSample {
    int pointerId = 0;  // Input::kMousePointer or the finger id
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    bool down = false;  // went down this frame
    bool held = false;
    bool up = false;  // released (or canceled) this frame
    bool canceled = false;
};

class Input : public Service {
public:
    static constexpr int kRank = service_rank::Input;
    static constexpr int kMousePointer = -1;
    static constexpr int kMouseButtons = 3;

    explicit Input(Engine& engine);

    // --- keys ---
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    static bool IsKnownKey(std::string_view name);

    // --- pointer ---
    glm::vec2 mousePosition() const { return mousePosition_; }
    // Whether a mouse (or a finger standing in for it) has given a position yet: a phone, or a
    // headless run, has none, and nothing can hover there.
    bool mousePresent() const { return mousePresent_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    glm::vec2 mouseScrollDelta() const { return blocked_ ? glm::vec2(0.0f) : scroll_; }
    bool simulateMouseWithTouches = true;

    // --- touches ---
    int touchCount() const { return blocked_ ? 0 : static_cast<int>(touches_.size()); }
    // Out of range: an error is logged and an empty touch returned.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const;
    // Off: only the first finger down is reported until it lifts.
    bool multiTouchEnabled = true;

    // --- virtual input layer ---
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    void SetAxis(const std::string& name, float value);
    void SetButtonDown(const std::string& name);
    void SetButtonUp(const std::string& name);
    // Re-registering a name replaces its definition and keeps its virtual value.
    void RegisterAxis(AxisDefinition def);
    void RegisterButton(const std::string& name, std::vector<std::string> keys = {});
    bool HasAxis(std::string_view name) const;
    bool HasButton(std::string_view name) const;

    // --- UI cooperation ---
    // For the mouse: the pointer is over a UI widget (or its press began on one); for a finger:
    // it went down on one. Gameplay that reads raw pointer input checks this first.
    bool IsPointerOverUI(int pointerId = kMousePointer) const;
    void MarkPointerOverUI(int pointerId, bool over);
    // The mouse (button 0) and every finger, as sampled this frame.
    std::vector<PointerSample> pointers() const;

    // --- blocking ---
    bool blocked() const { return blocked_; }
    void set_blocked(bool on) { Block("cover", on); }
    void Block(const std::string& reason, bool on);
    bool BlockedBy(std::string_view reason) const;
    // A held key reads as up until it has been released; a key that is up is left alone.
    void IgnoreUntilReleased(std::string_view name);

    // --- feeding (applied at the start of the next frame) ---
    void QueueKey(const std::string& name, bool down);
    void QueueMouseButton(int button, bool down);
    void QueuePointer(glm::vec2 position);
    void QueueScroll(glm::vec2 delta);
    void QueueScroll(float delta) { QueueScroll(glm::vec2(0.0f, delta)); }
    void QueueAxis(const std::string& name, float value);
    void QueueButton(const std::string& name, bool down);
    void QueueTouch(int fingerId, glm::vec2 position, TouchPhase phase);

    void OnFrameBegin() override;
    void OnFrameEnd() override { inFrame_ = false; }

    // --- recording ---
    struct Change {
        enum class Kind { Key, Axis, Button };
        Kind kind = Kind::Key;
        std::string name;    // keys in their canonical (lower-case) form
        float value = 0.0f;  // axis
        bool down = false;   // key, button
    };
    void set_changeObserver(std::function<void(const Change&)> observer) { observer_ = std::move(observer); }

private:
    enum class EventKind { Key, MouseButton, Pointer, Scroll, Axis, Button, Touch };
    struct Event {
        EventKind kind;
        std::string name;
        int index = 0;
        glm::vec2 vec{0.0f};
        float value = 0.0f;
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
    };
    struct Transitions {
        bool held = false;
        long downFrame = -1;
        long upFrame = -1;
        // Returns whether the state changed.
        bool Set(bool on, long frame);
    };
    struct AxisState {
        AxisDefinition def;
        float device = 0.0f;        // raw device value this frame
        float deviceEased = 0.0f;   // keys eased towards `device`
        float virtualValue = 0.0f;  // from SetAxis / QueueAxis
    };
    struct ButtonState {
        std::vector<std::string> keys;  // canonical names
        bool virtualHeld = false;
        Transitions state;
    };

    static std::string Canonical(std::string_view keyName);
    void Enqueue(Event e);
    // Applies one event; returns true when it changed a control's state (a transition).
    bool Apply(const Event& e);
    void ApplyTouch(int fingerId, glm::vec2 position, TouchPhase phase);
    std::string ControlOf(const Event& e) const;
    void UpdateMouseEmulation();
    void UpdateButtons();
    void UpdateAxes();
    void RefreshButton(ButtonState& b);
    bool KeyHeld(const std::string& canonical) const;
    void WarnUnknownKey(const std::string& canonical) const;
    const AxisState* FindAxis(std::string_view name) const;
    const ButtonState* FindButton(std::string_view name) const;
    AxisState& AxisOrRegister(const std::string& name);
    ButtonState& ButtonOrRegister(const std::string& name);

    std::vector<Event> queue_;
    bool inFrame_ = false;
    long frame_ = 0;

    std::map<std::string, Transitions, std::less<>> keys_;
    std::set<std::string, std::less<>> ignoredKeys_;  // held, read as up until released
    bool blocked_ = false;
    std::vector<std::string> blockers_;  // a handful at most
    Transitions realMouse_[kMouseButtons];
    Transitions mouse_[kMouseButtons];  // real buttons, or button 0 emulated by the first finger
    glm::vec2 mousePosition_{0.0f};
    bool mousePresent_ = false;
    glm::vec2 mouseDelta_{0.0f};  // real mouse movement this frame
    glm::vec2 scroll_{0.0f};
    bool mouseOverUI_ = false;

    std::vector<Touch> touches_;
    int primaryFinger_ = -1;

    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    mutable std::set<std::string, std::less<>> warned_;
    std::function<void(const Change&)> observer_;
    void Report(Change::Kind kind, const std::string& name, float value, bool down);
};

}  // namespace engine
