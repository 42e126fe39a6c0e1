/*
 * Gives each UI test its own engine with one canvas in it. The helpers build widgets on that
 * canvas, and queued input takes effect when Frame steps the engine, so a test queues, steps, then
 * checks.
 */
#pragma once
// A screen-space canvas and helpers to put widgets on it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace engine::test {

struct UiFixture : ::testing::Test {
    // Declared first because the members below are initialised from it in order: the two services,
    // then the canvas, whose initialiser calls MakeCanvas.
    Engine engine;
    Input& input = engine.service<Input>();
    UISystem& ui = engine.service<UISystem>();
    GameObject* canvas = MakeCanvas("Canvas");

    GameObject* MakeCanvas(const std::string& name) {
        GameObject* g = engine.CreateGameObject(name);
        g->layer = layers::UI;
        g->AddComponent<Canvas>();
        return g;
    }
    // An object with a rectangle placed on its parent.
    GameObject* Panel(const std::string& name, GameObject* parent, Anchor a, glm::vec2 offset, glm::vec2 size) {
        GameObject* g = engine.CreateGameObject(name, parent);
        RectTransform::Ensure(*g)->Place(a, offset, size);
        return g;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 center, glm::vec2 size = {200, 100},
                       int* clicks = nullptr) {
        // Panel is given the lower left corner here, so half the size comes off the centre: {500,
        // 500} with {200, 100} gives {400, 450}.
        GameObject* g = Panel(name, parent, Anchor::BottomLeft, center - size * 0.5f, size);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        // The listener keeps the pointer, so the counter must outlive every press.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Frame() { engine.Step(1.0 / 60.0); }
    void Tap(int finger, glm::vec2 at) {
        input.QueueTouch(finger, at, TouchPhase::Began);
        Frame();
        input.QueueTouch(finger, at, TouchPhase::Ended);
        Frame();
    }
};

}  // namespace engine::test
