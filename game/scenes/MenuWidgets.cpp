/*
 * Gives the scene builders their sound clips, read from the sounds folder or created by length
 * alone.
 */
#include "game/scenes/MenuWidgets.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace game::widgets {

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& file, double seconds) {
    // Names the clip after the file without its last extension: "ui_click.wav" gives "ui_click". A
    // name without a dot is kept whole.
    return SoundClip(e, file.substr(0, file.rfind('.')), file, seconds);
}

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& name, const std::string& file,
                                             double seconds) {
    const std::string asset = "sounds/" + file;
    if (e.resources().AssetExists(asset)) return engine::AudioClip::Load(name, e.resources().assets(), asset, seconds);
    return engine::AudioClip::Create(name, seconds);
}

}  // namespace game::widgets
