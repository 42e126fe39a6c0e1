#pragma once
// The coin balance changed (a rewarded video paid, a robot was bought): every screen showing the
// balance subscribes through engine.events() and refreshes; the sender knows none of them.
namespace game {

struct CoinBalanceChanged {
    int coins = 0;                   // the new balance
    bool fromRewardedVideo = false;  // a finished rewarded video paid it
};

}  // namespace game
