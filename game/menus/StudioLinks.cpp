#include "game/menus/StudioLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

StudioLinks StudioLinks::Parse(std::string_view text, engine::Log& log) {
    StudioLinks links;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        log.Error(std::string("Outside links: ") + kFileName + " is not a JSON object; no link will open");
        return links;
    }
    auto read = [&](const char* key, std::string& into) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            log.Error(std::string("Outside links: ") + kFileName + " has no \"" + key + "\" link");
            return;
        }
        into = it->get<std::string>();
    };
    read("moreGames", links.moreGames);
    read("privacy", links.privacy);
    read("terms", links.terms);
    read("rateApp", links.rateApp);
    return links;
}

StudioLinks StudioLinks::Load(engine::Engine& engine) {
    auto text = engine.resources().ReadAsset(kFileName);
    if (!text) {
        engine.log().Error(std::string("Outside links: ") + kFileName + " could not be read; no link will open");
        return {};
    }
    return Parse(*text, engine.log());
}

}  // namespace game
