#pragma once
// A behaviour that writes each hook it receives into a shared trace, for frame-order tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/QuietEngine.h"

namespace enginetest {

using Trace = std::vector<std::string>;

class Recorder : public engine::Behaviour {
    ENGINE_TYPE(Recorder)
public:
    Trace* trace = nullptr;
    std::string id = "r";
    bool traceFixed = true;  // fixed steps depend on the accumulator; some tests leave them out
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void FixedUpdate() override {
        if (traceFixed) Add("FixedUpdate");
    }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void Add(const std::string& what) {
        if (trace) trace->push_back(id + "." + what);
    }
};

}  // namespace enginetest
