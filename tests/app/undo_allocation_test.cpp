// A session with undo, redo and a trail allocates nothing once it runs: the
// history is reserved at start-up and trail lines are composed in place.
// Every allocation of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "program/trail.h"
#include "state/undo.h"
#include "support/rig.h"
#include "support/session_script.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qirn::test {
namespace {

TEST(UndoAllocation, ASessionWithUndoRedoAndATrailDoesNotAllocate) {
  const long start = g_allocations.load();
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(g_allocations.load(), start + 1) << "the counter must see allocations";

  const std::vector<ScriptCommand> script = RandomCommands(2026, 3000);
  Rig r;
  UndoHistory history(kUndoLevels);
  r.c.undo = &history;
  MemoryTrail sink;
  sink.text.reserve(1 << 22);  // the file's part: a string with room enough
  Trail trail(sink);
  trail.Start(r.st(), "today", 0);
  long first = -1, last = -1;
  ScriptKeys keys(script, [&](size_t i) {
    if (i == 0) first = g_allocations.load();
    last = g_allocations.load();
  });
  r.con.keys = &keys;
  Main_Program(r.c, &trail);
  EXPECT_EQ(last, first);
  EXPECT_GT(sink.text.size(), 20000u);  // the commands were written
}

}  // namespace
}  // namespace qirn::test
