#pragma once
// The screen (window or phone display) in pixels, origin at the bottom left. The UI canvas
// scales from it and cameras take their pixel rectangle from it. Headless runs default to
// 1920x1080; the windowed runner sets the real size on start and on every resize.
#include "engine/core/Service.h"

namespace engine {

class Screen : public Service {
public:
    static constexpr int kRank = service_rank::Screen;
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    explicit Screen(Engine& engine) : Service(engine) {}

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    float dpi() const { return dpi_; }
    void set_dpi(float dpi);

    // A size of zero or less is refused (logged) and the old size kept, so layouts never divide by 0.
    bool SetResolution(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = 96.0f;
};

}  // namespace engine
