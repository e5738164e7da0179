// The plot of a table as an SVG picture: the entries against the argument,
// and below them the second differences, or with --compare the residuals,
// disagreements marked. Axes are labelled in the table's own notation.
#pragma once
#include <string>

#include "tables/table_rows.h"

namespace qirn {

std::string PlotTable(const TableData& data, const std::string& title);

}  // namespace qirn
