#include "tables/table.h"

namespace qirn {

TableOutput RunTable(const TableRequest&) {
  TableOutput o;
  o.status = 2;
  o.err = "qirn: table: not available yet\n";
  return o;
}

}  // namespace qirn
