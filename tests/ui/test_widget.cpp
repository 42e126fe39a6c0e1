/*
 * Checks how buttons, toggles, sliders, images, text and the widget builders behave, both through
 * their own setters and through simulated clicks and touches. The tests attach code listeners and
 * name-based bindings to a widget's event, trigger it, and compare what arrived, and in what
 * order, with an expected list. The Recorder behaviour and the lambdas write to the same local
 * log, so bindings and listeners can be compared in one sequence. Messages in the engine's log are
 * the evidence for handlers that fail. Queued touches, destruction and scene loading are followed
 * by a Frame() call before their results are checked.
 */
#include "UiFixture.h"

namespace engine::test {
namespace {

// Records the operations the editor would bind widgets to.
struct Recorder : Behaviour {
    // Bindings find an operation by its name as text, so an operation has to be listed here as
    // well as defined below.
    ENGINE_TYPE(Recorder)
    ENGINE_OPERATIONS(Recorder, BandBaja, ShowInstruction, SetSound)
public:
    // Not owned, and it must be set before an operation runs, because the operations dereference
    // it unchecked. The scene-loading test leaves it null, as it fires no events.
    std::vector<std::string>* log = nullptr;
    void BandBaja() { log->push_back("BandBaja"); }
    void ShowInstruction(int i) { log->push_back("ShowInstruction " + std::to_string(i)); }
    void SetSound(bool on) { log->push_back(std::string("SetSound ") + (on ? "on" : "off")); }
};

TEST_F(UiFixture, ToggleNotifiesItsHandlersInOrder) {
    std::vector<std::string> log;
    // The recorder sits on its own object rather than the toggle's, so it can be destroyed later
    // while the toggle lives on.
    auto* rec = engine.CreateGameObject("GameController")->AddComponent<Recorder>();
    rec->log = &log;
    GameObject* t = Panel("DhumDhum", canvas, Anchor::TopLeft, {20, -20}, {80, 80});
    t->AddComponent<Image>();
    GameObject* check = Panel("Checkmark", t, Anchor::Center, {}, {60, 60});
    auto* toggle = t->AddComponent<Toggle>();
    // The toggle shows its state by enabling or disabling this image, which the checks on
    // Checkmark rely on.
    toggle->graphic = check->AddComponent<Image>();
    toggle->onValueChanged.AddListener([&](bool on) { log.push_back(std::string("first ") + (on ? "on" : "off")); });
    toggle->onValueChanged.AddBinding(rec, "BandBaja");
    toggle->onValueChanged.AddBinding(rec, "SetSound");  // takes the toggle's new state
    // Placed mid-list on purpose: the handlers after it must still run, and the exception must end
    // up in the engine's log as an error.
    toggle->onValueChanged.AddListener([&](bool) { throw std::runtime_error("boom"); });
    // A binding with a stored Value passes that value instead of the toggle's state, hence
    // "ShowInstruction 2" below.
    toggle->onValueChanged.AddBinding(rec, "ShowInstruction", Value(2));
    toggle->onValueChanged.AddListener([&](bool) { log.push_back("last"); });

    // The toggle starts on, so the first click turns it off and the handlers receive false.
    EXPECT_TRUE(ui.Click("DhumDhum"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
    // Six handlers give five entries, since the throwing one writes nothing to this log.
    EXPECT_EQ(log, (std::vector<std::string>{"first off", "BandBaja", "SetSound off", "ShowInstruction 2", "last"}));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "boom"));

    log.clear();
    toggle->SetIsOnWithoutNotify(true);  // mirroring a saved setting
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
    toggle->set_isOn(true);  // no change, no notification
    EXPECT_TRUE(log.empty());
    toggle->set_isOn(false);
    EXPECT_EQ(log.size(), 5u);

    // A bound behaviour that is gone is reported; the others still run.
    log.clear();
    engine.Destroy(rec->gameObject());
    Frame();
    toggle->set_isOn(true);
    // The three bindings to the destroyed recorder are skipped, and the throwing listener still
    // adds nothing, which leaves the two lambdas' entries.
    EXPECT_EQ(log, (std::vector<std::string>{"first on", "last"}));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "the behaviour bound to BandBaja is gone"));
}

TEST_F(UiFixture, ButtonHandlersRunInOrderAndRespectInteractable) {
    std::vector<std::string> log;
    auto* rec = engine.CreateGameObject("Tutorial")->AddComponent<Recorder>();
    rec->log = &log;
    Button* b = MakeButton("Next", canvas, {960, 540});
    b->onClick.AddBinding(rec, "ShowInstruction", Value(3));
    int id = b->onClick.AddListener([&] { log.push_back("code"); });
    // Adding an unknown name is accepted here; the error is logged when the press reaches it, and
    // Press() still returns true.
    b->onClick.AddBinding(rec, "Missing");
    EXPECT_TRUE(b->Press());
    EXPECT_EQ(log, (std::vector<std::string>{"ShowInstruction 3", "code"}));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "Recorder.Missing is not an operation of Tutorial"));

    // The id returned by AddListener identifies the listener to remove. From here just the
    // ShowInstruction binding adds entries, so the log goes from 2 to 3 with the one successful
    // press below.
    b->onClick.RemoveListener(id);
    b->interactable = false;
    EXPECT_FALSE(b->Press());
    EXPECT_FALSE(ui.PressAt(960, 540));
    EXPECT_EQ(log.size(), 2u);
    b->interactable = true;
    EXPECT_TRUE(ui.PressAt(960, 540));
    EXPECT_EQ(log.size(), 3u);

    // Code listeners go; the scene's bindings stay.
    b->onClick.AddListener([&] { log.push_back("code again"); });
    b->onClick.RemoveAllListeners();
    log.clear();
    b->Press();
    EXPECT_EQ(log, (std::vector<std::string>{"ShowInstruction 3"}));
    b->onClick.RemoveAllBindings();
    // The count reaches zero only once both kinds of handler, listeners and bindings, are gone.
    EXPECT_EQ(b->onClick.handlerCount(), 0);
}

// A misspelt operation in a binding shows when its scene loads, once, naming the widget's object,
// the widget and the name; correct bindings and code listeners say nothing.
TEST_F(UiFixture, MisspeltBindingIsReportedWhenTheSceneLoads) {
    // The errors below are expected, so echoing is turned off; they are still recorded and can be
    // read through entries().
    engine.log().set_echo(false);
    // The builder runs when the scene is loaded, so it makes its objects through the engine it is
    // handed and captures nothing from the test.
    engine.scenes().Register("MainMenu", [](Engine& e) {
        GameObject* root = e.CreateGameObject("MenuCanvas");
        root->AddComponent<Canvas>();
        auto* rec = e.CreateGameObject("Controller")->AddComponent<Recorder>();
        auto widget = [&](const char* name) {
            GameObject* g = e.CreateGameObject(name, root);
            RectTransform::Ensure(*g)->Place(Anchor::Center, {}, {100, 100});
            return g;
        };
        widget("Play")->AddComponent<Button>()->onClick.AddBinding(rec, "BandBaja");
        widget("Help")->AddComponent<Button>()->onClick.AddBinding(rec, "ShowInstructon", Value(1));
        widget("Sound")->AddComponent<Toggle>()->onValueChanged.AddBinding(rec, "SetSond");
        auto* volume = widget("Volume")->AddComponent<Slider>();
        // The slider's value is a float while SetSound takes a bool, yet this counts as a correct
        // binding: no error is expected for Volume.
        volume->onValueChanged.AddBinding(rec, "SetSound");
        volume->onValueChanged.AddListener([](float) {});
    });
    engine.scenes().LoadScene("MainMenu");
    // Collects the log afresh on each call and keeps errors alone, so entries of other levels
    // cannot upset the exact comparison.
    auto errors = [&] {
        std::vector<std::string> out;
        for (auto& entry : engine.log().entries())
            if (entry.level == LogLevel::Error) out.push_back(entry.text);
        return out;
    };
    Frame();
    const std::vector<std::string> expected = {
        "Button.onClick of Help names ShowInstructon, which is not an operation of Recorder on "
        "Controller",
        "Toggle.onValueChanged of Sound names SetSond, which is not an operation of Recorder on "
        "Controller",
    };
    EXPECT_EQ(errors(), expected);
    // A second frame must not repeat the report, so the list has to stay the same.
    Frame();
    EXPECT_EQ(errors(), expected);
}

TEST_F(UiFixture, ImageFillIsClampedAndOverrideSpriteShowsInstead) {
    auto* img = Panel("PlayerSlider", canvas, Anchor::Top, {}, {400, 40})->AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    struct Case {
        float in, out;
    };
    // Values inside 0 to 1 pass unchanged, while 1.5 becomes 1 and -0.2 becomes 0.
    for (Case c : {Case{0.35f, 0.35f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{1.0f, 1.0f}}) {
        img->set_fillAmount(c.in);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.out) << c.in;
    }
    // NaN compares false with every bound, so it needs handling apart from clamping. The last case
    // left the fill at 1, and it must still read 1 afterwards.
    img->set_fillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "fill amount that is not a number"));

    EXPECT_FALSE(img->activeSprite());
    img->sprite = Sprite{"gun", "/a/gun.png"};
    // The override hides the sprite without replacing it, so resetting it brings "gun" back.
    img->overrideSprite = Sprite{"aim", "/a/aim.png"};
    EXPECT_EQ(img->activeSprite()->name, "aim");
    img->overrideSprite.reset();
    EXPECT_EQ(img->activeSprite()->name, "gun");
}

TEST_F(UiFixture, SliderClampsRoundsAndFollowsTheFinger) {
    GameObject* g = Panel("Health", canvas, Anchor::BottomLeft, {100, 100}, {1000, 50});
    g->AddComponent<Image>();
    GameObject* fill = Panel("Fill", g, Anchor::Stretch, {}, {});
    auto* s = g->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<RectTransform>();
    s->set_maxValue(100);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    s->set_value(25);
    s->set_value(s->value() - 10);  // a "Beam" hit
    EXPECT_FLOAT_EQ(s->value(), 15);
    s->set_value(250);
    EXPECT_FLOAT_EQ(s->value(), 100);
    s->set_value(100);  // unchanged: no notification
    // Handlers get the clamped value: setting 250 reports 100, and setting 100 after that reports
    // nothing.
    EXPECT_EQ(seen, (std::vector<float>{25, 15, 100}));
    s->set_wholeNumbers(true);
    s->SetValueWithoutNotify(33.6f);
    EXPECT_FLOAT_EQ(s->value(), 34);
    // The fill follows the rounded value even without notification: 34 of 100 puts the anchor at
    // 0.34, not 0.336.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax.x, 0.34f, 1e-6);
    s->set_maxValue(20);  // the value comes inside the new range
    EXPECT_FLOAT_EQ(s->value(), 20);
    // The touch arithmetic below needs the 0 to 100 range back.
    s->set_maxValue(100);

    // The slider spans x from 100 to 1100, so a touch 250 units in is a quarter of the way and
    // gives 25.
    input.QueueTouch(0, {100 + 250, 125}, TouchPhase::Began);
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 25);
    input.QueueTouch(0, {100 + 800, 400}, TouchPhase::Moved);  // dragging above the slider still counts
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 80);
    input.QueueTouch(0, {100 + 800, 400}, TouchPhase::Ended);
    Frame();
}

TEST_F(UiFixture, WidgetsBringTheirRectangleAndLeaveWithTheirCanvas) {
    GameObject* g = engine.CreateGameObject("Label", canvas);
    auto* text = g->AddComponent<Text>();
    text->text = "Level 1";
    ASSERT_NE(g->GetComponent<RectTransform>(), nullptr);
    // Adding Text to a bare object supplies the rectangle, and exactly one of it.
    EXPECT_EQ(g->GetComponents<RectTransform>().size(), 1u);
    EXPECT_EQ(ui.canvases().size(), 1u);
    engine.Destroy(canvas);
    Frame();
    EXPECT_TRUE(ui.canvases().empty());
    EXPECT_FALSE(ui.PressAt(960, 540));
}

// The builders put every widget on the UI layer in its place, wired the way its kind works.
TEST_F(UiFixture, BuildersMakeWorkingWidgets) {
    GameObject* root = widgets::MakeCanvas(engine, "Built", 3);
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 3);

    Button* play = widgets::MakeButton(engine, "Play", root, "PLAY", Anchor::BottomLeft, {100, 100}, {400, 100});
    Text* caption = play->gameObject()->transform()->GetChild(0)->GetComponent<Text>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "PLAY");
    EXPECT_EQ(caption->fontSize, 40);
    EXPECT_FALSE(caption->raycastTarget);
    EXPECT_EQ(play->gameObject()->layer, layers::UI);
    GameObject* menu = widgets::Cover(engine, "Menu", root)->gameObject();
    menu->SetActive(false);
    widgets::ShowOnClick(play, menu);
    // The button starts at (100, 100) and measures 400 by 100, so its centre is 100 + 200 across
    // and 100 + 50 up.
    EXPECT_TRUE(ui.PressAt(300, 150));  // the button's centre
    EXPECT_TRUE(menu->activeSelf());
    menu->SetActive(false);

    Toggle* sound = widgets::MakeToggle(engine, "Sound", root, "SoundOn", Anchor::TopRight, {-60, -60}, {100, 100});
    // The builder makes the mark the toggle's first child and names it after the sprite.
    GameObject* mark = sound->gameObject()->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(mark->name, "SoundOn");
    EXPECT_TRUE(ui.Click("Sound"));
    EXPECT_FALSE(sound->isOn());
    EXPECT_FALSE(mark->GetComponent<Image>()->enabled());

    Slider* volume = widgets::MakeSlider(engine, "Volume", root, Anchor::Center, {}, {600, 60}, 0, 10, 4);
    EXPECT_FLOAT_EQ(volume->value(), 4);
    // The value 4 in the range 0 to 10 is a fraction of 0.4, which places both the fill's right
    // edge and the handle.
    EXPECT_NEAR(volume->fillRect.get()->anchorMax.x, 0.4f, 1e-6);
    EXPECT_NEAR(volume->handleRect.get()->anchorMin.x, 0.4f, 1e-6);

    Text* label = widgets::Label(engine, "Title", root, "HELLO", 50, Anchor::Top, {0, -40}, {800, 80});
    const Rect r = label->rectTransform()->rect();
    EXPECT_FLOAT_EQ(r.width, 800);
    EXPECT_FLOAT_EQ(r.height, 80);
    Image* fill = widgets::MakeBar(engine, "Health", root, Anchor::Bottom, {0, 40}, {500, 30});
    EXPECT_EQ(fill->type, ImageType::Filled);
    EXPECT_FALSE(widgets::Picture(engine, "Icon", root, std::nullopt, Anchor::Center, {}, {90, 90})->raycastTarget);
}

}  // namespace
}  // namespace engine::test
