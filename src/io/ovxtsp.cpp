// ovxtsp -- the TSPLIB reader (tsp_read_data, tsp_free_data) and the
// distances of an instance (tsp_distance).

#include "ovxcore.h"
#include "ovxtsp.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <utility>

namespace {

// Lies outside the byte values 0 to 255, so no character read from the file can be mistaken for
// the end of file.
constexpr int EOF_CHAR = -1;
// Both limits leave out the terminating null, and the single buffer in Reader is sized for the
// larger one.
constexpr int MAX_KEYWORD = 31;
constexpr int MAX_TOKEN = 255;

// The state of one call of tsp_read_data.
struct Reader {
    const char *fname;
    FILE *fp = nullptr;
    // Line of the current character, counted from 1; fail prints it, so it has to move in step
    // with read_char.
    int line = 1;
    int c = ' '; // current character: a byte, '\n', ' ' for other white space, or EOF_CHAR
    // Shared by keywords, values and comment text; each read overwrites the last, so text that
    // must outlive the next read is copied with copy_text.
    char token[MAX_TOKEN + 1];
    // The instance being filled. The section readers attach their arrays to it at once, so after a
    // failure tsp_read_data can release everything through it.
    TspData *tsp = nullptr;
};

// The attribute makes the compiler check the arguments against the format; r counts as argument 1,
// hence the 2 and 3.
bool fail(Reader &r, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Prints "file:line: message"; the caller then unwinds with false.
bool fail(Reader &r, const char *fmt, ...) {
    va_list arg;
    va_start(arg, fmt);
    ovx::vprint_at(r.fname, r.line, fmt, arg);
    va_end(arg);
    return false;
}

// Explicit ranges accept EOF_CHAR as input and do not depend on the locale; both matter because
// r.c is passed in unchecked.
bool is_letter_digit(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads the next character into r.c.
bool read_char(Reader &r) {
    if (r.c == '\n') r.line++;
    int c = fgetc(r.fp);
    if (c == EOF) {
        if (ferror(r.fp)) return fail(r, "read error - %s", strerror(errno));
        r.c = EOF_CHAR;
    } else if (c == '\n') {
        r.c = '\n';
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
        // A carriage return becomes a blank here, so lines ending in CR LF pass the end_of_line
        // check. The control character test has to come after this branch, since tab and CR also
        // lie below 0x20.
        r.c = ' ';
    } else if (c < 0x20 || c == 0x7F) {
        return fail(r, "invalid control character 0x%02X", (unsigned)c);
    } else {
        r.c = c;
    }
    return true;
}

// Stops at the first character that is not blank. With across_lines false a line feed also stops
// it, which lets callers notice a missing value; EOF_CHAR ends the loop in both modes.
bool skip_blanks(Reader &r, bool across_lines) {
    while (r.c == ' ' || (across_lines && r.c == '\n'))
        if (!read_char(r)) return false;
    return true;
}

// Reads a keyword (letters, digits, underscores) into r.token.
bool read_keyword(Reader &r) {
    // Line feeds are not skipped, so an empty line where a keyword is due ends in "missing
    // keyword", as does a file that stops without an EOF entry.
    if (!skip_blanks(r, false)) return false;
    int len = 0;
    while (is_letter_digit(r.c)) {
        // Tested before storing: a keyword of exactly 31 characters is accepted, and the 32nd
        // triggers the message, which shows the first 31.
        if (len == MAX_KEYWORD) {
            r.token[len] = '\0';
            return fail(r, "keyword `%s...' too long", r.token);
        }
        r.token[len++] = (char)r.c;
        if (!read_char(r)) return false;
    }
    r.token[len] = '\0';
    if (len == 0) return fail(r, "missing keyword");
    return true;
}

// Reads a value token (non-blank characters) into r.token; it may be empty.
bool read_token(Reader &r, bool across_lines) {
    // With across_lines false, a line end or end of file straight after the blanks yields an empty
    // token and still returns true; the callers turn that into their own "missing" message.
    if (!skip_blanks(r, across_lines)) return false;
    int len = 0;
    while (r.c != ' ' && r.c != '\n' && r.c != EOF_CHAR) {
        if (len == MAX_TOKEN) {
            r.token[len] = '\0';
            return fail(r, "token `%s...' too long", r.token);
        }
        r.token[len++] = (char)r.c;
        if (!read_char(r)) return false;
    }
    r.token[len] = '\0';
    return true;
}

// With across_lines true, the numbers of a list may be split over lines freely, as the tour and
// the edge weights need.
bool read_int(Reader &r, bool across_lines, int &val) {
    if (!read_token(r, across_lines)) return false;
    if (r.token[0] == '\0') return fail(r, "missing integer");
    if (lib_str2int(r.token, &val) != 0) return fail(r, "integer `%s' invalid", r.token);
    return true;
}

bool read_number(Reader &r, double &val) {
    if (!read_token(r, false)) return false;
    if (r.token[0] == '\0') return fail(r, "missing number");
    if (lib_str2dbl(r.token, &val) != 0) return fail(r, "number `%s' invalid", r.token);
    return true;
}

// Only blanks may follow an entry on its line; the line end is consumed.
// End of file counts as a line end (a last line without its line feed).
bool end_of_line(Reader &r) {
    if (!skip_blanks(r, false)) return false;
    if (r.c == EOF_CHAR) return true;
    if (r.c != '\n') return fail(r, "extra symbols detected");
    return read_char(r);
}

// Blanks may precede the colon, and the character after it becomes current, so the value may
// follow with or without a space.
bool colon_after(Reader &r, const char *keyword) {
    if (!skip_blanks(r, false)) return false;
    if (r.c != ':') return fail(r, "missing colon after `%s'", keyword);
    return read_char(r);
}

char *copy_text(const char *s) {
    char *t = static_cast<char *>(lib_umalloc((int)strlen(s) + 1));
    strcpy(t, s);
    return t;
}

// An array of count elements of elem bytes, or null when the allocator
// cannot give that many.
template <typename T>
T *new_array(int64_t count) {
    // The division keeps the byte size within int without overflowing. With 4-byte ints the limit
    // is 536870895 elements, so a weight matrix of n * n + 1 passes for n = 23170 and is refused
    // for n = 23171.
    if (count < 1 || count > (int64_t)(INT_MAX - 64) / (int64_t)sizeof(T)) return nullptr;
    return ovx::alloc_array<T>((int)count);
}

// A keyword entry such as "TYPE: TSP": the code of the keyword read among
// `words` (1, 2, ...), or 0 after the message.
int choose(Reader &r, const char *entry, int current, const char *what,
           std::initializer_list<std::pair<const char *, int>> words) {
    // current is the field's value so far; 0 means not given yet, so the codes in words must be
    // nonzero for a repeated entry to be noticed.
    if (current != 0) {
        fail(r, "%s entry multiply defined", entry);
        return 0;
    }
    if (!colon_after(r, entry) || !read_keyword(r)) return 0;
    for (const auto &w : words)
        if (strcmp(r.token, w.first) == 0) {
            lib_print("tsp_read_data: %s: %s", entry, r.token);
            return end_of_line(r) ? w.second : 0;
        }
    fail(r, "%s `%s' not recognized", what, r.token);
    return 0;
}

// Zero can stand for "not given" because read_dimension rejects values below 1. Sections that size
// arrays by it must therefore come after the DIMENSION entry.
bool need_dimension(Reader &r) {
    if (r.tsp->dimension == 0) return fail(r, "DIMENSION entry not specified");
    return true;
}

// NODE_COORD_SECTION and DISPLAY_DATA_SECTION: n lines "node x y".
bool read_coords(Reader &r, const char *section, double *&x, double *&y) {
    if (!need_dimension(r)) return false;
    // x and y are references to fields of the instance, so a non-null x means that this section
    // was read before, and arrays allocated below are released with the instance if a later line
    // fails.
    if (x != nullptr) return fail(r, "%s multiply specified", section);
    if (!end_of_line(r)) return false;
    int n = r.tsp->dimension;
    x = new_array<double>((int64_t)n + 1);
    y = new_array<double>((int64_t)n + 1);
    if (x == nullptr || y == nullptr) return fail(r, "invalid dimension");
    // DBL_MAX marks a node not yet read. The lines may come in any node order, and n distinct
    // numbers in 1..n leave no node unset.
    for (int k = 1; k <= n; k++) x[k] = y[k] = DBL_MAX;
    for (int t = 1; t <= n; t++) {
        int node;
        if (!read_int(r, false, node)) return false;
        if (node < 1 || node > n) return fail(r, "invalid node number %d", node);
        if (x[node] != DBL_MAX) return fail(r, "node number %d multiply specified", node);
        if (!read_number(r, x[node]) || !read_number(r, y[node])) return false;
        if (!end_of_line(r)) return false;
    }
    return true;
}

bool read_tour(Reader &r) {
    TspData *tsp = r.tsp;
    if (!need_dimension(r)) return false;
    if (tsp->tour != nullptr) return fail(r, "TOUR_SECTION multiply specified");
    if (!end_of_line(r)) return false;
    int n = tsp->dimension;
    tsp->tour = new_array<int>((int64_t)n + 1);
    if (tsp->tour == nullptr) return fail(r, "invalid dimension");
    for (int t = 1; t <= n; t++) {
        int node;
        if (!read_int(r, true, node)) return false;
        if (node < 1 || node > n) return fail(r, "invalid node number %d", node);
        // Position t of the tour holds a node number; element 0 is unused, as in the coordinate
        // arrays.
        tsp->tour[t] = node;
    }
    int last;
    if (!read_int(r, true, last)) return false;
    // The list must close with -1 after exactly n nodes. If it comes too early, the range check in
    // the loop rejects it as an invalid node number.
    if (last != -1) return fail(r, "extra node(s) detected");
    return end_of_line(r);
}

// EDGE_WEIGHT_SECTION; `stop` is set for the format FUNCTION, which fails
// without a message.
bool read_weights(Reader &r, bool &stop) {
    TspData *tsp = r.tsp;
    if (!need_dimension(r)) return false;
    if (tsp->edge_weight_format == 0) return fail(r, "EDGE_WEIGHT_FORMAT entry not specified");
    if (tsp->edge_weight != nullptr) return fail(r, "EDGE_WEIGHT_SECTION multiply specified");
    // Checked before anything is allocated: this format has no weights to read, so the whole read
    // is given up.
    if (tsp->edge_weight_format == TSP_FUNCTION) {
        stop = true;
        return false;
    }
    int64_t n = tsp->dimension;
    // The square is taken in 64 bits, so a large dimension reaches new_array as its true size and
    // is refused there instead of wrapping round.
    tsp->edge_weight = new_array<int>(n * n + 1);
    if (tsp->edge_weight == nullptr) return fail(r, "invalid dimension");
    if (!end_of_line(r)) return false;
    int *w = tsp->edge_weight;
    // Row by row with both indices from 1: for n = 3, (1,1) is element 1, (2,3) is 6 and (3,3) is
    // 9. Element 0 is unused. tsp_distance uses the same formula, so the two must change together.
    auto at = [n](int64_t i, int64_t j) { return (i - 1) * n + j; };
    for (int64_t i = 1; i <= n; i++) {
        int64_t from = 1, to = n;
        switch (tsp->edge_weight_format) {
        case TSP_UPPER_ROW:
            // The diagonal is absent from this format, so it is set here. For n = 3 the file gives
            // (1,2), (1,3), (2,3), and the last row reads nothing.
            w[at(i, i)] = 0;
            from = i + 1;
            break;
        case TSP_LOWER_DIAG_ROW:
            // The diagonal is part of this format: for n = 3 it gives six values, (1,1), (2,1),
            // (2,2), (3,1), (3,2), (3,3).
            to = i;
            break;
        default:
            break;
        }
        for (int64_t j = from; j <= to; j++) {
            int val;
            if (!read_int(r, true, val)) return false;
            w[at(i, j)] = val;
            // The triangular formats give each pair once, so the value is mirrored; a full matrix
            // keeps its two directions apart and may be asymmetric.
            if (tsp->edge_weight_format != TSP_FULL_MATRIX) w[at(j, i)] = val;
        }
    }
    return end_of_line(r);
}

bool read_comment(Reader &r) {
    TspData *tsp = r.tsp;
    if (tsp->comment != nullptr) return fail(r, "COMMENT entry multiply defined");
    if (!colon_after(r, "COMMENT") || !skip_blanks(r, false)) return false;
    int len = 0;
    while (r.c != '\n' && r.c != EOF_CHAR) {
        if (len == MAX_TOKEN) return fail(r, "comment too long");
        r.token[len++] = (char)r.c;
        if (!read_char(r)) return false;
    }
    while (len > 0 && r.token[len - 1] == ' ') len--; // a CR before the line feed
    r.token[len] = '\0';
    // An empty comment is stored as an empty string, not null, so a second COMMENT entry is still
    // detected.
    tsp->comment = copy_text(r.token);
    lib_print("tsp_read_data: COMMENT: %s", tsp->comment);
    return end_of_line(r);
}

bool read_name(Reader &r) {
    TspData *tsp = r.tsp;
    if (tsp->name != nullptr) return fail(r, "NAME entry multiply defined");
    // The name ends at the first blank; further words on the line make end_of_line fail.
    if (!colon_after(r, "NAME") || !read_token(r, false)) return false;
    if (r.token[0] == '\0') return fail(r, "NAME entry incomplete");
    tsp->name = copy_text(r.token);
    lib_print("tsp_read_data: NAME: %s", tsp->name);
    return end_of_line(r);
}

bool read_dimension(Reader &r) {
    TspData *tsp = r.tsp;
    if (tsp->dimension != 0) return fail(r, "DIMENSION entry multiply defined");
    int n;
    if (!colon_after(r, "DIMENSION") || !read_int(r, false, n)) return false;
    if (n < 1) return fail(r, "invalid dimension");
    tsp->dimension = n;
    lib_print("tsp_read_data: DIMENSION: %d", n);
    return end_of_line(r);
}

// Reads entries up to EOF; false after a failure (`stop`: without message).
bool read_entries(Reader &r, bool &stop) {
    TspData *tsp = r.tsp;
    // Fills r.c before the first keyword is read; its initial blank keeps read_char from counting
    // a line.
    if (!read_char(r)) return false; // the first character
    // Each entry must leave r.c on the first character of the next line, because read_keyword does
    // not cross a line end itself.
    for (;;) {
        if (!read_keyword(r)) return false;
        // Points into r.token, which the entry readers overwrite, so it holds only for these
        // comparisons; that is why the readers get the entry name as a literal.
        const char *kw = r.token;
        if (strcmp(kw, "NAME") == 0) {
            if (!read_name(r)) return false;
        } else if (strcmp(kw, "TYPE") == 0) {
            int t = choose(r, "TYPE", tsp->type, "data type",
                           {{"TSP", TSP_TSP}, {"ATSP", TSP_ATSP}, {"TOUR", TSP_TOUR}});
            if (t == 0) return false;
            tsp->type = t;
        } else if (strcmp(kw, "COMMENT") == 0) {
            if (!read_comment(r)) return false;
        } else if (strcmp(kw, "DIMENSION") == 0) {
            if (!read_dimension(r)) return false;
        } else if (strcmp(kw, "EDGE_WEIGHT_TYPE") == 0) {
            int t = choose(r, "EDGE_WEIGHT_TYPE", tsp->edge_weight_type, "edge weight type",
                           {{"GEO", TSP_GEO},
                            {"EUC_2D", TSP_EUC_2D},
                            {"ATT", TSP_ATT},
                            {"EXPLICIT", TSP_EXPLICIT},
                            {"CEIL_2D", TSP_CEIL_2D}});
            if (t == 0) return false;
            tsp->edge_weight_type = t;
        } else if (strcmp(kw, "EDGE_WEIGHT_FORMAT") == 0) {
            int t = choose(r, "EDGE_WEIGHT_FORMAT", tsp->edge_weight_format, "edge weight format",
                           {{"UPPER_ROW", TSP_UPPER_ROW},
                            {"FULL_MATRIX", TSP_FULL_MATRIX},
                            {"FUNCTION", TSP_FUNCTION},
                            {"LOWER_DIAG_ROW", TSP_LOWER_DIAG_ROW}});
            if (t == 0) return false;
            tsp->edge_weight_format = t;
        } else if (strcmp(kw, "DISPLAY_DATA_TYPE") == 0) {
            int t =
                choose(r, "DISPLAY_DATA_TYPE", tsp->display_data_type, "display data type",
                       {{"COORD_DISPLAY", TSP_COORD_DISPLAY}, {"TWOD_DISPLAY", TSP_TWOD_DISPLAY}});
            if (t == 0) return false;
            tsp->display_data_type = t;
        } else if (strcmp(kw, "NODE_COORD_SECTION") == 0) {
            if (!read_coords(r, "NODE_COORD_SECTION", tsp->node_x_coord, tsp->node_y_coord))
                return false;
        } else if (strcmp(kw, "DISPLAY_DATA_SECTION") == 0) {
            if (!read_coords(r, "DISPLAY_DATA_SECTION", tsp->dply_x_coord, tsp->dply_y_coord))
                return false;
        } else if (strcmp(kw, "TOUR_SECTION") == 0) {
            if (!read_tour(r)) return false;
        } else if (strcmp(kw, "EDGE_WEIGHT_SECTION") == 0) {
            if (!read_weights(r, stop)) return false;
        } else if (strcmp(kw, "EOF") == 0) {
            // the last line may lack its line feed: the counter then stands
            // on it instead of one past it
            if (!skip_blanks(r, false)) return false;
            // For a ten-line file without a final line feed the counter is 10 here. With one,
            // end_of_line moves it to 11, and the subtraction gives 10 again.
            int lines = r.line;
            if (r.c != EOF_CHAR) {
                if (!end_of_line(r)) return false;
                lines = r.line - 1;
            }
            lib_print("tsp_read_data: %d lines were read", lines);
            return true;
        } else {
            return fail(r, "keyword `%s' not recognized", kw);
        }
    }
}

// Saturating conversion of a finite or infinite double to int.
int to_int(double x) {
    // Only a NaN differs from itself. It would pass both limit tests below and reach the cast,
    // which is undefined for it.
    if (!(x == x)) return 0;
    if (x >= (double)INT_MAX) return INT_MAX;
    if (x <= (double)INT_MIN) return INT_MIN;
    return (int)x;
}

// DDD.MM (degrees and minutes) to radians, with pi taken as 3.141592.
double geo_radians(double x) {
    const double pi = 3.141592;
    double deg = trunc(x);
    double min = x - deg;
    // Minutes arrive as hundredths, so 5/3 turns them into degrees: 30.30 gives 30 + 5 * 0.30 / 3
    // = 30.5 degrees. trunc keeps the sign on both parts, so -30.30 gives -30.5.
    return pi * (deg + 5.0 * min / 3.0) / 180.0;
}

} // namespace

// Returns an instance the caller releases with tsp_free_data, or null when the file cannot be
// opened or any entry fails; a partly read instance is never returned.
TspData *tsp_read_data(const char *fname) {
    ovx::CLocale c_locale;
    Reader r;
    r.fname = fname;
    lib_print("tsp_read_data: reading TSP data from `%s'...", fname);
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("tsp_read_data: unable to open `%s' - %s", fname, strerror(errno));
        return nullptr;
    }
    TspData *tsp = static_cast<TspData *>(lib_umalloc((int)sizeof(TspData)));
    // Every field must be cleared before reading: the entry readers take null or 0 as "not given
    // yet", and tsp_free_data frees whatever is not null.
    tsp->name = tsp->comment = nullptr;
    tsp->type = tsp->dimension = 0;
    tsp->edge_weight_type = tsp->edge_weight_format = tsp->display_data_type = 0;
    tsp->node_x_coord = tsp->node_y_coord = nullptr;
    tsp->dply_x_coord = tsp->dply_y_coord = nullptr;
    tsp->tour = tsp->edge_weight = nullptr;
    r.tsp = tsp;
    bool stop = false;
    bool ok = read_entries(r, stop);
    lib_ufclose(r.fp);
    if (!ok) {
        tsp_free_data(tsp);
        return nullptr;
    }
    return tsp;
}

// Accepts a partly filled instance, since null members are skipped, but tsp itself must not be
// null.
void tsp_free_data(TspData *tsp) {
    for (void *p : {(void *)tsp->name, (void *)tsp->comment, (void *)tsp->node_x_coord,
                    (void *)tsp->node_y_coord, (void *)tsp->dply_x_coord, (void *)tsp->dply_y_coord,
                    (void *)tsp->tour, (void *)tsp->edge_weight})
        if (p != nullptr) lib_ufree(p);
    lib_ufree(tsp);
}

int tsp_distance(TspData *tsp, int i, int j) {
    // The distance is defined only for these two types; an instance of type TOUR, or one without a
    // TYPE entry, ends in the fault.
    if (!(tsp->type == TSP_TSP || tsp->type == TSP_ATSP))
        lib_fault("tsp_distance: invalid TSP instance");
    int n = tsp->dimension;
    if (!(1 <= i && i <= n && 1 <= j && j <= n))
        lib_fault("tsp_distance: node number out of range");
    if (tsp->edge_weight_type == TSP_UNDEF)
        lib_fault("tsp_distance: edge weight type not specified");
    if (tsp->edge_weight_type == TSP_EXPLICIT) {
        if (tsp->edge_weight == nullptr) lib_fault("tsp_distance: edge weights not specified");
        // Same layout as in read_weights; i is the row, so for ATSP data the order of the
        // arguments matters.
        return tsp->edge_weight[(int64_t)(i - 1) * n + j];
    }
    // Only NODE_COORD_SECTION counts here; the display coordinates play no part in distances.
    if (tsp->node_x_coord == nullptr || tsp->node_y_coord == nullptr)
        lib_fault("tsp_distance: node coordinates not specified");
    double xi = tsp->node_x_coord[i], yi = tsp->node_y_coord[i];
    double xj = tsp->node_x_coord[j], yj = tsp->node_y_coord[j];
    double dx = xi - xj, dy = yi - yj;
    // Relies on the codes of the coordinate-based types being consecutive from TSP_EUC_2D to
    // TSP_ATT.
    xassert(TSP_EUC_2D <= tsp->edge_weight_type && tsp->edge_weight_type <= TSP_ATT);
    switch (tsp->edge_weight_type) {
    case TSP_EUC_2D:
        // Adding 0.5 before truncation rounds to the nearest integer: for dx = 1, dy = 2 the root
        // 2.236 gives 2, while the CEIL_2D case gives 3.
        return to_int(sqrt(dx * dx + dy * dy) + 0.5);
    case TSP_CEIL_2D:
        return to_int(ceil(sqrt(dx * dx + dy * dy)));
    case TSP_ATT: {
        double rij = sqrt((dx * dx + dy * dy) / 10.0);
        int tij = to_int(rij + 0.5);
        // Raises the result when rounding went down: dx = 10, dy = 0 gives rij = 3.162, tij = 3,
        // result 4; dx = 12 gives 3.795 and 4 at once. The INT_MAX test keeps a saturated value
        // from overflowing.
        return tij < rij && tij < INT_MAX ? tij + 1 : tij;
    }
    case TSP_GEO: {
        // For this type x is the latitude and y the longitude, both in the DDD.MM form geo_radians
        // expects.
        double lat_i = geo_radians(xi), lon_i = geo_radians(yi);
        double lat_j = geo_radians(xj), lon_j = geo_radians(yj);
        double q1 = cos(lon_i - lon_j), q2 = cos(lat_i - lat_j), q3 = cos(lat_i + lat_j);
        // The cosine of the angle between the two points seen from the centre of the sphere,
        // written with sums and differences of the angles only.
        double arg = 0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3);
        // rounding can push the argument just out of acos's domain
        if (arg > 1.0) arg = 1.0;
        if (arg < -1.0) arg = -1.0;
        // The added 1.0 followed by truncation puts the result above the computed length: 12.3
        // becomes 13, and two nodes at the same place get 1.
        return to_int(6378.388 * acos(arg) + 1.0);
    }
    default:
        return 0;
    }
}
