#pragma once
namespace game {

enum class RewardTypes { Coins = 0, Other = 1 };

}  // namespace game
