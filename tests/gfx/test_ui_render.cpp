// The UI as drawn: layout from the reference canvas, fills, group alpha, tints of pressed and
// unusable buttons, sprites, draw order, rotated widgets and text.
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include "tests/support/TempDir.h"
#include "GfxFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace gfxtest {
namespace {

using engine::Anchor;
using engine::GameObject;

class UiRender : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (IsSkipped()) return;
        canvas = engine->CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    GameObject* Panel(GameObject* parent, glm::vec4 color, Anchor anchor = Anchor::Stretch, glm::vec2 offset = {},
                      glm::vec2 size = {}) {
        GameObject* g = engine->CreateGameObject("Panel", parent);
        auto* rt = engine::RectTransform::Ensure(*g);
        if (anchor == Anchor::Stretch)
            rt->Stretch();
        else
            rt->Place(anchor, offset, size);
        g->AddComponent<engine::Image>()->color = color;
        return g;
    }
    // Screen pixel of a canvas point given from the screen's centre, in canvas units (the
    // canvas is 1080 units high; this 4:3 window makes it 1440 wide).
    glm::ivec2 Ref(float x, float y) const {
        const float k = float(kHeight) / 1080.0f;
        return {int(float(kWidth) * 0.5f + x * k), int(float(kHeight) * 0.5f + y * k)};
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiRender, WidgetsAreLaidOutFromTheReferenceCanvasAndDrawnInHierarchyOrder) {
    Panel(canvas, {0, 0, 1, 1});                                              // behind everything
    Panel(canvas, {1, 0, 0, 1}, Anchor::BottomLeft, {200, 200}, {400, 400});  // 200..600 units from the corner
    Panel(canvas, {0, 1, 0, 1}, Anchor::Center, {0, 0}, {300, 300});          // screen centre
    Panel(canvas, {1, 1, 1, 1}, Anchor::Center, {100, 0}, {300, 300});        // later sibling on top
    Picture p = Frame();
    auto units = [](float u) { return int(u * float(kHeight) / 1080.0f); };
    EXPECT_EQ(p.At(units(400), units(400)), glm::ivec3(255, 0, 0));
    EXPECT_EQ(p.At(units(150), units(400)), glm::ivec3(0, 0, 255));
    EXPECT_EQ(p.At(units(400), units(650)), glm::ivec3(0, 0, 255));
    EXPECT_EQ(p.At(kWidth / 2 - 20, kHeight / 2), glm::ivec3(0, 255, 0));
    EXPECT_EQ(p.At(kWidth / 2 + 10, kHeight / 2), glm::ivec3(255, 255, 255));
    EXPECT_EQ(p.At(2, kHeight - 2), glm::ivec3(0, 0, 255));
}

TEST_F(UiRender, FilledImagesDrawOnlyTheirFill) {
    GameObject* g = Panel(canvas, {1, 0, 0, 1});
    auto* image = g->GetComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        glm::vec2 shown, hidden;  // fractions of the screen
    };
    using F = engine::FillMethod;
    const Case cases[] = {
        {F::Horizontal, engine::fill_origin::Left, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {F::Horizontal, engine::fill_origin::Right, true, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {F::Vertical, engine::fill_origin::Bottom, true, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
        {F::Vertical, engine::fill_origin::Top, true, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
        // A quarter clockwise from the bottom edge sweeps through the lower left.
        {F::Radial360, 0, true, 0.25f, {0.3f, 0.2f}, {0.7f, 0.2f}},
        {F::Radial360, 0, false, 0.25f, {0.7f, 0.2f}, {0.3f, 0.2f}},
        {F::Radial180, 0, true, 0.5f, {0.2f, 0.7f}, {0.8f, 0.7f}},
        {F::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.method) * 100 + c.origin * 10 + (c.clockwise ? 1 : 0));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->set_fillAmount(c.amount);
        Picture p = Frame();
        EXPECT_EQ(p.At(int(c.shown.x * kWidth), int(c.shown.y * kHeight)), glm::ivec3(255, 0, 0));
        EXPECT_EQ(p.At(int(c.hidden.x * kWidth), int(c.hidden.y * kHeight)), glm::ivec3(0, 0, 0));
    }
    image->set_fillAmount(0);
    EXPECT_EQ(Frame().At(kWidth / 2, kHeight / 2), glm::ivec3(0, 0, 0));
}

TEST_F(UiRender, GroupsFadeTheirWidgetsAndButtonsShowWhenTheyArePressedOrUnusable) {
    GameObject* group = Panel(canvas, {1, 1, 1, 1}, Anchor::Center, {-500, 0}, {300, 300});
    group->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
    GameObject* b = Panel(canvas, {1, 1, 1, 1}, Anchor::Center, {500, 0}, {300, 300});
    auto* button = b->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(b->GetComponent<engine::Image>());
    const glm::ivec2 g = Ref(-500, 0), at = Ref(500, 0);
    Picture p = Frame();
    EXPECT_NEAR(p.At(g.x, g.y).r, 128, 2);
    EXPECT_EQ(p.At(at.x, at.y), glm::ivec3(255, 255, 255));

    // Held down by the mouse: darker while pressed.
    engine::Input& input = engine->service<engine::Input>();
    input.QueuePointer(glm::vec2(at));
    input.QueueMouseButton(0, true);
    p = Frame();
    ASSERT_TRUE(button->pressed());
    EXPECT_NEAR(p.At(at.x, at.y).r, 199, 2);
    input.QueueMouseButton(0, false);
    Frame();

    // Not interactable: greyed and half transparent.
    button->interactable = false;
    EXPECT_NEAR(Frame().At(at.x, at.y).r, 99, 2);
}

TEST_F(UiRender, SpritesComeFromImageFilesAndRotatedWidgetsTurnOnTheScreen) {
    enginetest::TempDir dir;
    // Left half red, right half green.
    unsigned char px[4 * 2 * 3];
    for (int i = 0; i < 8; ++i) {
        px[i * 3 + 0] = (i % 4) < 2 ? 255 : 0;
        px[i * 3 + 1] = (i % 4) < 2 ? 0 : 255;
        px[i * 3 + 2] = 0;
    }
    const std::string path = dir.file("halves.png");
    stbi_write_png(path.c_str(), 4, 2, 3, px, 4 * 3);
    GameObject* g = Panel(canvas, {1, 1, 1, 1}, Anchor::Center, {0, 0}, {800, 200});
    g->GetComponent<engine::Image>()->sprite = engine::Sprite{"halves", path};
    Picture p = Frame();
    EXPECT_EQ(p.At(kWidth / 2 - 40, kHeight / 2), glm::ivec3(255, 0, 0));
    EXPECT_EQ(p.At(kWidth / 2 + 40, kHeight / 2), glm::ivec3(0, 255, 0));
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2 + 60), glm::ivec3(0, 0, 0));

    // A quarter turn: the wide strip stands up, its left half at the bottom.
    g->transform()->set_localEulerAngles({0, 0, 90});
    p = Frame();
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2 - 40), glm::ivec3(255, 0, 0));
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2 + 40), glm::ivec3(0, 255, 0));
    EXPECT_EQ(p.At(kWidth / 2 + 60, kHeight / 2), glm::ivec3(0, 0, 0));

    // A file that is not there is drawn in the image's colour, and reported once.
    g->GetComponent<engine::Image>()->sprite = engine::Sprite{"missing", dir.file("missing.png")};
    Frame();
    EXPECT_EQ(Frame().At(kWidth / 2, kHeight / 2), glm::ivec3(255, 255, 255));
    EXPECT_EQ(engine->log().Count("missing.png"), 1);
}

TEST_F(UiRender, TextIsDrawnInsideItsRectangleWhereItsAlignmentPutsIt) {
    GameObject* g = engine->CreateGameObject("Label", canvas);
    engine::RectTransform::Ensure(*g)->Place(Anchor::Center, {0, 0}, {1200, 600});
    auto* text = g->AddComponent<engine::Text>();
    text->text = "Ironfold";
    text->fontSize = 120;
    auto bounds = [&](const Picture& p) {
        glm::ivec2 lo(1 << 30), hi(-1);
        for (int y = 0; y < p.size.y; ++y)
            for (int x = 0; x < p.size.x; ++x)
                if (p.At(x, y).r > 128) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
        return std::pair{lo, hi};
    };
    const glm::ivec2 rectLo = Ref(-600, -300), rectHi = Ref(600, 300);

    text->alignment = engine::TextAnchor::MiddleCenter;
    auto [lo, hi] = bounds(Frame());
    ASSERT_GE(hi.x, 0) << "no text drawn";
    EXPECT_NEAR((lo.x + hi.x) * 0.5, kWidth * 0.5, 3);
    EXPECT_NEAR((lo.y + hi.y) * 0.5, kHeight * 0.5, 4);
    const int width = hi.x - lo.x, height = hi.y - lo.y;
    EXPECT_GT(width, 60);
    EXPECT_GT(height, 8);

    text->alignment = engine::TextAnchor::UpperLeft;
    std::tie(lo, hi) = bounds(Frame());
    EXPECT_NEAR(lo.x, rectLo.x, 3);
    EXPECT_LE(hi.y, rectHi.y);
    EXPECT_GT(hi.y, rectHi.y - 16);

    text->alignment = engine::TextAnchor::LowerRight;
    std::tie(lo, hi) = bounds(Frame());
    EXPECT_NEAR(hi.x, rectHi.x, 3);
    EXPECT_GE(lo.y, rectLo.y - 6);  // descenders may reach just below the box
    EXPECT_LT(lo.y, rectLo.y + 16);

    // Doubling the size doubles the width; a fading group fades the text too.
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->fontSize = 240;
    std::tie(lo, hi) = bounds(Frame());
    EXPECT_NEAR(hi.x - lo.x, 2 * width, 6);
    canvas->AddComponent<engine::CanvasGroup>()->set_alpha(0.0f);
    std::tie(lo, hi) = bounds(Frame());
    EXPECT_EQ(hi.x, -1);
}

// A scene's glyphs and images are made in the background as it loads, and still nothing is drawn
// without them: its first frame is the frame drawn once all is made, and a panel shown later
// draws at once as it will stay. A broken image is reported once and drawn white.
TEST_F(UiRender, ASceneLoadedInTheBackgroundDrawsItsTextAndPicturesOnItsFirstFrame) {
    enginetest::TempDir dir;
    unsigned char px[16 * 16 * 3];
    for (int i = 0; i < 16 * 16; ++i) px[i * 3] = 200, px[i * 3 + 1] = 40, px[i * 3 + 2] = (i % 16) * 16;
    const std::string picture = dir.file("stripes.png");
    stbi_write_png(picture.c_str(), 16, 16, 3, px, 16 * 3);
    const std::string broken = dir.file("broken.png");
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    GameObject* hidden = nullptr;
    engine->scenes().Register("MainMenu", [&](engine::Engine& e) {
        GameObject* c = e.CreateGameObject("Canvas");
        c->AddComponent<engine::Canvas>();
        auto label = [&](GameObject* parent, const char* words, glm::vec2 at) {
            GameObject* g = e.CreateGameObject("Label", parent);
            engine::RectTransform::Ensure(*g)->Place(Anchor::Center, at, {1400, 200});
            auto* t = g->AddComponent<engine::Text>();
            t->text = words;
            t->fontSize = 90;
        };
        auto image = [&](GameObject* parent, const std::string& file, glm::vec2 at) {
            GameObject* g = e.CreateGameObject("Picture", parent);
            engine::RectTransform::Ensure(*g)->Place(Anchor::Center, at, {300, 300});
            g->AddComponent<engine::Image>()->sprite = engine::Sprite{"p", file};
        };
        label(c, "PLAY SETTINGS", {0, 300});
        image(c, picture, {-400, -200});
        hidden = e.CreateGameObject("Hidden", c);
        engine::RectTransform::Ensure(*hidden)->Stretch();
        label(hidden, "Quit the game? YES / NO", {0, 0});
        image(hidden, picture, {400, -200});
        image(hidden, broken, {0, -300});
        hidden->SetActive(false);
    });
    engine->scenes().LoadScene("MainMenu");
    const Picture first = Frame();
    EXPECT_LE(engine->log().Count("broken.png"), 1);  // once its background decode is taken
    Frame();
    EXPECT_EQ(Frame().rgb, first.rgb);
    EXPECT_GT(first.At(Ref(-400, -200).x, Ref(-400, -200).y).r, 150);

    hidden->SetActive(true);
    const Picture shown = Frame();
    EXPECT_NE(shown.rgb, first.rgb);
    EXPECT_EQ(Frame().rgb, shown.rgb);
    EXPECT_GT(shown.At(Ref(400, -200).x, Ref(400, -200).y).r, 150);
    EXPECT_EQ(shown.At(Ref(0, -300).x, Ref(0, -300).y), glm::ivec3(255, 255, 255));
    EXPECT_EQ(engine->log().Count("broken.png"), 1);
}

// A label that fades or changes colour keeps its placed glyphs and is only coloured anew; a
// colour tag inside it keeps its own colour and takes the fade. New words are placed again.
TEST_F(UiRender, AFadingLabelIsColouredAnewWithoutBeingLaidOutAgain) {
    GameObject* g = engine->CreateGameObject("Label", canvas);
    engine::RectTransform::Ensure(*g)->Place(Anchor::Center, {0, 0}, {1400, 600});
    auto* text = g->AddComponent<engine::Text>();
    text->text = "<color=#ff0000>WW</color>   WW";
    text->fontSize = 200;
    text->alignment = engine::TextAnchor::MiddleCenter;
    auto* group = g->AddComponent<engine::CanvasGroup>();
    // The brightest red and green seen over the left (tagged) and right (plain) halves.
    auto peaks = [&](const Picture& p) {
        glm::ivec2 left(0), right(0);
        for (int y = 0; y < p.size.y; ++y)
            for (int x = 0; x < p.size.x; ++x) {
                const glm::ivec3 c = p.At(x, y);
                glm::ivec2& side = x < p.size.x / 2 ? left : right;
                side = glm::max(side, glm::ivec2(c.r, c.g));
            }
        return std::pair{left, right};
    };
    auto [left, right] = peaks(Frame());
    EXPECT_GT(left.x, 200);
    EXPECT_LT(left.y, 40);    // the tagged word is red
    EXPECT_GT(right.y, 200);  // the plain one white
    const long placed = renderer->uiLayoutsMade();
    ASSERT_GT(placed, 0);
    for (float alpha : {0.8f, 0.5f, 0.25f}) {
        group->set_alpha(alpha);
        std::tie(left, right) = peaks(Frame());
        EXPECT_NEAR(left.x, 255 * alpha, 12) << alpha;
        EXPECT_NEAR(right.y, 255 * alpha, 12) << alpha;
    }
    group->set_alpha(1.0f);
    text->color = {0, 1, 0, 1};
    std::tie(left, right) = peaks(Frame());
    EXPECT_GT(left.x, 200);  // the tag still wins over the label's colour
    EXPECT_LT(right.x, 40);
    EXPECT_GT(right.y, 200);
    EXPECT_EQ(renderer->uiLayoutsMade(), placed);
    text->text = "WW   WW";
    Frame();
    EXPECT_EQ(renderer->uiLayoutsMade(), placed + 1);
}

}  // namespace
}  // namespace gfxtest
