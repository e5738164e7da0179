// The undo history of the full-screen calculator: the states a session went
// through, as a ring reserved once at start-up, so that nothing is allocated
// while commands run. A step is recorded only when a command changed values
// or settings; moving the menus, the layout or the memory window is none.
#pragma once
#include <cstdint>
#include <memory>

#include "state/state.h"

namespace qirn {

// Whether a and b differ in what undo restores: both number systems, the
// registers and their descriptions, the mode (and the one left for D), the
// angle unit and the radius. The view (menu, layout, memory window) and the
// display texts are not compared.
bool ValuesDiffer(const State& a, const State& b);

class UndoHistory {
 public:
  // Reserves room for `levels` steps (at least 1).
  explicit UndoHistory(int levels);
  int levels() const { return capacity_ - 1; }

  // Before a command: remembers the state it starts from.
  void Begin(const State& now);
  // After it: whether it changed values or settings since Begin.
  bool Changed(const State& now) const { return ValuesDiffer(begin_, now); }
  // Records the step from the Begin state to `now`, dropping the steps that
  // were undone (no redo after a new command) and, when full, the oldest.
  // `tag` is the caller's name for the step (the trail's line).
  void Record(const State& now, int64_t tag);

  bool CanUndo() const { return cur_ > 0; }
  bool CanRedo() const { return cur_ + 1 < count_; }
  // Steps back (forward) one step: s gets the values and settings of the
  // state before (after) it; the view stays as the user left it, except
  // that the memory window goes back with the step when it was not moved
  // since. Returns false, s untouched, when there is no step.
  bool Undo(State& s, int64_t& tag);
  bool Redo(State& s, int64_t& tag);
  // The move made since the last Begin: -1 an undo, +1 a redo, 0 none; and
  // the tag of the step undone or redone.
  int moved() const { return moved_; }
  int64_t moved_tag() const { return moved_tag_; }

 private:
  struct Slot {
    State st;
    int64_t tag = -1;  // of the step that led to this state
  };
  Slot& At(int i) { return ring_[(base_ + i) % capacity_]; }
  void MoveTo(int to, State& s);

  int capacity_;                    // states: levels + 1
  std::unique_ptr<Slot[]> ring_;
  State begin_;
  int base_ = 0;   // ring index of the oldest state
  int count_ = 0;  // states held
  int cur_ = 0;    // the current state, 0..count_-1
  int moved_ = 0;
  int64_t moved_tag_ = -1;
};

}  // namespace qirn
