/*
 * Keeps the ring of states behind undo: Begin copies the state before a command, and Record, which
 * reads that copy, stores the state after it; Undo and Redo move cur_ through MoveTo, which
 * restores values and settings but keeps the user's view.
 */
#include "state/undo.h"

#include <cassert>

namespace qirn {
namespace {

template <typename T, int N>
bool Same(const T (&a)[N], const T (&b)[N]) {
  for (int i = 0; i < N; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace

bool ValuesDiffer(const State& a, const State& b) {
  return a.NumberMode != b.NumberMode || a.PrevSxgMode != b.PrevSxgMode || a.TrigMode != b.TrigMode ||
         a.Base != b.Base || !Same(a.RealStack, b.RealStack) || !Same(a.SxgStack, b.SxgStack) ||
         !Same(a.RealMem, b.RealMem) || !Same(a.SxgMem, b.SxgMem) || !Same(a.RealMemText, b.RealMemText) ||
         !Same(a.SxgMemText, b.SxgMemText);
}

// Fewer than 1 level still gives one step; otherwise levels + 1 states are held, e.g. 5 levels
// hold 6.
UndoHistory::UndoHistory(int levels)
    : capacity_(levels < 1 ? 2 : levels + 1), ring_(std::make_unique<Slot[]>(capacity_)) {}

void UndoHistory::Begin(const State& now) {
  begin_ = now;
  moved_ = 0;
  moved_tag_ = -1;
}

void UndoHistory::Record(const State& now, int64_t tag) {
  if (count_ == 0) {
    At(0) = {begin_, -1};
    count_ = 1;
    cur_ = 0;
  } else {
    At(cur_).st = begin_;  // the same values; the view as it was just before
  }
  count_ = cur_ + 1;  // what was undone cannot be redone after a new step
  // Full ring: with capacity 3 and cur_ 2, base_ advances past the oldest state, count_ and cur_
  // drop to 2 and 1, and the new state lands at index 2.
  if (count_ == capacity_) {
    base_ = (base_ + 1) % capacity_;
    --count_;
    --cur_;
  }
  At(count_) = {now, tag};
  ++count_;
  ++cur_;
  assert(cur_ == count_ - 1 && count_ <= capacity_);
}

void UndoHistory::MoveTo(int to, State& s) {
  const State& left = At(cur_).st;
  const State& target = At(to).st;
  // The memory window follows the step only when the user left it where the current state had it;
  // otherwise the user's position is kept.
  const bool window_unmoved = s.MemPtr == left.MemPtr && s.DisplayMode == left.DisplayMode;
  State next = target;
  next.Use_Disk = s.Use_Disk;
  next.Menu_No = s.Menu_No;
  next.DisplayMode = s.DisplayMode;
  next.MemPtr = window_unmoved ? target.MemPtr : s.MemPtr;
  s = next;
  cur_ = to;
}

bool UndoHistory::Undo(State& s, int64_t& tag) {
  if (!CanUndo()) return false;
  tag = At(cur_).tag;
  MoveTo(cur_ - 1, s);
  moved_ = -1;
  moved_tag_ = tag;
  return true;
}

bool UndoHistory::Redo(State& s, int64_t& tag) {
  if (!CanRedo()) return false;
  tag = At(cur_ + 1).tag;
  MoveTo(cur_ + 1, s);
  moved_ = 1;
  moved_tag_ = tag;
  return true;
}

}  // namespace qirn
