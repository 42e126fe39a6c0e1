#pragma once
// One numbered ad sequence: the rotation of networks its requests walk, the network to try when
// the rotation's entry cannot show, and whether the first request of a run shows nothing. The
// rotation position and the first-request flag live for the run only.
#include <vector>

#include "game/ads/AdNetwork.h"

namespace game {

class AdSequence {
    int count = 0;

public:
    std::vector<AdNetwork> adSequence;
    AdNetwork failOver = AdNetwork::EMPTY;
    bool skipFirst = true;

    int Count() const { return count; }
    void set_Count(int value) { count = value; }
    // Read once: true the first time, false from then on.
    bool IsFirst() {
        const bool was = isFirst;
        isFirst = false;
        return was;
    }

private:
    bool isFirst = true;
};

}  // namespace game
