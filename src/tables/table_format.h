// The columns of a table and its five output formats: aligned text with a
// summary, tab-separated values, CSV (RFC 4180), a LaTeX tabular and JSON.
#pragma once
#include <string>
#include <vector>

#include "tables/table_rows.h"

namespace qirn {

enum class Column { Argument, Entry, D1, D2, Attested, Residual, Note };

// The name a column has in --columns, in headers and in JSON.
const char* ColumnName(Column c);

// The columns of `list` ("argument,entry,d1"), or the default ones when it
// is empty: all of them with --compare, the first four without. False with
// a one-line message for an unknown or repeated name, or a comparison column
// without --compare.
bool ParseColumns(const std::string& list, bool compared, std::vector<Column>& out, std::string& error);

bool IsTableFormat(const std::string& format);  // text, tsv, csv, tex, json

std::string FormatTable(const TableData& data, const std::vector<Column>& columns, const std::string& format);

}  // namespace qirn
