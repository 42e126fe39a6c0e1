#pragma once
// A blend tree mixes several motions by one or two float parameters. One-dimensional trees
// blend the two children whose thresholds surround the parameter; two-dimensional trees use
// gradient-band weights over the children's positions, which is exact at every child, smooth
// in between and holds the nearest children outside the hull.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

class BlendTree;

// What a state plays: a clip, a blend tree, or nothing (an empty state that only waits).
struct Motion {
    ClipPtr clip;
    std::shared_ptr<const BlendTree> tree;

    Motion() = default;
    Motion(ClipPtr c) : clip(std::move(c)) {}
    Motion(std::shared_ptr<AnimationClip> c) : clip(std::move(c)) {}
    Motion(std::shared_ptr<const BlendTree> t) : tree(std::move(t)) {}
    Motion(std::shared_ptr<BlendTree> t) : tree(std::move(t)) {}
    bool empty() const { return !clip && !tree; }
};

// One clip of a flattened motion with its share of the blend.
struct WeightedClip {
    const AnimationClip* clip = nullptr;
    float weight = 0.0f;
    float timeScale = 1.0f;
};

class BlendTree {
public:
    enum class Type { Simple1D, Directional2D, Cartesian2D };
    struct Child {
        Motion motion;
        float threshold = 0.0f;     // 1D
        glm::vec2 position{0.0f};   // 2D
        float timeScale = 1.0f;     // plays this child faster or slower
    };

    Type type = Type::Simple1D;
    std::string parameterX;  // the blend parameter of a 1D tree
    std::string parameterY;
    std::vector<Child> children;

    BlendTree& Add1D(Motion m, float threshold, float timeScale = 1.0f);
    BlendTree& Add2D(Motion m, glm::vec2 position, float timeScale = 1.0f);

    using ParamFn = std::function<float(const std::string&)>;
    // Weights of the direct children for the given parameter values; they sum to 1 (or all 0
    // without children).
    std::vector<float> ChildWeights(const ParamFn& param) const;
    // Appends the clips this tree plays, nested trees flattened, weights scaled by `weight`.
    void Flatten(const ParamFn& param, float weight, std::vector<WeightedClip>& out) const;
};

// Flattens any motion into weighted clips.
void FlattenMotion(const Motion& m, const BlendTree::ParamFn& param, float weight, float timeScale,
                   std::vector<WeightedClip>& out);

}  // namespace engine
