// Writing the state when the program ends. At Q a save that fails, or that
// would replace a file another copy of the program wrote meanwhile, is never
// silent: the dialog line says why and the user chooses. A forced end (the
// terminal gone, a termination signal) cannot ask: it saves what it safely
// can and hands the reason back for standard error.
#include <string>

#include "app/program.h"
#include "screen/dialog.h"
#include "storage/storage.h"

namespace qirn {
namespace {

constexpr int16_t kMessageRow = 6;  // over the X row, where errors appear
constexpr uint8_t kEsc = 27;

constexpr std::string_view kRetryChoices = " Y try again    N quit without saving    ESC go back";
constexpr std::string_view kOverwriteChoices = " Y overwrite it    N quit without saving    ESC go back";

// Shows the problem on the dialog line and the choices over X; returns Y, N
// or ESC. The screen is put back as it was.
uint8_t AskAboutSave(Calc& c, std::string_view problem, std::string_view choices) {
  PutWindow(c, problem);
  PutText(c, choices, kMessageRow);
  const uint8_t answer = ReadAnswerLetter(c, "YN");
  PutText(c, c.st.StackText[0], kMessageRow);
  EraseWindow(c);
  return answer;
}

std::string Cut(std::string text) {
  if (text.size() > String55::Capacity) text.resize(String55::Capacity);
  return text;
}

}  // namespace

bool SaveAtQuit(Calc& c) {
  if (!c.st.Use_Disk) return true;
  bool overwrite = false;
  for (;;) {
    const SaveResult r = WriteSave(c, overwrite);
    uint8_t answer = 0;
    if (r.ok()) return true;
    if (r.status == SaveResult::Changed)
      answer = AskAboutSave(c, Cut(r.reason + "."), kOverwriteChoices);
    else
      answer = AskAboutSave(c, Cut("Not saved: " + r.reason), kRetryChoices);
    if (answer == kEsc) return false;  // back to the calculator
    if (answer == 'N') return true;    // the user's choice: ends unsaved
    overwrite = overwrite || r.status == SaveResult::Changed;
  }
}

std::string SaveAtForcedEnd(Calc& c) {
  if (!c.st.Use_Disk) return {};
  const SaveResult r = WriteSave(c);
  if (r.ok()) return {};
  if (r.status == SaveResult::Changed) return r.reason + "; not overwritten";
  return r.reason;
}

}  // namespace qirn
