#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;

namespace {

struct Scored {
    int points;
};
struct Other {};

struct Listener : Behaviour {
    ENGINE_TYPE(Listener)
public:
    std::vector<std::string>* heard = nullptr;
    std::string id;
    bool fail = false;
    void Awake() override {
        engine().events().Subscribe<Scored>(*this, [this](const Scored& s) {
            heard->push_back(id + " " + std::to_string(s.points));
            if (fail) throw std::runtime_error("listener broke");
        });
    }
};

}  // namespace

// Subscribers hear a declared event in subscription order whether the sender knows them or not;
// a failing one is logged, a destroyed or unsubscribed one hears no more, other events stay apart.
TEST(Events, ReachSubscribersInOrderUntilTheyGo) {
    auto e = enginetest::QuietEngine();
    std::vector<std::string> heard;
    auto add = [&](const char* id, bool fail = false) {
        auto* l = e->CreateGameObject(id)->AddComponent<Listener>();
        l->heard = &heard;
        l->id = id;
        l->fail = fail;
        return l;
    };
    Listener* a = add("a");
    add("b", true);
    Listener* c = add("c");
    EXPECT_EQ(e->events().Send(Scored{5}), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 5", "b 5", "c 5"}));
    EXPECT_TRUE(e->log().Contains(LogLevel::Error, "listener broke"));
    EXPECT_EQ(e->events().Send(Other{}), 0);

    heard.clear();
    e->Destroy(a->gameObject());
    e->Step(1.0 / 60);
    e->events().Unsubscribe(*c);
    EXPECT_EQ(e->events().Send(Scored{7}), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"b 7"}));
}
