#include "game/scenes/MenuWidgets.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"

namespace game::widgets {

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& file, double seconds) {
    return SoundClip(e, file.substr(0, file.rfind('.')), file, seconds);
}

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& name, const std::string& file,
                                             double seconds) {
    auto path = e.resources().AssetPath("sounds/" + file);
    if (path && engine::files::Exists(*path)) return engine::AudioClip::Load(name, *path, seconds);
    return engine::AudioClip::Create(name, seconds);
}

}  // namespace game::widgets
