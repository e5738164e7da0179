#include "tables/fit.h"

namespace qirn {

FitOutput RunFit(const FitRequest&) {
  FitOutput o;
  o.status = 2;
  o.err = "qirn: fit: not available yet\n";
  return o;
}

}  // namespace qirn
