/*
 * Turns computed table rows into output text. ParseColumns checks a --columns list against the
 * fixed column table and yields the columns in the order given. FormatTable sends the rows and
 * those columns to one writer per format. Every writer reads cells through Cell, and the text and
 * LaTeX writers end with the same summary line. The column table is indexed by the Column enum's
 * value, so its order must follow the enum's.
 */
#include "tables/table_format.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace qirn {
namespace {

struct ColumnInfo {
  Column column;
  const char* name;
  const char* tex;  // the heading in a LaTeX table
  bool comparison;  // exists only with --compare
};

// Also the default column order when --columns is empty.
constexpr ColumnInfo kColumns[] = {
    {Column::Argument, "argument", "argument", false}, {Column::Entry, "entry", "entry", false},
    {Column::D1, "d1", "$d_1$", false},                {Column::D2, "d2", "$d_2$", false},
    {Column::Attested, "attested", "attested", true},  {Column::Residual, "residual", "residual", true},
    {Column::Note, "note", "note", true},
};

const ColumnInfo& Info(Column c) { return kColumns[static_cast<int>(c)]; }

std::string Cell(const TableRow& row, Column c) {
  switch (c) {
    case Column::Argument: return row.argument;
    case Column::Entry: return row.entry;
    case Column::D1: return row.d1;
    case Column::D2: return row.d2;
    case Column::Attested: return row.attested;
    // An absent residual is an empty cell here; JSON writes it as null instead.
    case Column::Residual: return row.residual ? std::to_string(*row.residual) : "";
    case Column::Note: return row.note;
  }
  return "";
}

std::string Figure(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Without a comparison only the count is written, "1 entry" or "7 entries"; with one come the
// counts and the residuals' mean and standard deviation to two decimals.
std::string SummaryLine(const TableData& d) {
  const TableSummary& s = d.summary;
  const std::string rows = std::to_string(d.rows.size()) + (d.rows.size() == 1 ? " entry" : " entries");
  if (!d.compared) return rows + "\n";
  return rows + ", " + std::to_string(s.entries) + " compared: " + std::to_string(s.exact) + " exact, " +
         std::to_string(s.off_by_one) + " off by one, " + std::to_string(s.larger) + " larger; mean residual " +
         Figure(s.mean_residual) + ", standard deviation " + Figure(s.sd_residual) + "\n";
}

// --- text: value columns aligned on the mark that ends the integer part ----

size_t MarkOf(const std::string& v) {
  // Position of the first ';', '.' or 'd', else the length, so a bare whole number aligns by its
  // last digit. Example: "12;30" and "-0.5" both give 2.
  const size_t m = v.find_first_of(";.d");
  return m == std::string::npos ? v.size() : m;
}

std::string Text(const TableData& d, const std::vector<Column>& cols) {
  struct Width {
    size_t left = 0, right = 0;
  };
  std::vector<Width> widths(cols.size());
  // Each column's width is split at the mark: left is the widest part before it, right the widest
  // part from it on. Example: "0;5" and "-1;10" give left 2 and right 3. The note column counts
  // wholly as right, so it stays left-aligned. A heading longer than the cells widens the left
  // part.
  for (size_t c = 0; c < cols.size(); ++c) {
    Width& w = widths[c];
    for (const TableRow& row : d.rows) {
      const std::string v = Cell(row, cols[c]);
      const size_t m = cols[c] == Column::Note ? 0 : MarkOf(v);
      w.left = std::max(w.left, m);
      w.right = std::max(w.right, v.size() - m);
    }
    const size_t name = std::string(Info(cols[c]).name).size();
    if (w.left + w.right < name) w.left = name - w.right;
  }
  // Builds one line from cell_of(c); trailing spaces are stripped so the last column's padding
  // never ends a line.
  auto line = [&](auto cell_of) {
    std::string l;
    for (size_t c = 0; c < cols.size(); ++c) {
      const Width& w = widths[c];
      std::string v = cell_of(c);
      if (c > 0) l += "  ";
      if (cols[c] == Column::Note) {
        l += v;
      } else {
        // Left padding brings the mark to the column's left width, and right padding fills the
        // rest.
        const size_t m = std::min(MarkOf(v), v.size());
        l += std::string(w.left - std::min(w.left, m), ' ') + v +
             std::string(w.right - std::min(w.right, v.size() - m), ' ');
      }
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\n";
  };
  // Headings stand right-aligned over their column.
  std::string out;
  {
    std::string l;
    for (size_t c = 0; c < cols.size(); ++c) {
      const std::string name = Info(cols[c]).name;
      const size_t width = widths[c].left + widths[c].right;
      if (c > 0) l += "  ";
      l += cols[c] == Column::Note ? name : std::string(width > name.size() ? width - name.size() : 0, ' ') + name;
    }
    out += l + "\n";
  }
  for (const TableRow& row : d.rows) out += line([&](size_t c) { return Cell(row, cols[c]); });
  out += "\n" + SummaryLine(d);
  return out;
}

// --- tsv, csv, tex ------------------------------------------------------------

std::string Separated(const TableData& d, const std::vector<Column>& cols, char sep) {
  auto field = [&](const std::string& v) {
    // TSV fields are never quoted; CSV quotes a field holding a comma, quote, CR or LF and doubles
    // its quotes, so a"b becomes "a""b". CSV lines end in CR LF.
    if (sep == '\t' || v.find_first_of(",\"\r\n") == std::string::npos) return v;
    std::string q = "\"";
    for (char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
  };
  const char* eol = sep == ',' ? "\r\n" : "\n";
  std::string out;
  for (size_t c = 0; c < cols.size(); ++c) out += (c > 0 ? std::string(1, sep) : "") + Info(cols[c]).name;
  out += eol;
  for (const TableRow& row : d.rows) {
    for (size_t c = 0; c < cols.size(); ++c) out += (c > 0 ? std::string(1, sep) : "") + field(Cell(row, cols[c]));
    out += eol;
  }
  return out;
}

std::string TexEscaped(const std::string& v) {
  std::string t;
  for (size_t i = 0; i < v.size(); ++i) {
    const char ch = v[i];
    switch (ch) {
      case '&': case '%': case '$': case '#': case '_': case '{': case '}': t += std::string("\\") + ch; break;
      case '~': t += "\\textasciitilde{}"; break;
      case '^': t += "\\textasciicircum{}"; break;
      case '\\': t += "\\textbackslash{}"; break;
      // Only a leading minus goes into math mode, so a negative value prints a true minus sign;
      // later hyphens stay as they are.
      case '-': t += i == 0 ? "$-$" : "-"; break;
      default: t += ch;
    }
  }
  return t;
}

std::string Tex(const TableData& d, const std::vector<Column>& cols) {
  std::string layout;
  for (Column c : cols) layout += c == Column::Note ? 'l' : 'r';
  std::string out = "\\begin{tabular}{" + layout + "}\n\\hline\n";
  for (size_t c = 0; c < cols.size(); ++c) out += (c > 0 ? " & " : "") + std::string(Info(cols[c]).tex);
  out += " \\\\\n\\hline\n";
  for (const TableRow& row : d.rows) {
    for (size_t c = 0; c < cols.size(); ++c) out += (c > 0 ? " & " : "") + TexEscaped(Cell(row, cols[c]));
    out += " \\\\\n";
  }
  // The summary follows as a LaTeX comment, so the tabular can be pasted as it is.
  out += "\\hline\n\\end{tabular}\n% " + SummaryLine(d);
  return out;
}

// --- json ---------------------------------------------------------------------

double Rounded(double v) { return std::round(v * 1e4) / 1e4; }

std::string Json(const TableData& d, const std::vector<Column>& cols) {
  using nlohmann::ordered_json;
  ordered_json j;
  j["columns"] = ordered_json::array();
  for (Column c : cols) j["columns"].push_back(Info(c).name);
  j["rows"] = ordered_json::array();
  for (const TableRow& row : d.rows) {
    // ordered_json keeps insertion order, so each row's keys follow the column order; residual is
    // a number or null, every other cell a string.
    ordered_json r = ordered_json::object();
    for (Column c : cols) {
      if (c == Column::Residual)
        r["residual"] = row.residual ? ordered_json(*row.residual) : ordered_json(nullptr);
      else
        r[Info(c).name] = Cell(row, c);
    }
    j["rows"].push_back(std::move(r));
  }
  ordered_json s = ordered_json::object();
  s["rows"] = d.rows.size();
  if (d.compared) {
    s["entries"] = d.summary.entries;
    s["exact"] = d.summary.exact;
    s["off_by_one"] = d.summary.off_by_one;
    s["larger"] = d.summary.larger;
    // Residual statistics are rounded to four decimals, e.g. 0.123456 to 0.1235.
    s["mean_residual"] = Rounded(d.summary.mean_residual);
    s["sd_residual"] = Rounded(d.summary.sd_residual);
  } else {
    // Without a comparison, entries equals the row count.
    s["entries"] = d.rows.size();
  }
  j["summary"] = std::move(s);
  return j.dump() + "\n";
}

}  // namespace

const char* ColumnName(Column c) { return Info(c).name; }

bool ParseColumns(const std::string& list, bool compared, std::vector<Column>& out, std::string& error) {
  out.clear();
  // An empty list gives every column in table order, leaving out the comparison ones without
  // --compare.
  if (list.empty()) {
    for (const ColumnInfo& i : kColumns)
      if (compared || !i.comparison) out.push_back(i.column);
    return true;
  }
  size_t pos = 0;
  // Splits at commas; after the last name pos passes the end and the loop stops. An empty name, as
  // from a trailing comma, matches no column and fails.
  while (pos <= list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(pos, end - pos);
    pos = end + 1;
    const ColumnInfo* found = nullptr;
    for (const ColumnInfo& i : kColumns)
      if (name == i.name) found = &i;
    if (found == nullptr) {
      error = "--columns: unknown column \"" + name + "\" (argument, entry, d1, d2, attested, residual, note)";
      return false;
    }
    if (found->comparison && !compared) {
      error = "--columns: " + name + " needs --compare FILE";
      return false;
    }
    if (std::find(out.begin(), out.end(), found->column) != out.end()) {
      error = "--columns: " + name + " is given twice";
      return false;
    }
    out.push_back(found->column);
  }
  return true;
}

bool IsTableFormat(const std::string& f) {
  return f == "text" || f == "tsv" || f == "csv" || f == "tex" || f == "json";
}

std::string FormatTable(const TableData& data, const std::vector<Column>& columns, const std::string& format) {
  // The format must already have passed IsTableFormat; aligned text is what remains.
  assert(IsTableFormat(format));
  if (format == "tsv") return Separated(data, columns, '\t');
  if (format == "csv") return Separated(data, columns, ',');
  if (format == "tex") return Tex(data, columns);
  if (format == "json") return Json(data, columns);
  return Text(data, columns);
}

}  // namespace qirn
