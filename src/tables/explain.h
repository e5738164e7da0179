// Explanations of a table entry that disagrees with its recomputation: the
// simplest changes that turn the recomputed entry into the attested one (an
// error of one unit in the last place, truncation for rounding, a
// neighbouring row's value, a miscopied place, two places exchanged, the
// sign), the most likely first. Used by `qirn fit` and by the note column of
// `qirn table --compare`.
//
// Values are sexagesimal (an Sxg, in every mode but the decimal one) or
// decimal (a long double, in the decimal mode). A "place" is an Sxg place in
// the first case (1, 2, ... the fractional places, 0 the units, -1 the
// sixties, ...) and one decimal digit in the second (1 the tenths, 0 the
// units, -1 the tens, ...); the texts number places the same way. In the
// Chinese mode (`fens`) places are those of a fen, as the mode cuts them:
// 1, 2, ... the sexagesimal places of a fen, 0 the fens (0 to 9999), -1 the
// days. Entries are cut at a place as the calculator's RO n and TR n cut X
// (SxgRound / SxgTrunc, the Chinese fen cut, RoundReal and the decimal
// truncation), so a table, a fit and the keyboard agree on every rounded
// value.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sexagesimal/sxg.h"

namespace qirn {

// A value of a table, in one of the two number systems.
struct TableNumber {
  bool decimal = false;
  Sxg sxg{};             // when !decimal
  long double real = 0;  // when decimal
  bool fens = false;     // Chinese mode: places are places of a fen
};
TableNumber SxgNumber(const Sxg& v, bool fens = false);
TableNumber RealNumber(long double v);

// The entry `value` cut after fractional place `places` (0..14 sexagesimal,
// 0..19 decimal): rounded half up in magnitude, or truncated.
TableNumber CutEntry(const TableNumber& value, int places, bool trunc);

// True when a and b have the same digits down to place `places` and the same
// sign (places below it are not looked at; -0 equals 0).
bool SameEntry(const TableNumber& a, const TableNumber& b, int places);

// a - b in units of place `places` (exact for cut values; for unrounded
// values the difference as a double, to about 1e-9 of a unit). Both values
// must be of the same system.
double UnitsDifference(const TableNumber& a, const TableNumber& b, int places);

enum class Why {
  OffByOne,      // "off by one in the last place"
  Truncated,     // "truncated instead of rounded"
  Rounded,       // "rounded instead of truncated"
  PreviousRow,   // "the value of the previous row"
  NextRow,       // "the value of the next row"
  Miscopied,     // "place 2: 26 for 56" (the attested number for the recomputed one)
  Exchanged,     // "places 2 and 3 exchanged"
  SignReversed,  // "sign reversed"
  Unexplained,   // "unexplained"
};

struct Explanation {
  Why why;
  std::string text;
};

struct Disagreement {
  TableNumber computed;  // the recomputed entry, unrounded
  TableNumber attested;  // as written (places beyond `places` are ignored)
  int places = 0;        // the fractional places compared
  bool trunc = false;    // the table truncates (else it rounds)
  // The unrounded recomputations of the rows before and after, when there are.
  std::optional<TableNumber> previous, next;
};

// The explanations, most likely first; empty when the attested entry agrees
// with the recomputed one, {Unexplained} when nothing explains it. The order
// is the one of Why, except that the other cut comes before one unit off
// when the unrounded value lies far from the boundary between the two (a
// discarded fraction of 3/4 or more of the last unit when rounding, 3/4 or
// less when truncating), and a neighbouring row's value comes before a
// miscopied or exchanged place.
std::vector<Explanation> Explain(const Disagreement& d);

// The texts of Explain joined with "; " (empty for an agreement): the note.
std::string ExplainNote(const Disagreement& d);

}  // namespace qirn
