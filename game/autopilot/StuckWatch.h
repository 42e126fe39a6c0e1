#pragma once
// Watches a journey for the two ways it goes wrong: the body not moving (pressed against a wall,
// a ramp's side, a gap narrower than it) and the body moving without getting nearer (sliding
// along a wall, a car circling a corner it cannot take). Its clock runs only while the journey
// does, so a fight on the way counts for nothing. Each verdict raises the escalation level the
// caller's recovery reads; real progress lowers it to zero. No engine state: it is fed times,
// positions and the way still to go.
#include <glm/glm.hpp>

namespace game {

class StuckWatch {
public:
    enum class Verdict { Fine, NotMoving, NoProgress };

    double checkEvery = 2.5;     // seconds between two looks at how far it moved
    float minMove = 0.8f;        // metres on the ground plane per look, or it is not moving
    int suspicions = 2;          // looks running without moving before it is stuck (one may be a turn);
                                 // once stuck, one more is enough
    double progressWithin = 15;  // seconds in which the way left must shrink by `minProgress`
    float minProgress = 3.0f;    // metres
    float freeAfter = 5.0f;      // metres from where it was last stuck before progress frees it
    double pauseGap = 0.5;       // a gap in the calls longer than this is a pause, not a journey

    // A new journey (or a new start of it) from `pos` with `remaining` metres still to go.
    void Reset(double now, const glm::vec3& pos, float remaining);
    // The way to go grew on purpose (a detour): progress is measured from here on, the escalation
    // level stays.
    void Rebase(double now, const glm::vec3& pos, float remaining);
    // One frame of the journey.
    Verdict Check(double now, const glm::vec3& pos, float remaining);

    // Verdicts since the last real progress.
    int level() const { return level_; }
    // What the last verdict measured: metres moved and over how many seconds.
    float moved() const { return moved_; }
    double over() const { return over_; }

private:
    double last_ = -1;
    double checkAt_ = 0;
    glm::vec3 from_{0.0f};
    double fromAt_ = 0;
    int still_ = 0;
    float best_ = 0;
    double bestAt_ = 0;
    glm::vec3 bestFrom_{0.0f};
    int level_ = 0;
    glm::vec3 stuckAt_{0.0f};
    float moved_ = 0;
    double over_ = 0;
};

}  // namespace game
