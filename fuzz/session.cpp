// A whole session from a fuzzed state: the input's first 14 records (2464
// bytes) are the state file, the rest are keys. The state is loaded as at
// start-up (or the defaults when the file is refused), the keys run with the
// invariants checked before each one, and every save, at Q and at the end,
// must succeed and leave a file the next start reads.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "key_bytes.h"
#include "storage/storage.h"
#include "support/invariants.h"
#include "support/rig.h"

namespace {
constexpr size_t kFileSize = 14 * 176;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qirn;
  const size_t file_size = size < kFileSize ? size : kFileSize;
  test::Rig r;
  r.st().Use_Disk = true;
  r.files.files["SAVE.QN"] = std::string(reinterpret_cast<const char*>(data), file_size);
  ScriptedKeys script = fuzz::KeysFromBytes(data + file_size, size - file_size);
  test::CheckingKeys checking(script, r.c);
  r.con.keys = &checking;
  Initialize(r.c);
  std::string unsaved;
  do {  // Q saves and ends the loop; go on with the same state until the keys run out
    unsaved = Main_Program(r.c);
  } while (script.Remaining() > 0 && checking.problem.empty() && unsaved.empty());
  if (!checking.problem.empty()) Fail("invariant broken: " + checking.problem);
  if (!unsaved.empty()) Fail("the state could not be saved: " + unsaved);
  if (std::string p = test::InvariantProblem(r.c, false); !p.empty()) Fail("invariant broken at the end: " + p);
  test::Rig next;
  next.files.files = r.files.files;
  if (!ReadSave(next.c)) Fail("the file written at the end does not load");
  return 0;
}
