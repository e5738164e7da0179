// Attested files. The text form is read line by line; the JSON form is a
// DISHAS table export, whose cells are lists of place strings. Every number
// is checked by typing it into a calculator, so that what is accepted here is
// exactly what the keyboard accepts.
#include "tables/attested.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>

#include "program/runner.h"

namespace qirn {
namespace {

// Strips whitespace as isspace sees it from both ends; the cast to unsigned char keeps bytes above
// 127 from reaching isspace as negative values.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

// A calculator used only to ask number entry whether it takes a text.
class EntryCheck {
 public:
  // The machine is built once here and reused for every text this check is asked about, so one
  // check serves a whole file.
  EntryCheck() {
    std::string error;
    machine_ = Machine::Create(nullptr, StartSettings{}, error);
  }
  bool Takes(std::string_view text) {
    // The textual test runs first, so only texts that pass it are typed into the machine, which is
    // reset before each so an earlier text cannot affect this one.
    if (!LooksLikeNumber(text)) return false;
    machine_->Reset();
    std::string error;
    return machine_->Enter(text, error);
  }

 private:
  std::unique_ptr<Machine> machine_;
};

bool IsDecimalText(std::string_view t) { return t.find('.') != std::string_view::npos; }

// The fractional places a number is written with: the places after ";" (or
// after the fen mark "F" of the Chinese notation), or the decimals.
int PlacesOf(std::string_view t) {
  // The first of ';', '.', 'F' or 'f' marks where the fraction starts: "2,30;15,4" gives 2 (one
  // place plus one comma), "3.125" gives 3, and "12" or "5;" give 0.
  size_t mark = t.find_first_of(";.Ff");
  if (mark == std::string_view::npos || mark + 1 == t.size()) return 0;
  std::string_view rest = t.substr(mark + 1);
  if (t[mark] == '.') return static_cast<int>(rest.size());
  int places = 1;
  for (char ch : rest) places += ch == ',';
  return places;
}

// The fields of a line: quoted fields split at commas as CSV does; otherwise
// blanks and tabs separate (a comma ending a field goes with the blank).
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  // Any double quote switches the whole line to the CSV rules: inside quotes a doubled quote is
  // one literal quote and commas stay in the field, so "1,30",2 gives 1,30 and 2.
  if (line.find('"') != std::string_view::npos) {
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char ch = line[i];
      if (quoted) {
        if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else if (ch == '"') {
          quoted = false;
        } else {
          field.push_back(ch);
        }
      } else if (ch == '"') {
        quoted = true;
      } else if (ch == ',') {
        fields.emplace_back(Trim(field));
        field.clear();
      } else {
        field.push_back(ch);
      }
    }
    fields.emplace_back(Trim(field));
    return fields;
  }
  // Without quotes, "1;30, 2;5" gives 1;30 and 2;5; a field that was only a comma disappears.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    std::string_view f = line.substr(i, j - i);
    if (!f.empty() && f.back() == ',') f.remove_suffix(1);
    if (!f.empty()) fields.emplace_back(f);
    i = j;
  }
  return fields;
}

// A line without blanks: the argument and the value are separated by one of
// its commas, which may also separate places. The split is taken when only
// one comma leaves two numbers, or only one leaves two numbers of the same
// number system, or when the first comma leaves a plain argument and a value
// with places ("2,2;5,40"). Returns 0, 1 or 2 (ambiguous) splits found.
int SplitAtComma(std::string_view line, EntryCheck& check, std::string& arg, std::string& value) {
  std::vector<std::pair<std::string, std::string>> all, alike;
  // Every comma is tried as the separator; a split counts only when number entry takes both sides.
  for (size_t i = line.find(','); i != std::string_view::npos; i = line.find(',', i + 1)) {
    std::string a(line.substr(0, i)), v(line.substr(i + 1));
    if (!check.Takes(a) || !check.Takes(v)) continue;
    all.emplace_back(a, v);
    // A split is alike when both sides agree on having a '.' and agree on having a ';'.
    if (IsDecimalText(a) == IsDecimalText(v) && (a.find(';') != std::string::npos) == (v.find(';') != std::string::npos))
      alike.emplace_back(a, v);
  }
  // Else the first comma, when it leaves a number with places on its right.
  const bool first_clear = !all.empty() && all.front().first.find(',') == std::string::npos &&
                           all.front().second.find_first_of(";.") != std::string::npos;
  // For "2,2;5,40", if entry takes both splits, neither is alike (only one side has ';'), but the
  // first leaves "2" and "2;5,40", so the first comma is chosen.
  const auto* pick = all.size() == 1 ? &all : alike.size() == 1 ? &alike : first_clear ? &all : nullptr;
  // No rule picked a split: 0 when no comma left two numbers, so the caller falls back to the
  // field checks, else 2.
  if (pick == nullptr) return all.empty() ? 0 : 2;
  arg = pick->front().first;
  value = pick->front().second;
  return 1;
}

bool ReadText(std::string_view text, AttestedTable& out) {
  EntryCheck check;
  bool seen_first = false;
  int number = 0;
  size_t pos = 0;
  // The '<=' makes the text after the last newline a line too; when it is empty, the break below
  // ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Every line is counted, blank and comment lines too, so the numbers in warnings and entries
    // match the file's own lines.
    ++number;
    // A UTF-8 byte order mark is removed, and only from the first line.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const bool first = !seen_first;
    seen_first = true;
    std::vector<std::string> fields = Fields(line);
    const std::string where = "line " + std::to_string(number) + ": ";
    AttestedEntry e;
    e.line = number;
    // A single field with a comma may be argument and value joined by one; when no split is found,
    // the checks below report one field unless the line is a header.
    if (fields.size() == 1 && line.find(',') != std::string_view::npos) {
      const int found = SplitAtComma(line, check, e.argument, e.value);
      if (found == 2) {
        out.warnings.push_back(where + "cannot tell the argument from the value; separate them by a blank or a tab");
        continue;
      }
      if (found == 1) {
        e.places = PlacesOf(e.value);
        out.entries.push_back(e);
        continue;
      }
    }
    bool any_number = false;
    for (const std::string& f : fields) any_number = any_number || LooksLikeNumber(f);
    // Only the first non-empty line can be a header, and only when none of its fields looks like a
    // number.
    if (first && !any_number) continue;  // a header
    if (fields.size() != 2) {
      out.warnings.push_back(where + "expected an argument and a value, found " + std::to_string(fields.size()) +
                             (fields.size() == 1 ? " field" : " fields"));
      continue;
    }
    // A bad line adds a warning and is skipped; the rest of the file is still read, and this
    // function returns true in every case.
    if (!check.Takes(fields[0])) {
      out.warnings.push_back(where + "the argument \"" + fields[0] + "\" is not a number");
      continue;
    }
    if (!check.Takes(fields[1])) {
      out.warnings.push_back(where + "the value \"" + fields[1] + "\" is not a number");
      continue;
    }
    e.argument = fields[0];
    e.value = fields[1];
    e.places = PlacesOf(e.value);
    out.entries.push_back(e);
  }
  return true;
}

// --- DISHAS JSON -----------------------------------------------------------

using nlohmann::json;

// The first object, depth first, that holds a table's values.
const json* FindTable(const json& j) {
  // The search is depth first: an object's own keys are tested before its members, and the members
  // are visited in the order items() gives.
  if (j.is_object()) {
    if (j.contains("value_original") || j.contains("source_value_original")) return &j;
    for (const auto& [key, v] : j.items())
      if (const json* t = FindTable(v)) return t;
  } else if (j.is_array()) {
    for (const json& v : j)
      if (const json* t = FindTable(v)) return t;
  }
  return nullptr;
}

// A field that DISHAS writes as a string ("2") or that a hand-written file
// may give as a number.
bool IntField(const json& table, const std::string& name, int& value) {
  if (!table.contains(name)) return false;
  const json& f = table[name];
  // An integer is taken as given; a string must be one or two digits, so stoi sees neither a sign
  // nor a value that could overflow; both forms must then fall in 0..19.
  if (f.is_number_integer()) {
    value = f.get<int>();
  } else if (f.is_string()) {
    const std::string s = f.get<std::string>();
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(s);
  } else {
    return false;
  }
  return value >= 0 && value <= 19;
}

struct Layout {
  bool sexagesimal_integer = true;  // "sexagesimal": base-60 integer places
  int places = 0;
};

bool ReadLayout(const json& table, const std::string& prefix, Layout& layout, std::string& error) {
  const std::string type_field = prefix + "_type_of_number";
  // A missing type field counts as "sexagesimal"; a missing places field leaves layout.places as
  // it was.
  std::string type = "sexagesimal";
  if (table.contains(type_field)) {
    if (!table[type_field].is_string()) {
      error = type_field + " is not a text";
      return false;
    }
    type = table[type_field].get<std::string>();
  }
  if (type == "sexagesimal") {
    layout.sexagesimal_integer = true;
  } else if (type == "integer and sexagesimal") {
    layout.sexagesimal_integer = false;
  } else {
    error = type_field + " \"" + type + "\" is not read (only \"sexagesimal\" and \"integer and sexagesimal\")";
    return false;
  }
  const std::string places_field = prefix + "_significant_fractional_place";
  if (table.contains(places_field)) {
    if (!IntField(table, places_field, layout.places)) {
      error = places_field + " is not a number of places from 0 to 19";
      return false;
    }
  }
  return true;
}

// At most nine digits, so the stol calls on these places stay within even a 32-bit long.
bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// One character is always kept: "007" gives "7", "00" gives "0".
std::string WithoutLeadingZeros(std::string_view s) {
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  return std::string(s);
}

// A cell's keyboard text, or a message.
bool CellText(const json& cell, const Layout& layout, std::string& text, std::string& why) {
  // A cell is either the list of places itself or an object whose "value" is that list.
  const json* value = &cell;
  if (cell.is_object()) {
    if (!cell.contains("value")) {
      why = "no \"value\"";
      return false;
    }
    value = &cell["value"];
  }
  if (!value->is_array()) {
    why = "the value is not a list of places";
    return false;
  }
  std::vector<std::string> places;
  for (const json& p : *value) {
    if (!p.is_string()) {
      why = "a place is not a text";
      return false;
    }
    places.push_back(std::string(Trim(p.get<std::string>())));
  }
  bool negative = false;
  if (!places.empty() && !places[0].empty() && places[0][0] == '-') {
    negative = true;
    places[0].erase(0, 1);
  }
  const int n = layout.places;
  // At least one integer place is needed besides the n fractional ones; the fractional places are
  // the last n of the list.
  if (static_cast<int>(places.size()) < n + 1) {
    why = "the value has " + std::to_string(places.size()) + " places for " + std::to_string(n) +
          " fractional places and the integer part";
    return false;
  }
  const size_t integer_count = places.size() - n;
  // The integer and sexagesimal form has exactly one integer place, exempt from the below-60 rule:
  // ["365","15"] with one fractional place gives "365;15".
  if (!layout.sexagesimal_integer && integer_count != 1) {
    why = "an integer and sexagesimal value has one integer place";
    return false;
  }
  for (size_t i = 0; i < places.size(); ++i) {
    if (!AllDigits(places[i])) {
      why = places[i].empty() ? "an empty place" : "the place \"" + places[i] + "\" is not a number";
      return false;
    }
    const bool whole = i == 0 && !layout.sexagesimal_integer;
    if (!whole && std::stol(places[i]) >= 60) {
      why = "the place " + places[i] + " is not below 60";
      return false;
    }
  }
  // ["-01","30","05"] with one fractional place has two integer places and gives "-1,30;5": the
  // sign only from the first place, integer places joined by ',', then ';' and ','.
  text = negative ? "-" : "";
  for (size_t i = 0; i < integer_count; ++i) text += (i > 0 ? "," : "") + WithoutLeadingZeros(places[i]);
  for (int i = 0; i < n; ++i) text += (i == 0 ? ";" : ",") + WithoutLeadingZeros(places[integer_count + i]);
  return true;
}

bool ReadJson(std::string_view text, AttestedTable& out, std::string& error) {
  out.json = true;
  // Parsed with exceptions turned off: a malformed text yields a discarded value instead of
  // throwing.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not a valid JSON file";
    return false;
  }
  const json* table = FindTable(doc);
  if (table == nullptr) {
    error = "no table in the JSON file (no value_original)";
    return false;
  }
  json values = table->contains("value_original") ? (*table)["value_original"] : (*table)["source_value_original"];
  // If the inner text does not parse, values becomes a discarded value, which is not an object and
  // so fails the check below.
  if (values.is_string()) {  // some exports hold the values as a JSON text
    const std::string inner = values.get<std::string>();
    values = json::parse(inner, nullptr, false);
  }
  if (!values.is_object() || !values.contains("args") || !values["args"].is_object() ||
      !values["args"].contains("argument1") || !values.contains("entry")) {
    error = "the table has no args.argument1 and entry";
    return false;
  }
  const json& args = values["args"];
  // An argument2 that is null or empty still counts as a table of one argument.
  if (args.contains("argument2") && !args["argument2"].is_null() && !args["argument2"].empty()) {
    error = "tables of two arguments are not read";
    return false;
  }
  const json& arg1 = args["argument1"];
  const json& entries = values["entry"];
  if (!arg1.is_array() || !entries.is_array()) {
    error = "args.argument1 and entry are not lists";
    return false;
  }
  // An entry that is itself a list is a row over a second argument.
  for (const json& e : entries)
    if (e.is_array()) {
      error = "tables of two arguments are not read";
      return false;
    }
  Layout arg_layout, entry_layout;
  if (!ReadLayout(*table, "argument1", arg_layout, error) || !ReadLayout(*table, "entry", entry_layout, error))
    return false;
  // Lists of different lengths are read up to the shorter one, with a single warning.
  if (arg1.size() != entries.size())
    out.warnings.push_back("the table has " + std::to_string(arg1.size()) + " arguments and " +
                           std::to_string(entries.size()) + " entries; the rows beyond the shorter list are skipped");
  EntryCheck check;
  const size_t rows = std::min(arg1.size(), entries.size());
  for (size_t i = 0; i < rows; ++i) {
    const std::string where = "row " + std::to_string(i + 1) + ": ";
    AttestedEntry e;
    e.line = static_cast<int>(i) + 1;
    e.places = entry_layout.places;
    std::string why;
    if (!CellText(arg1[i], arg_layout, e.argument, why)) {
      out.warnings.push_back(where + "argument: " + why);
      continue;
    }
    if (!CellText(entries[i], entry_layout, e.value, why)) {
      out.warnings.push_back(where + "entry: " + why);
      continue;
    }
    // The texts built from the cells still go through number entry; the message names the value
    // when the argument was taken, else the argument.
    if (!check.Takes(e.argument) || !check.Takes(e.value)) {
      out.warnings.push_back(where + "the number " + (check.Takes(e.argument) ? e.value : e.argument) +
                             " is out of the calculator's range");
      continue;
    }
    out.entries.push_back(std::move(e));
  }
  return true;
}

}  // namespace

bool ReadAttested(std::string_view text, AttestedTable& out, std::string& error) {
  // out is reset first, so entries and warnings of an earlier table never remain.
  out = AttestedTable{};
  std::string_view body = Trim(text);
  // The byte order mark and surrounding whitespace are skipped only to see whether the file opens
  // with '{' or '['.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body = Trim(body.substr(3));
  const bool json_form = !body.empty() && (body.front() == '{' || body.front() == '[');
  // The text form gets the untrimmed text, so leading blank lines still count in its line numbers;
  // the JSON form gets the trimmed body.
  if (!(json_form ? ReadJson(body, out, error) : ReadText(text, out))) return false;
  // A file with nothing usable fails with the number of warnings, e.g. "no usable entry (3 lines
  // skipped)".
  if (out.entries.empty()) {
    error = "no usable entry";
    if (!out.warnings.empty())
      error += " (" + std::to_string(out.warnings.size()) + (out.json ? " row" : " line") +
               (out.warnings.size() == 1 ? "" : "s") +
               " skipped)";
    return false;
  }
  return true;
}

std::string AttestedWhere(const AttestedTable& table, const AttestedEntry& entry) {
  return (table.json ? "row " : "line ") + std::to_string(entry.line);
}

}  // namespace qirn
