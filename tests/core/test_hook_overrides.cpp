// The frame drops a behaviour from Update, FixedUpdate or LateUpdate once the base version of
// that hook is reached (Behaviour.h), so an override that calls its base hook silently stops
// after one frame. This test reads the engine, add-on and game sources and fails on such a call.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Sources = std::map<std::string, std::string>;  // path -> text

// Whether class `name` declares hook `hook` itself, out of line or in its class body.
bool DeclaresHook(const Sources& sources, const std::string& name, const std::string& hook) {
    const std::regex outOfLine("\\b" + name + "::" + hook + "\\(\\)\\s*\\{");
    const std::regex classHead("\\b(class|struct)\\s+" + name + "\\b[^;{]*\\{");
    const std::regex inClass("\\bvoid\\s+" + hook + "\\(\\)\\s*(override|final)");
    for (auto& [path, text] : sources) {
        if (std::regex_search(text, outOfLine)) return true;
        std::smatch head;
        if (!std::regex_search(text, head, classHead)) continue;
        const size_t begin = static_cast<size_t>(head.position(0) + head.length(0));
        const size_t end = text.find("\n};", begin);
        const std::string body = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (std::regex_search(body, inClass)) return true;
    }
    return false;
}

// "file: Base::Update()" for every qualified hook call that reaches the base behaviour.
std::vector<std::string> BaseHookCalls(const Sources& sources) {
    const std::regex call("\\b((?:\\w+::)*)(\\w+)::(Update|FixedUpdate|LateUpdate)\\(\\)\\s*;");
    std::vector<std::string> out;
    for (auto& [path, text] : sources) {
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            const std::string base = (*it)[2];
            const std::string hook = (*it)[3];
            if (base == "Behaviour" || !DeclaresHook(sources, base, hook))
                out.push_back(path + ": " + base + "::" + hook + "()");
        }
    }
    return out;
}

Sources ReadTree() {
    Sources out;
    const fs::path root = IRONFOLD_SOURCE_DIR;
    for (const char* dir : {"engine", "plugins", "game"}) {
        for (auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out[fs::relative(entry.path(), root).string()] = text.str();
        }
    }
    return out;
}

}  // namespace

TEST(HookOverrides, TheCheckFindsABaseHookCall) {
    const Sources sample = {
        {"a/Mover.h", "class Mover : public engine::Behaviour {\n    void Update() override;\n};\n"},
        {"a/Mover.cpp", "void Mover::Update() {\n    Behaviour::Update();\n}\n"},
        {"a/Tank.h", "class Tank : public Mover {\n    void Update() override { Mover::Update(); }\n};\n"},
        {"a/Plain.h", "class Plain : public Base {\n};\n"},
        {"a/Door.cpp", "void Door::LateUpdate() {\n    engine::Behaviour::LateUpdate();\n    Plain::FixedUpdate();\n}\n"},
    };
    const std::vector<std::string> expected = {
        "a/Door.cpp: Behaviour::LateUpdate()",
        "a/Door.cpp: Plain::FixedUpdate()",
        "a/Mover.cpp: Behaviour::Update()",
    };
    EXPECT_EQ(BaseHookCalls(sample), expected);  // Tank calls Mover's own Update: allowed
}

TEST(HookOverrides, NoOverrideInTheTreeCallsTheBaseHook) {
    const Sources tree = ReadTree();
    ASSERT_GT(tree.size(), 50u);
    for (const std::string& call : BaseHookCalls(tree)) ADD_FAILURE() << call << " calls the base hook";
}
