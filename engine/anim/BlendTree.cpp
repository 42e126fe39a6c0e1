/*
 * Turns a tree of motions into a flat list of weighted clips. Flatten asks ChildWeights for each
 * direct child's share and hands the children that have one to FlattenMotion, which appends a clip
 * or calls Flatten on a nested tree. Weights are multiplied on the way down, time scales on the
 * way back up.
 */
#include "engine/anim/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

BlendTree& BlendTree::Add1D(Motion m, float threshold, float timeScale) {
    Child c;
    c.motion = std::move(m);
    c.threshold = threshold;
    c.timeScale = timeScale;
    children.push_back(std::move(c));
    return *this;
}

BlendTree& BlendTree::Add2D(Motion m, glm::vec2 position, float timeScale) {
    Child c;
    c.motion = std::move(m);
    c.position = position;
    c.timeScale = timeScale;
    children.push_back(std::move(c));
    return *this;
}

std::vector<float> BlendTree::ChildWeights(const ParamFn& param) const {
    const size_t n = children.size();
    std::vector<float> w(n, 0.0f);
    if (n == 0) return w;
    // A lone child plays in full, without its parameter being read.
    if (n == 1) {
        w[0] = 1.0f;
        return w;
    }
    if (type == Type::Simple1D) {
        float x = param(parameterX);
        // Sorting indices instead of children lets them be added in any threshold order, while the
        // weights still come back in the children's own order.
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return children[a].threshold < children[b].threshold; });
        // Outside the thresholds the nearest end child plays alone, so the loop below only sees
        // values strictly between the ends.
        if (x <= children[order.front()].threshold) {
            w[order.front()] = 1.0f;
            return w;
        }
        if (x >= children[order.back()].threshold) {
            w[order.back()] = 1.0f;
            return w;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            float a = children[order[i]].threshold, b = children[order[i + 1]].threshold;
            if (x >= a && x <= b) {
                // With thresholds 0, 2 and 6 and x = 3, the pair 2 and 6 gives u = 0.25, so the
                // weights are 0, 0.75 and 0.25.
                float u = b > a ? (x - a) / (b - a) : 0.0f;
                w[order[i]] = 1.0f - u;
                w[order[i + 1]] = u;
                return w;
            }
        }
        return w;
    }
    // Gradient bands: each child's influence falls off linearly towards every other child.
    glm::vec2 p(param(parameterX), param(parameterY));
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 pi = children[i].position;
        float h = 1.0f;
        for (size_t j = 0; j < n && h > 0.0f; ++j) {
            if (j == i) continue;
            glm::vec2 d = children[j].position - pi;
            float l2 = glm::dot(d, d);
            // Children at practically the same position do not limit each other, which also avoids
            // dividing by zero.
            if (l2 < 1e-12f) continue;
            h = std::min(h, 1.0f - glm::dot(p - pi, d) / l2);
        }
        w[i] = std::max(0.0f, h);
        total += w[i];
    }
    // The influences need not add up to 1. For children at (0,0), (1,0) and (0,1) and the point
    // (0.5,0.5), each gets 0.5, the total is 1.5 and each weight becomes a third.
    if (total > 0.0f) {
        for (float& x : w) x /= total;
    } else {
        // Cannot happen for distinct positions, but never leave the tree silent.
        size_t best = 0;
        float bestD = INFINITY;
        for (size_t i = 0; i < n; ++i) {
            float d = glm::length(p - children[i].position);
            if (d < bestD) bestD = d, best = i;
        }
        w[best] = 1.0f;
    }
    return w;
}

void BlendTree::Flatten(const ParamFn& param, float weight, std::vector<WeightedClip>& out) const {
    std::vector<float> w = ChildWeights(param);
    for (size_t i = 0; i < children.size(); ++i)
        if (w[i] > 0.0f) FlattenMotion(children[i].motion, param, weight * w[i], children[i].timeScale, out);
}

void FlattenMotion(const Motion& m, const BlendTree::ParamFn& param, float weight, float timeScale,
                   std::vector<WeightedClip>& out) {
    if (m.clip) {
        // The list holds a plain pointer, so the motion must stay alive while the list is used.
        out.push_back({m.clip.get(), weight, timeScale});
    } else if (m.tree) {
        size_t before = out.size();
        m.tree->Flatten(param, weight, out);
        // `out` may already hold clips of other children, so only those appended by this tree are
        // scaled. A clip at 1.5 inside a tree played at 2 ends up at 3.
        for (size_t i = before; i < out.size(); ++i) out[i].timeScale *= timeScale;
    }
}

}  // namespace engine
