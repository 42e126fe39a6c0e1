/*
 * Builds animator controllers in two ways: through chained calls in code, or from a JSON tree.
 * Both fill the same vectors, since the JSON reader goes through AddLayer, AddState, AddTransition
 * and When; only parameters are pushed directly. Motions are read recursively by a helper that
 * looks clips up in the caller's list and adds to the caller's error list. The adding calls for
 * states, transitions and layers return references into vectors, so finish with one before adding
 * another of the same kind.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

namespace engine {

// The parameter name is stored unchecked, so it may be declared later. Returning the transition
// lets calls chain: If("a").Greater("b", 0.5f) leaves two conditions, in that order.
AnimatorTransition& AnimatorTransition::When(AnimatorCondition::Mode mode, std::string parameter, float threshold) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

// The reference points into `states` and may dangle after the next AddState, when the vector
// grows. Duplicate names are accepted.
AnimatorState& AnimatorLayer::AddState(std::string n, Motion motion, float speed) {
    AnimatorState s;
    s.name = std::move(n);
    s.motion = std::move(motion);
    s.speed = speed;
    states.push_back(std::move(s));
    return states.back();
}

// Appending keeps the order of the calls, which decides the order of checking. Neither name is
// looked up here, so transitions may be added before their states.
AnimatorTransition& AnimatorLayer::AddTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// With duplicate names the state added first is found. The pointer lasts only until `states` is
// next changed.
const AnimatorState* AnimatorLayer::FindState(const std::string& n) const {
    for (auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

// The Add calls for parameters set just the default field that matches the type; the other
// defaults keep their initial values. Names are not checked for duplicates.
AnimatorController& AnimatorController::AddFloat(std::string n, float v) {
    AnimatorParameter p;
    p.name = std::move(n);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = v;
    parameters.push_back(std::move(p));
    return *this;
}
AnimatorController& AnimatorController::AddInt(std::string n, int v) {
    AnimatorParameter p;
    p.name = std::move(n);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = v;
    parameters.push_back(std::move(p));
    return *this;
}
AnimatorController& AnimatorController::AddBool(std::string n, bool v) {
    AnimatorParameter p;
    p.name = std::move(n);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = v;
    parameters.push_back(std::move(p));
    return *this;
}
// A trigger has no starting value to give, so the default fields stay at zero and false.
AnimatorController& AnimatorController::AddTrigger(std::string n) {
    AnimatorParameter p;
    p.name = std::move(n);
    p.type = AnimatorParameterType::Trigger;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string n) {
    AnimatorLayer l;
    l.name = std::move(n);
    layers.push_back(std::move(l));
    return layers.back();
}

// Asking for a layer that does not exist creates it and the ones before it: on an empty
// controller, layer(2) adds "Base Layer", "Layer 1" and "Layer 2". That growth can invalidate
// layer references taken earlier.
AnimatorLayer& AnimatorController::layer(size_t i) {
    while (layers.size() <= i) AddLayer(layers.empty() ? "Base Layer" : "Layer " + std::to_string(layers.size()));
    return layers[i];
}

// Returns the first parameter of that name, or null; the pointer is good until `parameters`
// changes.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
    for (auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- JSON form

namespace {

using nlohmann::json;

// Holds references to FromJson's arguments, so it must not outlive that call.
struct Reader {
    const std::vector<ClipPtr>& clips;
    std::vector<std::string>& errors;

    // Null entries in the clip list are skipped. An unknown name is reported and gives a null
    // clip, which becomes an empty motion, so the state or child that asked for it is still
    // created.
    ClipPtr Clip(const std::string& name, const std::string& where) {
        for (auto& c : clips)
            if (c && c->name == name) return c;
        errors.push_back(where + ": no clip named '" + name + "'");
        return nullptr;
    }

    // `where` grows with each level, so an error deep in a tree reads like "state 'run' child 0
    // child 2: ...".
    Motion ReadMotion(const json& j, const std::string& where, int depth) {
        // Callers pass a null value when the "motion" key is absent, so a state without a motion
        // is valid and reports nothing.
        if (j.is_null()) return {};
        if (j.is_string()) return Motion(Clip(j.get<std::string>(), where));
        // The outermost tree has depth 0, so trees are read down to depth 16 and one at depth 17
        // is reported. Clip names are handled above and have no depth limit.
        if (!j.is_object() || depth > 16) {
            errors.push_back(where + ": a motion is a clip name or a blend tree");
            return {};
        }
        auto tree = std::make_shared<BlendTree>();
        std::string kind = j.value("blend", std::string("1d"));
        if (kind == "1d")
            tree->type = BlendTree::Type::Simple1D;
        else if (kind == "directional")
            tree->type = BlendTree::Type::Directional2D;
        else if (kind == "2d")
            tree->type = BlendTree::Type::Cartesian2D;
        else {
            errors.push_back(where + ": unknown blend kind '" + kind + "'");
            return {};
        }
        if (tree->type == BlendTree::Type::Simple1D) {
            tree->parameterX = j.value("parameter", std::string());
        } else if (auto it = j.find("parameters"); it != j.end() && it->is_array() && it->size() == 2) {
            // A name that is not a string throws here, which ends the whole read in FromJson's
            // catch.
            tree->parameterX = (*it)[0].get<std::string>();
            tree->parameterY = (*it)[1].get<std::string>();
        } else {
            // Only the names are missing: the tree is kept and its children are still read.
            errors.push_back(where + ": a 2D blend tree needs two parameters");
        }
        if (auto it = j.find("children"); it != j.end() && it->is_array()) {
            int i = 0;
            for (auto& c : *it) {
                std::string w = where + " child " + std::to_string(i++);
                // A child whose motion could not be read is still added, empty, so it keeps its
                // share of the weights and plays nothing.
                Motion m = ReadMotion(c.value("motion", json()), w, depth + 1);
                float ts = c.value("timeScale", 1.0f);
                if (tree->type == BlendTree::Type::Simple1D) {
                    tree->Add1D(std::move(m), c.value("threshold", 0.0f), ts);
                } else {
                    glm::vec2 p(0.0f);
                    // Without a two-element array the child stays at the origin, and no error is
                    // added.
                    if (auto pos = c.find("position"); pos != c.end() && pos->is_array() && pos->size() == 2)
                        p = glm::vec2((*pos)[0].get<float>(), (*pos)[1].get<float>());
                    tree->Add2D(std::move(m), p, ts);
                }
            }
        }
        return Motion(std::shared_ptr<const BlendTree>(tree));
    }
};

// The match is exact and case-sensitive; an empty result leaves the reporting to the caller, which
// knows the parameter's name.
std::optional<AnimatorParameterType> ParamType(const std::string& s) {
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

std::optional<AnimatorCondition::Mode> CondMode(const std::string& s) {
    using M = AnimatorCondition::Mode;
    if (s == "if") return M::If;
    if (s == "ifnot") return M::IfNot;
    if (s == "greater") return M::Greater;
    if (s == "less") return M::Less;
    if (s == "equals") return M::Equals;
    if (s == "notequal") return M::NotEqual;
    return std::nullopt;
}

}  // namespace

// A wrongly typed value throws and stops the reading, but what was read before it stays. If the
// second layer's "weight" is a string, the first layer is complete and the second has only its
// name. The result is therefore non-null even for malformed input, and the caller must look at
// `errors`.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 const std::vector<ClipPtr>& clips,
                                                                 std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    Reader r{clips, errors};
    try {
        c->name = j.value("name", std::string());
        if (auto it = j.find("parameters"); it != j.end())
            for (auto& p : *it) {
                std::string n = p.value("name", std::string());
                auto type = ParamType(p.value("type", std::string("float")));
                // An absent type counts as float, so this refuses a missing name or an unknown
                // type word.
                if (n.empty() || !type) {
                    errors.push_back("parameter '" + n + "': needs a name and a type float|int|bool|trigger");
                    continue;
                }
                AnimatorParameter ap;
                ap.name = n;
                ap.type = *type;
                // A "default" given for a trigger is ignored.
                if (auto d = p.find("default"); d != p.end()) {
                    if (*type == AnimatorParameterType::Float) ap.defaultFloat = d->get<float>();
                    if (*type == AnimatorParameterType::Int) ap.defaultInt = d->get<int>();
                    if (*type == AnimatorParameterType::Bool) ap.defaultBool = d->get<bool>();
                }
                c->parameters.push_back(std::move(ap));
            }
        if (auto it = j.find("layers"); it != j.end())
            for (auto& lj : *it) {
                // The reference holds for the whole loop body, because the next layer is added
                // only in the next round.
                AnimatorLayer& layer = c->AddLayer(lj.value("name", std::string("Base Layer")));
                layer.defaultWeight = lj.value("weight", 1.0f);
                layer.defaultState = lj.value("default", std::string());
                if (auto s = lj.find("states"); s != lj.end())
                    for (auto& sj : *s) {
                        std::string n = sj.value("name", std::string());
                        AnimatorState& st = layer.AddState(
                            n, r.ReadMotion(sj.value("motion", json()), "state '" + n + "'", 0), sj.value("speed", 1.0f));
                        st.tag = sj.value("tag", std::string());
                        st.speedParameter = sj.value("speedParameter", std::string());
                    }
                if (auto t = lj.find("transitions"); t != lj.end())
                    for (auto& tj : *t) {
                        // A missing "from" becomes the empty string and so makes an any-state
                        // transition.
                        AnimatorTransition& tr =
                            layer.AddTransition(tj.value("from", std::string()), tj.value("to", std::string()));
                        // Going through ExitTime sets the flag along with the value; without the
                        // key the transition has no exit time at all.
                        if (tj.contains("exitTime")) tr.ExitTime(tj["exitTime"].get<float>());
                        tr.duration = tj.value("duration", 0.0f);
                        tr.offset = tj.value("offset", 0.0f);
                        tr.canTransitionToSelf = tj.value("canTransitionToSelf", false);
                        if (auto cs = tj.find("conditions"); cs != tj.end())
                            for (auto& cj : *cs) {
                                // A condition without a mode means "if". An unknown mode drops
                                // that condition alone, and the transition keeps its others.
                                auto mode = CondMode(cj.value("mode", std::string("if")));
                                if (!mode) {
                                    errors.push_back("transition to '" + tr.to + "': unknown condition mode");
                                    continue;
                                }
                                tr.When(*mode, cj.value("parameter", std::string()), cj.value("threshold", 0.0f));
                            }
                    }
            }
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(std::string("malformed controller: ") + e.what());
    }
    return c;
}

}  // namespace engine
