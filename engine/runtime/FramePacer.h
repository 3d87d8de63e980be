#pragma once
// When a window's frame loop runs game steps and draws. Game time moves only in whole steps of
// one fixed length (a 60th of a second), and every step's logic runs once and in order, so each
// beat, tween, countdown and delayed call lands on the same game time as in a steady 60-fps run
// (and as in a headless run, which steps the same way). What the pacer chooses is only when the
// steps run and whether a frame is drawn after them:
//  - a step runs once its time has come; the steps that fell due while the loop slept run one
//    after the other when it wakes (logic only: nothing needed drawing in between), at most
//    kMaxCatchUp of them: beyond that (a stalled machine) the rest are dropped and game time
//    falls behind, rather than the game racing through a burst of them;
//  - after its steps, a turn draws only if something visible changed;
//  - while things change, the loop waits for the next step's time; when nothing changed and no
//    tween runs, it sleeps until the step in which the next timer, delayed call or routine wait
//    is due, but at most kMaxIdleWait, so what a frame update polls shows that late at most;
//  - input or a window event ends a wait at once; when it comes before the next step's time,
//    one step runs ahead of the clock (game time is never more than one step early), so a tap
//    is answered at once;
//  - calm: while ambient decoration moves (Redraw's ambient components, such as a button's
//    endless pulse), no input came for kCalmAfterInput seconds and nothing else moved for
//    kCalmAfterMotion seconds, the loop draws every kCalmStride-th step only (30 fps): the steps
//    in between still run, in order, each on its own game time, the first of a pair one step
//    late in real time. "Moved" is a change seen in two frames at most kMotionGap steps apart (a
//    tween, a battle, an object coming and then animating); a lone change (a purse's digits each
//    second, something stepped by a timer a few times a second) is drawn in the next calm frame,
//    at most one step late, and keeps the loop calm. Any input, and the second frame of any other
//    motion, bring back a frame every step at once: a tap is drawn in the step it lands in, and
//    of a drag, a battle or the game's own animations at most one frame is skipped (the second;
//    the first shows at most a step late). Without ambient decoration moving, the loop is never
//    calm.
//  - quiet: no input for kCalmAfterInput seconds, and nothing moving but ambient decoration (the
//    loop is calm) or nothing at all (a wait of at least kIdleWorkWait, nothing due): before its
//    wait, the turn gives the loop its Idle call for slow housekeeping (the store copies its log
//    into its file there), which no step of a player's action or of the game's motion carries.
#include "engine/core/Redraw.h"

namespace engine {

class FramePacer {
 public:
  // What the pacer drives.
  struct Loop {
    virtual ~Loop() = default;
    virtual double Now() = 0;  // real seconds, never going back
    // Waits up to seconds; true when input or a window event ended the wait early.
    virtual bool Wait(double seconds) = 0;
    // Takes the window's events; true when input or a window event came.
    virtual bool PumpEvents() = 0;
    // One game step; false stops the turn's steps (the game is quitting).
    virtual bool Step() = 0;
    // Draws the frame if anything visible changed; says what changed.
    virtual Redraw::Seen Present() = 0;
    // Nothing is due for a while: slow housekeeping may run now, before the wait.
    virtual void Idle() {}
  };

  static constexpr double kMaxIdleWait = 0.1;
  static constexpr long kMaxCatchUp = 15;
  static constexpr double kCalmAfterInput = 1.5;
  static constexpr double kCalmAfterMotion = 0.25;
  static constexpr long kCalmStride = 2;
  static constexpr long kMotionGap = 3;
  static constexpr double kIdleWorkWait = 0.05;

  FramePacer(Loop& loop, double stepSeconds) : loop_(loop), step_(stepSeconds) {}

  // One turn of the loop: waits, runs the steps now due (events are pumped just before the
  // last, so input lands in the step of its time), then draws. The first turn runs one step at
  // once.
  void Turn();
  // Seconds the next turn will wait from `now`.
  double WaitSeconds(double now) const;
  long stepsRun() const { return done_; }
  // Whether the loop draws only every kCalmStride-th step now.
  bool Calm() const;
  // Whether a turn about to wait `wait` seconds is quiet (see above).
  bool Quiet(double wait) const;

 private:
  Loop& loop_;
  double step_;
  bool started_ = false;
  double origin_ = 0;  // real time at which step 0 fell due; step i falls due at origin + i * step
  long done_ = 0;      // steps run
  bool busy_ = true;   // the last steps changed something: keep to every step
  // Steps after which the last input came, a change, motion and ambient decoration were drawn.
  long lastInput_ = 0, lastChange_ = -kMotionGap - 1, lastMotion_ = 0;
  long lastAmbient_ = -2 * kCalmStride - 1;
};

}  // namespace engine
