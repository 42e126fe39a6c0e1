/*
 * Answers two questions about the map's data: how big the disc is and which mark has an id.
 */
#include "engine/ui/MapView.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

float MapView::radius() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return 0.0f;
    const Rect r = rt->rect();
    return std::max(0.0f, std::min(r.width, r.height) * 0.5f);
}

// With duplicate ids the first mark wins.
const MapMark* MapView::FindMark(int id) const {
    for (const MapMark& m : marks)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace engine
