/*
 * Holds the application's quit flag and filters outside links before passing them to the opener.
 * Quit only raises the flag, and repeated calls log once.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::Quit() {
    if (!quitRequested_) log_.Info("Application quit requested");
    quitRequested_ = true;
}

bool Application::IsOpenableLink(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("http://") || starts("https://") || starts("market://"))) return false;
    // Control characters and spaces never belong in a link and could confuse an opener.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableLink(url)) {
        log_.Error("Refused to open the link '" + url + "': only http, https and market links are opened");
        return false;
    }
    openedLinks_.push_back(url);
    log_.Info("Opening link " + url);
    // Without an opener the link is still recorded and the result is true.
    if (opener_) opener_(url);
    return true;
}

}  // namespace engine
