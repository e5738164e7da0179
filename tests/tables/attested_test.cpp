// The attested-file reader: both forms, the places of a value, and every bad
// line reported with its number while the good ones are kept.
#include <gtest/gtest.h>

#include <string>

#include "tables/attested.h"

namespace qirn {
namespace {

// One expected entry: its line (or JSON row) number, the argument and value as keyboard text, and
// places, the count of fractional places the reader finds in the value.
struct Pair {
  int line;
  std::string argument, value;
  int places;
};

// The size is asserted first so the loop never indexes past the read entries; SCOPED_TRACE tags
// each failure with the entry's index.
void ExpectEntries(const AttestedTable& t, const std::vector<Pair>& want) {
  ASSERT_EQ(t.entries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.entries[i].line, want[i].line);
    EXPECT_EQ(t.entries[i].argument, want[i].argument);
    EXPECT_EQ(t.entries[i].value, want[i].value);
    EXPECT_EQ(t.entries[i].places, want[i].places);
  }
}

TEST(AttestedText, HeaderCommentsSeparatorsAndPlaces) {
  const std::string text =
      "\xEF\xBB\xBF"
      "arc chord   # a header line\n"
      "# a comment\n"
      "\n"
      "0;30\t0;31,25\r\n"
      "1 1;2,50   # trailing comment\n"
      "1;30, 1;34,15\n"
      "2,2;5,40\n"
      "\"2;30\",\"2;37,4\"\n"
      "1,30;15  90;15,0,30\n"
      "12.5 0.21644\n"
      "3 -0;2,10\n"
      "4 365D14,41F15\n"
      "5 7\n";
  AttestedTable t;
  std::string error;
  ASSERT_TRUE(ReadAttested(text, t, error)) << error;
  EXPECT_TRUE(t.warnings.empty());
  EXPECT_FALSE(t.json);
  // Places follow the value's own notation: 0;31,25 has 2, 90;15,0,30 has 3, 0.21644 has 5,
  // 365D14,41F15 has 1, and the whole 7 has 0.
  ExpectEntries(t, {{4, "0;30", "0;31,25", 2},
                    {5, "1", "1;2,50", 2},
                    {6, "1;30", "1;34,15", 2},
                    {7, "2", "2;5,40", 2},
                    {8, "2;30", "2;37,4", 2},
                    {9, "1,30;15", "90;15,0,30", 3},
                    {10, "12.5", "0.21644", 5},
                    {11, "3", "-0;2,10", 2},
                    {12, "4", "365D14,41F15", 1},
                    {13, "5", "7", 0}});
}

TEST(AttestedText, BadLinesAreReportedAndSkipped) {
  const std::string text =
      "0;30 0;31,25\n"
      "1 1;2,50 extra\n"     // 2: three fields
      "1;30 1;34,75\n"       // 3: a place of 75
      "x 2;5,40\n"           // 4: not a number
      "2;30\n"               // 5: one field
      "1,30,1,30\n"          // 6: ambiguous at the commas
      "3 3;8,28\n";
  AttestedTable t;
  std::string error;
  ASSERT_TRUE(ReadAttested(text, t, error)) << error;
  ExpectEntries(t, {{1, "0;30", "0;31,25", 2}, {7, "3", "3;8,28", 2}});
  ASSERT_EQ(t.warnings.size(), 5u);
  const char* starts[] = {"line 2: ", "line 3: ", "line 4: ", "line 5: ", "line 6: "};
  // rfind(prefix, 0) == 0 checks that each warning starts with its line, and the warnings come in
  // line order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t.warnings[i].rfind(starts[i], 0), 0u) << t.warnings[i];
  // The warning about the place of 75 quotes the offending value.
  EXPECT_NE(t.warnings[1].find("1;34,75"), std::string::npos);
  EXPECT_EQ(AttestedWhere(t, t.entries[1]), "line 7");
}

// None of these texts leaves an entry, the last because foo bar is no number and 1;61 holds a
// place of 61, so the whole read fails.
TEST(AttestedText, NothingUsableIsAnError) {
  for (const char* text : {"", "# only a comment\n", "arc chord\n", "arc chord\nfoo bar\n1;61 2\n"}) {
    AttestedTable t;
    std::string error;
    EXPECT_FALSE(ReadAttested(text, t, error)) << text;
    EXPECT_NE(error.find("no usable entry"), std::string::npos) << error;
  }
}

// The head is left open and ends with a comma, so each test appends a value member and the closing
// braces.
constexpr char kJsonHead[] =
    "{\"table\": {\"argument1_type_of_number\": \"integer and sexagesimal\","
    " \"argument1_significant_fractional_place\": \"0\","
    " \"entry_type_of_number\": \"sexagesimal\", \"entry_significant_fractional_place\": \"2\",";

// With two significant fractional places the last two parts of a cell are the fraction and leading
// zeros drop: ["01","39","29","05"] becomes 1,39;29,5.
TEST(AttestedJson, CellsBecomeKeyboardNumbers) {
  const std::string text = std::string(kJsonHead) +
                           " \"value_original\": {\"args\": {\"argument1\": ["
                           "{\"value\": [\"1\"]}, {\"value\": [\"112\"]}, {\"value\": [\"3\"]}, {\"value\": [\"4\"]}]},"
                           " \"entry\": [{\"value\": [\"-0\", \"02\", \"10\"]}, {\"value\": [\"01\", \"39\", \"29\", \"05\"]},"
                           " {\"value\": [\"01\", \"75\", \"00\"]}, {\"value\": [\"00\", \"05\"]}]}}}";
  AttestedTable t;
  std::string error;
  ASSERT_TRUE(ReadAttested(text, t, error)) << error;
  EXPECT_TRUE(t.json);
  ExpectEntries(t, {{1, "1", "-0;2,10", 2}, {2, "112", "1,39;29,5", 2}});
  ASSERT_EQ(t.warnings.size(), 2u);
  EXPECT_EQ(t.warnings[0].rfind("row 3: ", 0), 0u) << t.warnings[0];
  EXPECT_EQ(t.warnings[1].rfind("row 4: ", 0), 0u) << t.warnings[1];
  // JSON entries are located by row where text entries are located by line.
  EXPECT_EQ(AttestedWhere(t, t.entries[1]), "row 2");
}

TEST(AttestedJson, SourceValuesAndTheExampleFile) {
  const std::string text = std::string(kJsonHead) +
                           " \"source_value_original\": {\"args\": {\"argument1\": [{\"value\": [\"2\"]}]},"
                           " \"entry\": [{\"value\": [\"02\", \"05\", \"40\"]}]}}}";
  AttestedTable t;
  std::string error;
  ASSERT_TRUE(ReadAttested(text, t, error)) << error;
  ExpectEntries(t, {{1, "2", "2;5,40", 2}});
  // The values may also come as a JSON text inside the table.
  const std::string quoted =
      R"({"entry_significant_fractional_place": "2", "value_original": "{\"args\": {\"argument1\": )"
      R"([{\"value\": [\"3\"]}]}, \"entry\": [{\"value\": [\"03\", \"08\", \"28\"]}]}"})";
  // The same table is read into again, and its entries are replaced rather than added to.
  ASSERT_TRUE(ReadAttested(quoted, t, error)) << error << quoted;
  ExpectEntries(t, {{1, "3", "3;8,28", 2}});
}

TEST(AttestedJson, RefusedTables) {
  struct Case {
    std::string text, message;
  };
  const std::string args = "\"args\": {\"argument1\": [{\"value\": [\"1\"]}]}";
  // A nested list as an entry is refused as two arguments, like a second argument list.
  const std::vector<Case> cases = {
      {"{\"value_original\": ", "not a valid JSON file"},
      {"{\"id\": 3}", "no table"},
      {std::string(kJsonHead) + "\"value_original\": {\"args\": {\"argument1\": [], \"argument2\": [{\"value\": [\"1\"]}]}, \"entry\": []}}}",
       "two arguments"},
      {std::string(kJsonHead) + "\"value_original\": {" + args + ", \"entry\": [[{\"value\": [\"1\"]}]]}}}",
       "two arguments"},
      {"{\"entry_type_of_number\": \"floating sexagesimal\", \"value_original\": {" + args +
           ", \"entry\": [{\"value\": [\"1\"]}]}}",
       "floating sexagesimal"},
      {std::string(kJsonHead) + "\"value_original\": {" + args + ", \"entry\": [{\"value\": [\"1\"]}]}}}",
       "no usable entry"},
  };
  for (const Case& c : cases) {
    AttestedTable t;
    std::string error;
    EXPECT_FALSE(ReadAttested(c.text, t, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qirn
