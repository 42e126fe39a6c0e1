#include "plugins/effects/TracerStreak.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"

namespace effects {

void TracerStreak::OnEnable() {
    last_ = transform()->position();
    width_ = 0.0f;
    length_ = 0.0f;
}

void TracerStreak::Follow(engine::MeshFilter& filter, const glm::vec3& now, float dt) {
    if (dt <= 0.0f) return;
    // The owner sizes the mesh round when it launches it; that size is the streak's width.
    if (width_ <= 0.0f || filter.size.z != length_) width_ = std::max(filter.size.x, 1e-3f);
    const float speed = glm::distance(now, last_) / dt;
    last_ = now;
    length_ = std::clamp(speed * seconds, width_, std::max(maxLength, width_));
    filter.size = {width_, width_, length_};
}

}  // namespace effects
