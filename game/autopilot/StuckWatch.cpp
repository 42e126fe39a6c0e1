#include "game/autopilot/StuckWatch.h"

namespace game {

namespace {
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void StuckWatch::Reset(double now, const glm::vec3& pos, float remaining) {
    last_ = now;
    checkAt_ = now + checkEvery;
    from_ = pos;
    fromAt_ = now;
    still_ = 0;
    best_ = remaining;
    bestAt_ = now;
    bestFrom_ = pos;
    level_ = 0;
}

void StuckWatch::Rebase(double now, const glm::vec3& pos, float remaining) {
    best_ = remaining;
    bestAt_ = now;
    bestFrom_ = pos;
}

StuckWatch::Verdict StuckWatch::Check(double now, const glm::vec3& pos, float remaining) {
    if (last_ < 0) {
        Reset(now, pos, remaining);
        return Verdict::Fine;
    }
    if (now - last_ > pauseGap) {
        // Back from a pause (a fight, a fold): the clocks move on by the time it took, and the
        // place it stopped at is where it starts again.
        const double gap = now - last_;
        checkAt_ += gap;
        fromAt_ += gap;
        bestAt_ += gap;
        from_ = pos;
    }
    last_ = now;
    if (remaining <= best_ - minProgress) {
        best_ = remaining;
        bestAt_ = now;
        bestFrom_ = pos;
        // Free again only once away from where it was last stuck: a plan made afresh from the
        // same spot may well be shorter without a step taken.
        if (level_ > 0 && FlatDistance(pos, stuckAt_) >= freeAfter) level_ = 0;
    }
    if (now >= checkAt_) {
        moved_ = FlatDistance(pos, from_);
        over_ = now - fromAt_;
        from_ = pos;
        fromAt_ = now;
        checkAt_ = now + checkEvery;
        if (moved_ >= minMove) {
            still_ = 0;
        } else if (++still_ >= (level_ > 0 ? 1 : suspicions)) {
            still_ = 0;
            ++level_;
            stuckAt_ = pos;
            // Standing still is the verdict already; "no nearer" is judged afresh from here.
            best_ = remaining;
            bestAt_ = now;
            bestFrom_ = pos;
            return Verdict::NotMoving;
        }
    }
    if (now - bestAt_ >= progressWithin) {
        moved_ = FlatDistance(pos, bestFrom_);
        over_ = now - bestAt_;
        best_ = remaining;  // judged afresh from here
        bestAt_ = now;
        bestFrom_ = pos;
        ++level_;
        stuckAt_ = pos;
        return Verdict::NoProgress;
    }
    return Verdict::Fine;
}

}  // namespace game
