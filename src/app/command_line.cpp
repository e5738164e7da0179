// The command line beyond "/n": help, version, programs (-e, -f) and the
// subcommands table and fit. Parsing is CLI11's; the help text is our own, so
// that it reads as one page.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "calculator/command_table.h"
#include "console/files.h"
#include "console/trail_file.h"
#include "program/runner.h"
#include "program/trail.h"
#include "storage/storage.h"
#include "tables/fit.h"
#include "tables/table.h"

namespace qirn {
namespace {

// Printed first, then the generated command words, then kHelpTail; its last line ends with a colon
// that leads into that list. The escapes in the DESC sentence print as \" and \\.
constexpr char kHelpHead[] =
    "Usage: qirn [/n] [--trail FILE]       the full-screen calculator\n"
    "       qirn -e PROGRAM [options]      run a program and print its results\n"
    "       qirn -f FILE [options]         run the program in FILE (- for stdin)\n"
    "       qirn table PROGRAM [options]   a whole table, and how it compares\n"
    "       qirn fit PROGRAM [options]     the parameters that reproduce a table\n"
    "       qirn -h | --help | --version\n"
    "\n"
    "A calculator that computes in decimal and in sexagesimal (base 60) side by\n"
    "side, in reverse Polish notation, to check historical tables digit by digit.\n"
    "\n"
    "Full-screen calculator:\n"
    "  /n                 neither read nor write the state file; no printing\n"
    "  --trail FILE       append the session to FILE as a program: the state it\n"
    "                     started from, then each command with the new X;\n"
    "                     qirn -f FILE redoes it\n"
    "\n"
    "Programs:\n"
    "  -e PROGRAM         the program text; repeat it for more lines\n"
    "  -f FILE            the program in FILE, - for standard input\n"
    "  --state            start from SAVE.QN of the current directory (read only)\n"
    "  --mode M           the number mode at the start: G, S, C, Z or D (default G)\n"
    "  --radius R         the base-circle radius, 1 to 9999 (default 1)\n"
    "  --radians          angles in radians\n"
    "  --degrees          angles in degrees (the default)\n"
    "  --set NAME=VALUE   the value of $NAME, in any keyboard notation; repeatable\n"
    "  --full             print sexagesimal values with all fifteen places\n"
    "  --work N           historical arithmetic: X rounded to N places each step\n"
    "  --work-trunc       with --work: truncate instead of rounding\n"
    "\n"
    "  A program is a list of tokens separated by blanks or line ends; # starts a\n"
    "  comment. Numbers are typed as on the keyboard (1;30  1,40;30  12.375\n"
    "  365D14,41F15  2R5S17;30), a leading - makes them negative. = prints X,\n"
    "  $NAME pushes a parameter; without =, X is printed at the end.\n"
    "  Unlike the keyboard, a program takes Greek numbers with up to 15 places and\n"
    "  decimals with any number of digits (a trail writes every value so); in a\n"
    "  DESC text, \\\" is a quote, \\\\ a backslash, \\xHH a code page 437 character.\n"
    "  Example: qirn -e '1;30 2 +' prints 3;30. The command words, in any case:\n";

// After the command words.
constexpr char kHelpTail[] =
    "\n"
    "Tables (qirn table PROGRAM):\n"
    "  --from A --to B --step S   arguments, stepped exactly in A's number system\n"
    "  --places N         entries rounded to N places;  --trunc  truncated instead\n"
    "  --compare FILE     attested values (text or a DISHAS JSON table)\n"
    "  --format F         text, tsv, csv, tex or json\n"
    "  --plot FILE.svg    a plot of the entries, or of the residuals\n"
    "  --columns LIST     argument,entry,d1,d2,attested,residual,note\n"
    "\n"
    "Fits (qirn fit PROGRAM):\n"
    "  --compare FILE     the attested table (required)\n"
    "  --param NAME=LOW..HIGH   a parameter and its range; one to three\n"
    "  --places N, --trunc, --format text|json   as for tables\n"
    "\n"
    "Exit status: 0 success, 1 a calculator error (the message on standard error),\n"
    "2 a usage error or an unreadable file.\n"
    "\n"
    "Files, in the current directory:\n"
    "  SAVE.QN      the whole working state: written when you quit with Q,\n"
    "               read at the next start; programs read it only with --state\n"
    "  PRINTER.TXT  the printer: Alt+P appends a report of the stack or memory\n"
    "\n"
    "Keys: ENTER starts, Q quits. Digits enter a number (1;30 is one and a half,\n"
    "1,30 is ninety); + - * / work on X and Y; F1 to F5 change the menu that\n"
    "lists the commands; F10 switches the display. Alt+U undoes the last command\n"
    "that changed values or settings (up to 200 of them), Alt+R redoes it.\n"
    "See qirn(1).\n"
    "\n"
    "Good to know:\n"
    "  - While a number is typed, the capitals C D F R S belong to it: C changes\n"
    "    its sign, D F R S mark days, fens, revolutions and signs. To run a\n"
    "    command after a number, type it in lower case or press ENTER first:\n"
    "    7 re or 7 ENTER RE gives 1/7 (7 RE would mark 7 revolutions).\n"
    "  - A number with a decimal point, typed in a sexagesimal mode, goes to the\n"
    "    decimal stack and switches to the Decimal mode (Alt+V converts back).\n"
    "  - A command letter waiting for its second letter (shown at the top left)\n"
    "    ignores every other key until that letter or ESC.\n"
    "  - Z drops X: Y becomes X and the stack moves down.\n"
    "  - The stack shows twelve of the fifteen fractional places, rounded;\n"
    "    programs print all of them with --full.\n"
    "  - Alt+S scrolls the memory window on to higher registers, Alt+T back.\n";

// A file system that reads the current directory and refuses every write, so
// that --state can never change SAVE.QN.
class ReadOnlyFiles : public FileSystem {
 public:
  // Reads go to a PosixFiles on the current directory. Every step of a write fails and Error
  // reports "read only", so ReadSave can load but any save attempt fails. Claim succeeds so that a
  // read is never refused.
  std::string Find(std::string_view name) override { return files_.Find(name); }
  long Read(std::string_view name, std::span<char> buf) override { return files_.Read(name, buf); }
  std::string CreateTemp(std::string_view) override { return ""; }
  bool WriteRecord(std::string_view) override { return false; }
  bool FlushClose() override { return false; }
  bool Rename(std::string_view, std::string_view) override { return false; }
  bool Remove(std::string_view) override { return false; }
  std::string Error() const override { return "read only"; }
  bool Claim() override { return true; }  // reading needs no claim

 private:
  PosixFiles files_;
};

// The options that programs, table and fit share. A value of -1 in radius or work means the option
// was not given, and CommandLineMain compares every field with its default to refuse these options
// when no program is given.
struct Shared {
  bool state = false;
  std::string mode;
  int radius = -1;  // -1: not given
  bool radians = false, degrees = false;
  std::vector<std::string> set;
  bool full = false;
  int work = -1;
  bool work_trunc = false;
};

// The --radians and --degrees flags exclude each other, so the parser rejects both together. The
// allow_extra_args(false) setting makes each --set take a single value, so repeated --set options
// accumulate in order.
void AddShared(CLI::App& app, Shared& s) {
  app.add_flag("--state", s.state);
  app.add_option("--mode", s.mode);
  app.add_option("--radius", s.radius);
  auto* r = app.add_flag("--radians", s.radians);
  auto* d = app.add_flag("--degrees", s.degrees);
  r->excludes(d);
  app.add_option("--set", s.set)->allow_extra_args(false);
  app.add_flag("--full", s.full);
  app.add_option("--work", s.work);
  app.add_flag("--work-trunc", s.work_trunc);
}

// Prints the message to stderr and returns exit status 2, the usage status in the help text.
int Usage(const std::string& message) {
  std::fprintf(stderr, "qirn: %s (see qirn --help)\n", message.c_str());
  return 2;
}

// The command words with their answers, two to a line, from the table of
// commands.
std::string CommandWords() {
  // t starts with a line end so that t.rfind('\n') always finds the start of the current line;
  // substr(1) drops it before returning. column is 1 while a line holds one entry and waits for a
  // second.
  std::string t = "\n";
  int column = 0;
  for (const Command& cmd : Commands()) {
    // Commands without a word cannot be typed in a program and are left out.
    if (cmd.word.empty()) continue;
    std::string entry = std::string(cmd.word);
    switch (cmd.ask) {
      case Ask::Places: entry += " n"; break;
      case Ask::Radius: entry += " r"; break;
      case Ask::Register: case Ask::Store: entry += " n"; break;
      case Ask::Mode: entry += " G|S|C|Z|D"; break;
      case Ask::ClearWhat: entry += " S|M|A"; break;
      case Ask::Description: entry += " n \"text\""; break;
      default: break;
    }
    // Each entry is padded to at least 15 characters with at least one blank before the summary:
    // an entry of 4 characters becomes 15, one of 20 gets a single blank.
    entry.resize(std::max<size_t>(entry.size() + 1, 15), ' ');
    entry += cmd.summary;
    // Two to a line where both fit in 79 columns.
    if (column == 1 && entry.size() <= 38 && t.size() - t.rfind('\n') - 1 <= 40) {
      t.resize(t.rfind('\n') + 1 + 42, ' ');
      t += entry + "\n";
      column = 0;
    } else {
      // An entry too long to pair closes the open line and starts a new one.
      if (column == 1) t += "\n";
      t += "    " + entry;
      column = 1;
    }
  }
  if (column == 1) t += "\n";
  return t.substr(1) + "  (n: a register, 0 to 9; after F, RO, TR a place, 0 to 14, decimals 0 to 19,\n"
             "  Chinese 0 to 11, d or f; r: a radius, 1 to 9999)\n";
}

// Returns 1 when flushing stdout fails, such as when the output cannot be written.
int Help() {
  std::fputs(kHelpHead, stdout);
  std::fputs(CommandWords().c_str(), stdout);
  std::fputs(kHelpTail, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// "-" reads all of standard input. Only bad() counts as a failure there, since reading to the end
// also sets eof. An open failure reports errno's text after the name.
bool ReadWhole(const std::string& name, std::string& text, std::string& error) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      error = "cannot read standard input";
      return false;
    }
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = name + ": cannot be read";
    return false;
  }
  text = s.str();
  return true;
}

// The shared options checked and turned into the runner's terms; false with
// a message.
bool Settle(const Shared& s, State& loaded, bool& have_state, StartSettings& settings, RunOptions& run,
            std::string& error) {
  // The mode is accepted in either case and stored as a capital.
  if (!s.mode.empty()) {
    if (s.mode.size() != 1 || std::string_view("GSCZDgsczd").find(s.mode[0]) == std::string_view::npos) {
      error = "--mode takes G, S, C, Z or D";
      return false;
    }
    settings.mode = static_cast<char>(std::toupper(static_cast<unsigned char>(s.mode[0])));
  }
  if (s.radius != -1 && (s.radius < 1 || s.radius > 9999)) {
    error = "--radius takes 1 to 9999";
    return false;
  }
  // An option that was not given becomes 0 in the settings.
  settings.radius = s.radius == -1 ? 0 : s.radius;
  // The parser excludes the two flags from each other, so at most one of these applies.
  if (s.radians) settings.radians = 1;
  if (s.degrees) settings.radians = 0;
  // --work-trunc is refused without --work. The range check that follows then keeps work at -1 or
  // between 0 and 19.
  if (s.work_trunc && s.work < 0) {
    error = "--work-trunc goes with --work N";
    return false;
  }
  if (s.work != -1 && (s.work < 0 || s.work > 19)) {
    error = "--work takes 0 to 19 places";
    return false;
  }
  run.full = s.full;
  run.work = s.work;
  run.work_trunc = s.work_trunc;
  // Each --set is split at its first '='. The name must not be empty and the value must look like
  // a number; the parameters keep the command-line order.
  for (const std::string& kv : s.set) {
    const size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0 || !LooksLikeNumber(kv.substr(eq + 1))) {
      error = "--set takes NAME=VALUE with a number as VALUE: " + kv;
      return false;
    }
    run.params.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
  }
  have_state = false;
  // SAVE.QN is read through ReadOnlyFiles, so the read cannot change it. A missing file and one
  // that fails to load give different messages, and only the state that was read is copied out.
  if (s.state) {
    ReadOnlyFiles files;
    Console con;
    con.files = &files;
    Calc c(con);
    if (files.Find("SAVE.QN").empty()) {
      error = "--state: there is no SAVE.QN in the current directory";
      return false;
    }
    if (!ReadSave(c)) {
      error = "--state: SAVE.QN cannot be read or is damaged";
      return false;
    }
    loaded = c.st;
    have_state = true;
  }
  return true;
}

// Joins the program words given as several arguments, one blank between each pair.
std::string Joined(const std::vector<std::string>& words) {
  std::string t;
  for (const std::string& w : words) t += (t.empty() ? "" : " ") + w;
  return t;
}

// Writes stdout and flushes it before the message on stderr. A failed flush turns a success into
// status 1 but leaves a nonzero status as it is.
int WriteOut(const std::string& out, const std::string& err, int status) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "qirn: cannot write the output: %s\n", std::strerror(errno));
    status = 1;
  }
  std::fputs(err.c_str(), stderr);
  return status;
}

// The steps run in this order: settle the options, gather the source, parse, create the machine,
// run. Each -e text becomes one line of the source. Parse errors, a refused machine and a usage
// error at run time exit 2; a calculator error exits 1.
int RunPrograms(const Shared& shared, const std::vector<std::string>& exprs, const std::string& file) {
  State loaded;
  bool have_state = false;
  StartSettings settings;
  RunOptions run;
  std::string error;
  if (!Settle(shared, loaded, have_state, settings, run, error)) return Usage(error);
  std::string source;
  if (!file.empty()) {
    if (!ReadWhole(file, source, error)) return Usage(error);
  } else {
    for (const std::string& e : exprs) source += e + "\n";
  }
  Program program;
  UsageError usage;
  if (!ParseProgram(source, program, usage)) {
    std::fprintf(stderr, "qirn: line %d: %s: %s\n", usage.line, usage.token.c_str(), usage.message.c_str());
    return 2;
  }
  auto machine = Machine::Create(have_state ? &loaded : nullptr, settings, error);
  if (!machine) return Usage(error);
  RunResult r = machine->Run(program, run);
  if (r.outcome == Outcome::UsageError) {
    std::fprintf(stderr, "qirn: %s\n", r.error.c_str());
    return 2;
  }
  std::string out;
  // The lines printed before a calculator error are still written, ahead of the message on stderr.
  for (const std::string& line : r.lines) out += line + "\n";
  const bool failed = r.outcome == Outcome::CalcError;
  return WriteOut(out, failed ? "qirn: " + r.error + "\n" : "", failed ? 1 : 0);
}

// Truncates any existing file; a failure to open or to write reports errno's text after the name.
bool WriteFile(const std::string& name, const std::string& text, std::string& error) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  if (f) f << text;
  if (f) f.flush();
  if (!f) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}


// The table and fit subcommands take their own options. Each command line
// builds only the parser it needs: options cost time to set up, and a
// one-line program should start as fast as a desk calculator.
struct Subcommand {
  // Each subcommand has its own parser.
  CLI::App app;
  bool help = false;
  Shared shared;
  std::vector<std::string> program;
  // Holds the state read by --state, so the start pointer that Parse sets stays valid while the
  // request is in use.
  State loaded;

  // Removing the parser's own help flag lets -h and --help reach Help.
  explicit Subcommand(const char* name) : app{name} {
    app.set_help_flag();
    app.add_flag("-h,--help", help);
    AddShared(app, shared);
    app.add_option("program", program);
  }

  // Parses the arguments and settles the shared options: -1 to go on, else
  // the exit status.
  int Parse(int argc, char** argv, std::string& text, const State*& start, StartSettings& settings,
            RunOptions& run) {
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      return Usage(e.what());
    }
    // Help is checked before the program, so asking for help needs no PROGRAM.
    if (help) return Help();
    if (program.empty()) return Usage(app.get_name() + " needs a PROGRAM");
    text = Joined(program);
    bool have_state = false;
    std::string error;
    if (!Settle(shared, loaded, have_state, settings, run, error)) return Usage(error);
    start = have_state ? &loaded : nullptr;
    return -1;
  }
};

int TableMain(int argc, char** argv) {
  Subcommand table("qirn table");
  TableRequest req;
  std::string compare, plot;
  table.app.add_option("--from", req.from);
  table.app.add_option("--to", req.to);
  table.app.add_option("--step", req.step);
  table.app.add_option("--places", req.places);
  table.app.add_flag("--trunc", req.trunc);
  table.app.add_option("--compare", compare);
  table.app.add_option("--format", req.format);
  table.app.add_option("--plot", plot);
  table.app.add_option("--columns", req.columns);
  // Parse returns -1 to go on; any status of 0 or more, from help or a usage error, ends the
  // command here.
  if (int status = table.Parse(argc, argv, req.program, req.start, req.settings, req.run); status >= 0)
    return status;
  std::string error;
  // The compare file is read before RunTable, and req.compare marks that attested values are
  // present.
  if (!compare.empty()) {
    req.compare = true;
    req.compare_name = compare;
    if (!ReadWhole(compare, req.compare_text, error)) return Usage(error);
  }
  req.plot = !plot.empty();
  TableOutput o = RunTable(req);
  // The plot is written only when the table succeeded. A write failure adds its message and sets
  // status 2, but the table's output is still printed.
  if (o.status == 0 && req.plot && !WriteFile(plot, o.svg, error)) {
    o.err += "qirn: " + error + "\n";
    o.status = 2;
  }
  return WriteOut(o.out, o.err, o.status);
}

int FitMain(int argc, char** argv) {
  Subcommand fit("qirn fit");
  FitRequest req;
  fit.app.add_option("--compare", req.compare_name);
  fit.app.add_option("--param", req.params)->allow_extra_args(false);
  fit.app.add_option("--places", req.places);
  fit.app.add_flag("--trunc", req.trunc);
  fit.app.add_option("--format", req.format);
  if (int status = fit.Parse(argc, argv, req.program, req.start, req.settings, req.run); status >= 0)
    return status;
  // Fits require --compare. The same name serves as the path read here and as the name passed in
  // the request.
  if (req.compare_name.empty()) return Usage("fit needs --compare FILE");
  std::string error;
  if (!ReadWhole(req.compare_name, req.compare_text, error)) return Usage(error);
  FitOutput o = RunFit(req);
  return WriteOut(o.out, o.err, o.status);
}

}  // namespace

// Opening the trail returns its existing contents. The session's trail and date are set only when
// the open succeeds; otherwise the function returns false with the error.
bool OpenTrail(TrailFile& file, Session& session, std::string& error) {
  std::string existing;
  if (!file.Open(session.trail_name, existing, error)) return false;
  // A trail appended to an earlier one goes on from the angle unit where a
  // run of the earlier one leaves it.
  session.trail_angle_unit = AngleUnitAfter(existing);
  session.trail = &file;
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The local time of the open, in the form year-month-day hours:minutes:seconds.
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  session.date = date;
  return true;
}

// Returns an exit status. full_screen is set, with 0, only when the full-screen calculator should
// start, which happens after "/n" or when no program or subcommand is given.
int CommandLineMain(int argc, char** argv, bool& full_screen, Session& session) {
  full_screen = false;
  // "/n" counts only as the first argument.
  if (argc >= 2 && std::string_view(argv[1]) == "/n") {
    // "/n" first keeps its one meaning, and the arguments after it are
    // ignored as they always were, except a trail: asked for, it is kept.
    for (int i = 2; i < argc; ++i) {
      const std::string_view a = argv[i];
      if (a == "--trail") {
        // A --trail at the end, with no FILE after it, is a usage error.
        if (i + 1 >= argc) return Usage("--trail needs a FILE");
        session.trail_name = argv[++i];
      } else if (a.substr(0, 8) == "--trail=") {
        session.trail_name = std::string(a.substr(8));
        if (session.trail_name.empty()) return Usage("--trail needs a FILE");
      }
    }
    full_screen = true;
    return 0;
  }
  // A subcommand is the first argument; the rest are its own.
  if (argc >= 2 && std::string_view(argv[1]) == "table") return TableMain(argc - 1, argv + 1);
  // A subcommand's parser sees the arguments shifted by one, so the subcommand word takes the
  // place of the program name.
  if (argc >= 2 && std::string_view(argv[1]) == "fit") return FitMain(argc - 1, argv + 1);
  // The main parser is built only when no subcommand was named.
  CLI::App app{"qirn"};
  app.set_help_flag();  // our own help text
  bool help = false, version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  Shared shared;
  AddShared(app, shared);
  std::vector<std::string> exprs;
  std::string file;
  app.add_option("-e", exprs)->allow_extra_args(false);
  app.add_option("-f", file);
  std::string trail;
  auto* trail_option = app.add_option("--trail", trail);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }
  if (help) return Help();
  if (version) {
    // Printed with an explicit length, so the version text need not end in a NUL.
    std::printf("qirn %.*s\n", static_cast<int>(Version.size()), Version.data());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  // The option object tests whether --trail was given at all, which tells an empty --trail apart
  // from one that is absent.
  if (*trail_option && (!exprs.empty() || !file.empty()))
    return Usage("--trail goes with the full-screen calculator, not with a program");
  if (*trail_option && trail.empty()) return Usage("--trail needs a FILE");
  if (!exprs.empty() && !file.empty()) return Usage("give the program with -e or with -f, not both");
  // A program takes every shared option; without one, any shared option that differs from its
  // default is refused.
  if (!exprs.empty() || !file.empty()) return RunPrograms(shared, exprs, file);
  // Options that only programs use, without a program.
  if (shared.state || !shared.mode.empty() || shared.radius != -1 || shared.radians || shared.degrees ||
      !shared.set.empty() || shared.full || shared.work != -1 || shared.work_trunc)
    return Usage("these options go with a program: -e PROGRAM or -f FILE");
  // Only the name is recorded here.
  session.trail_name = trail;
  full_screen = true;
  return 0;
}

}  // namespace qirn
