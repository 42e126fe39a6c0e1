/*
 * Maps each developer to the text that goes into resource paths, so these strings must match the
 * resource names exactly.
 */
#include "game/ads/Developers.h"

namespace game {

const char* DevelopersName(Developers d) {
    switch (d) {
        case Developers::KarnGames:
            return "KarnGames";
        case Developers::Plum:
            return "Plum";
        case Developers::OxenStudio:
            return "OxenStudio";
        case Developers::RuneGames:
            return "RuneGames";
        case Developers::MistGames:
            return "MistGames";
    }
    // Reached only by a value outside the enum.
    return "KarnGames";
}

}  // namespace game
