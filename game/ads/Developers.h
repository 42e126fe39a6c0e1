#pragma once
// Whose games the cross promotion advertises; the value's name is the name of its game list and
// icon folder under CrossPromotion/.
#include <cstdint>

namespace game {

enum class Developers : int32_t { KarnGames = 0, Plum = 1, OxenStudio = 2, RuneGames = 3, MistGames = 4 };

const char* DevelopersName(Developers d);

}  // namespace game
