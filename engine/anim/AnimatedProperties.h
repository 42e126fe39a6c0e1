#pragma once
// A component that clips may animate by property name (a UI group's "alpha", a light's
// "intensity") implements this alongside Component. Returns false for a name it does not have.
#include <string_view>

namespace engine {

class AnimatedProperties {
public:
    virtual ~AnimatedProperties() = default;
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
};

}  // namespace engine
