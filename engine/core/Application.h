#pragma once
// What the running application offers the game: the platform it reports, quitting, opening an
// outside link, the screen sleep time-out and the persistent data folder.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log;

enum class RuntimePlatform { Desktop, Android };

class Application {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    explicit Application(Log& log) : log_(log) {}

    RuntimePlatform platform() const { return platform_; }
    void set_platform(RuntimePlatform p) { platform_ = p; }
    bool isMobilePlatform() const { return platform_ == RuntimePlatform::Android; }

    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Only http, https and market links are opened; others are refused with an error. Every
    // accepted link is recorded; the opener (set by the windowed runner) hands it to the system.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    void set_linkOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    static bool IsOpenableLink(const std::string& url);

    int sleepTimeout() const { return sleepTimeout_; }
    void set_sleepTimeout(int t) { sleepTimeout_ = t; }

    const std::string& persistentDataPath() const { return dataPath_; }
    void set_persistentDataPath(std::string p) { dataPath_ = std::move(p); }

private:
    Log& log_;
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    bool quitRequested_ = false;
    std::vector<std::string> openedLinks_;
    std::function<void(const std::string&)> opener_;
    int sleepTimeout_ = kSystemSetting;
    std::string dataPath_;
};

}  // namespace engine
