/*
 * Reads the links file and turns its JSON text into four strings, logging bad data instead of
 * passing BadValue on to the caller. Load fetches the text and hands it to Parse, which needs only
 * text and a log and so can also be called without the file. If the read or the JSON parse fails,
 * the caller still gets a StudioLinks, with its links empty.
 */
#include "game/menus/StudioLinks.h"

#include <utility>

#include "engine/core/DataReader.h"
#include "engine/core/Engine.h"

namespace game {

StudioLinks StudioLinks::Parse(std::string_view text, engine::Log& log) {
    using engine::data::BadValue;
    const std::string source = std::string("Outside links ") + kFileName;
    StudioLinks links;
    engine::data::Json j;
    try {
        j = engine::data::Parse(text);
    } catch (const BadValue& e) {
        log.Error(engine::data::DataError(source, e, "no link will open"));
        return links;
    }
    try {
        engine::data::Reader r(j, "", [&](const std::string& w) { log.Warning(source + ": " + w); });
        r.AllowOnly({"moreGames", "privacy", "terms", "rateApp"});
        // One link missing leaves the others working.
        for (auto [key, into] : {std::pair{"moreGames", &links.moreGames}, std::pair{"privacy", &links.privacy},
                                 std::pair{"terms", &links.terms}, std::pair{"rateApp", &links.rateApp}}) {
            // Caught inside the loop, so a bad "privacy" is logged and "terms" and "rateApp" are
            // still read; the outer catch covers what the reader throws outside this step.
            try {
                *into = r.RequiredText(key);
            } catch (const BadValue& e) {
                log.Error(engine::data::DataError(source, e, "that link will not open"));
            }
        }
    } catch (const BadValue& e) {
        log.Error(engine::data::DataError(source, e, "no link will open"));
    }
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
