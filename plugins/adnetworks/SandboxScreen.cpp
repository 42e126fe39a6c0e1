/*
 * Keeps the list of test ads now showing, the history of those opened, and the banner, behind one
 * mutex. It doesn't end an ad itself: a close request hands the ad's callback to the dispatcher,
 * and the entry stays listed until Remove is called.
 */
#include "plugins/adnetworks/SandboxScreen.h"

#include <algorithm>

namespace plugins {

uint64_t SandboxScreen::Open(ShownTestAd ad, Ender end) {
    std::lock_guard lock(mutex_);
    // Set before both copies, so history and shown_ agree. Ids start at 1, leaving 0 free to mean
    // no ad.
    ad.id = nextId_++;
    history_.push_back(ad);
    shown_.push_back({ad, std::move(end)});
    return ad.id;
}

void SandboxScreen::Remove(uint64_t id) {
    std::lock_guard lock(mutex_);
    // An id already removed matches nothing, so a repeated Remove is harmless.
    std::erase_if(shown_, [id](const Entry& e) { return e.ad.id == id; });
}

std::vector<ShownTestAd> SandboxScreen::shown() const {
    std::lock_guard lock(mutex_);
    std::vector<ShownTestAd> out;
    for (auto& e : shown_) out.push_back(e.ad);
    return out;
}

std::optional<ShownTestAd> SandboxScreen::top() const {
    std::lock_guard lock(mutex_);
    if (shown_.empty()) return std::nullopt;
    return shown_.back().ad;
}

std::vector<ShownTestAd> SandboxScreen::history() const {
    std::lock_guard lock(mutex_);
    return history_;
}

bool SandboxScreen::CloseTop() { return EndTop(SandboxEnding::Closed); }
bool SandboxScreen::LoseTopActivity() { return EndTop(SandboxEnding::ActivityLost); }

bool SandboxScreen::EndTop(SandboxEnding how) {
    Ender end;
    std::function<void(Ender, SandboxEnding)> dispatch;
    {
        std::lock_guard lock(mutex_);
        if (shown_.empty() || !dispatch_) return false;
        end = shown_.back().end;
        dispatch = dispatch_;
    }
    // Called unlocked, because the callback leads to Remove, which takes this non-recursive mutex
    // again.
    dispatch(std::move(end), how);
    return true;
}

void SandboxScreen::SetBanner(std::optional<TestBanner> banner) {
    std::lock_guard lock(mutex_);
    banner_ = std::move(banner);
}

std::optional<TestBanner> SandboxScreen::banner() const {
    std::lock_guard lock(mutex_);
    return banner_;
}

void SandboxScreen::set_dispatcher(std::function<void(Ender, SandboxEnding)> dispatch) {
    std::lock_guard lock(mutex_);
    dispatch_ = std::move(dispatch);
}

}  // namespace plugins
