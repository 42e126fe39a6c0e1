#include "game/session/AutoType.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace game {

namespace {

// Length of the UTF-8 sequence that starts at s[i]; a stray byte counts as one character.
size_t CharacterLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace


void AutoType::StartTyping(std::string Message) {
    StopRoutine(typing_);
    message = std::move(Message);
    if (engine::Text* t = T.get()) t->text.clear();
    if (!T) engine().log().Error("AutoType on " + gameObject()->name + " has no text widget to type into");
    if (message.empty()) {
        NotifyEnd();
        return;
    }
    typing_ = StartRoutine(TypeText());
}

engine::Routine AutoType::TypeText() {
    const std::string text = message;  // as it is now: later changes to `message` do not reach this run
    for (size_t i = 0; i < text.size();) {
        size_t n = CharacterLength(text, i);
        if (engine::Text* t = T.get()) t->text.append(text, i, n);
        i += n;
        if (sound)
            if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(sound);
        co_await engine::NextFrame{};
        co_await engine::WaitForSecondsRealtime{letterPause};
    }
    NotifyEnd();
}

void AutoType::NotifyEnd() {
    const auto listeners = OnTextTypingEnd;  // a listener may add another
    for (const auto& listener : listeners) {
        if (!listener) continue;
        try {
            listener();
        } catch (...) {
            engine().ReportException("OnTextTypingEnd", this);
        }
    }
}

}  // namespace game
