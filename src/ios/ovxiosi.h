// ovxiosi.h -- helpers the modules of the integer optimization suite share.

#ifndef OVXIOSI_H
#define OVXIOSI_H

#include "ios/ovxieti.h"
#include "ovxios.h"

namespace ios {

inline void need_curr(IOS *ios, const char *fn) {
    iet::need_curr(ios->iet, fn);
}

// Data of current row i, column j (range-checked under routine fn).
inline IOSROW *row_data(IOS *ios, int i, const char *fn) {
    return static_cast<IOSROW *>(iet::row_of(ios->iet, i, fn)->locl);
}
inline IOSCOL *col_data(IOS *ios, int j, const char *fn) {
    return static_cast<IOSCOL *>(iet::col_of(ios->iet, j, fn)->locl);
}
inline IOSCGD *col_glob(IOS *ios, int j, const char *fn) {
    return static_cast<IOSCGD *>(iet::col_of(ios->iet, j, fn)->glob->link);
}

// Node data of node p (p valid).
inline IOSNPD *node_data(IOS *ios, int p) {
    return static_cast<IOSNPD *>(iet_get_node_link(ios->iet, p));
}

// The current subproblem as a problem object; the names only when asked for
// (the solves do without them, which spares the problem its name pool).
LPX *extract(IOS *ios, bool names);

} // namespace ios

#endif
