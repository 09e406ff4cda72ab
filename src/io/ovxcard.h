/* ovxcard.h -- fixed-column cards of MPS and basis files, and the names that
 * an MPS file gives rows and columns (not installed). */

#ifndef OVXCARD_H
#define OVXCARD_H

#include <stdio.h>

struct MpsData;

namespace ovx {

constexpr int CARD_LEN = 80;

/* Room for a row or column name as the MPS writer writes it: an own name of
 * at most 8 characters, or "R%07d"/"C%07d", which takes up to 11 characters
 * for the largest int. */
constexpr int MPS_NAME_SIZE = 16;

/* A file read card by card; the fields of the last data card split. */
struct CardReader {
    const char *fname = nullptr;
    FILE *fp = nullptr;
    int count = 0;            // cards read so far, comment cards included
    char card[CARD_LEN + 1];  // the current card, padded with blanks
    char f1[3], f2[9], f3[9]; // the six fields of a data card, blanks removed
    char f4[13], f5[9], f6[13];
};

/* Prints "file:card: <message>"; returns false, so that callers can write
 * `return card_fail(...)`. */
bool card_fail(CardReader &r, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

/* Reads the next card that is not a comment into r.card; false after a
 * message (read error, end of file, control character, card too long). */
bool read_card(CardReader &r);

/* Whether the card is the indicator `keyword`: the keyword from column 1,
 * followed by a blank. */
bool is_indicator(const CardReader &r, const char *keyword);

/* Copies columns first..first+width-1 into dst and removes the blanks. */
void take_field(const CardReader &r, char *dst, int first, int width);

/* Cuts a data card into its six fields, honouring in-line '$' comments;
 * false after "invalid data card". */
bool split_card(CardReader &r);

/* The name the MPS writer gives item k: `own` when given and it fits a name
 * field, else `prefix` and k in 7 digits.  A name of more than 8 characters
 * does not fit, nor one that the reader takes for something else in fields
 * 3 and 5: an in-line comment or a marker. */
void mps_name(const char *own, char prefix, int k, char out[MPS_NAME_SIZE]);

/* Reads the free-format MPS file `fname` into a new image, as load_mps does
 * a fixed-column one; *dir (when not null) receives the direction that an
 * OBJSENSE section gives, LPX_MIN without one. */
::MpsData *load_free_mps(const char *fname, int *dir);

} // namespace ovx

#endif
