// tsp_read_data and tsp_distance: entries, sections and weight formats,
// every message with its line, distances by type, and the TSPLIB instances
// with their optimal tours.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxtsp.h"

#include <float.h>
#include <stdlib.h>

#include <string>
#include <vector>

using mpstest::write_file;

namespace {

// Reads `text` as a file; `msgs` gets the library's messages.
TspData *read_text(const std::string &text, std::string *msgs = nullptr,
                   const std::string &name = "t.tsp") {
    // The file is written before the capture starts, so `msgs` holds only what the reader prints.
    // It is assigned, not appended to, so one string can serve several reads. The caller owns the
    // result and releases it with tsp_free_data. The default name ends in .tsp, which is what the
    // message checks search for.
    std::string path = write_file(name, text);
    ovxtest::PrintCapture cap;
    TspData *tsp = tsp_read_data(path.c_str());
    if (msgs != nullptr) *msgs = cap.text();
    return tsp;
}

// Counts the occupied slots in the library environment's file table. A stream the reader failed to
// close would still fill its slot and show up here.
int open_files() {
    LIBENV *env = lib_env_ptr();
    int k = 0;
    for (FILE *fp : env->file_slot)
        if (fp != nullptr) k++;
    return k;
}

// The nodes come in the order 2, 1, 3 and one line starts with a blank, so a reader that stored
// coordinates by position in the file would be caught. The distances follow from nodes 1 (0, 0), 2
// (3, 4) and 3 (0, 4.5). The text has 11 lines counting EOF, a number the tests compare, so adding
// a line here means changing them too.
const char *const small_tsp = "NAME : demo\n"
                              "TYPE : TSP\n"
                              "COMMENT :   three cities  \n"
                              "DIMENSION: 3\n"
                              "EDGE_WEIGHT_TYPE : EUC_2D\n"
                              "DISPLAY_DATA_TYPE : COORD_DISPLAY\n"
                              "NODE_COORD_SECTION\n"
                              "2 3 4\n"
                              " 1 0 0\n"
                              "3 0 4.5\n"
                              "EOF\n";

} // namespace

TEST(TspRead, EntriesAndCoordinates) {
    std::string msgs;
    TspData *tsp = read_text(small_tsp, &msgs);
    ASSERT_NE(tsp, nullptr) << msgs;
    EXPECT_STREQ(tsp->name, "demo");
    EXPECT_EQ(tsp->type, TSP_TSP);
    EXPECT_STREQ(tsp->comment, "three cities"); // from the first non-blank
    EXPECT_EQ(tsp->dimension, 3);
    EXPECT_EQ(tsp->edge_weight_type, TSP_EUC_2D);
    // Zero marks an entry the file did not give; the text has no EDGE_WEIGHT_FORMAT line.
    EXPECT_EQ(tsp->edge_weight_format, 0);
    EXPECT_EQ(tsp->display_data_type, TSP_COORD_DISPLAY);
    // The coordinate arrays are indexed by node number from 1, so index 2 is the node that came
    // first in the file.
    EXPECT_EQ(tsp->node_x_coord[2], 3.0);
    EXPECT_EQ(tsp->node_y_coord[3], 4.5);
    // Sections absent from the file leave their arrays null, which is how a caller can tell that
    // the data were not given.
    EXPECT_EQ(tsp->dply_x_coord, nullptr);
    EXPECT_EQ(tsp->tour, nullptr);
    EXPECT_EQ(tsp->edge_weight, nullptr);
    EXPECT_EQ(tsp_distance(tsp, 1, 2), 5);
    EXPECT_EQ(tsp_distance(tsp, 2, 2), 0);
    EXPECT_EQ(tsp_distance(tsp, 3, 1), 5); // 4.5 + 0.5, then the integer part
    EXPECT_NE(msgs.find("tsp_read_data: NAME: demo\n"), std::string::npos) << msgs;
    EXPECT_NE(msgs.find("tsp_read_data: COMMENT: three cities\n"), std::string::npos);
    EXPECT_NE(msgs.find("tsp_read_data: EDGE_WEIGHT_TYPE: EUC_2D\n"), std::string::npos);
    EXPECT_NE(msgs.find("tsp_read_data: 11 lines were read\n"), std::string::npos) << msgs;
    tsp_free_data(tsp);

    // CR LF line ends read the same; so does a last line without its line feed
    std::string crlf, text = small_tsp;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    tsp = read_text(crlf, &msgs);
    ASSERT_NE(tsp, nullptr) << msgs;
    EXPECT_STREQ(tsp->comment, "three cities");
    EXPECT_EQ(tsp_distance(tsp, 1, 2), 5);
    tsp_free_data(tsp);
    // Drops only the line feed after EOF. The unterminated line must still be counted, so the
    // total below stays at 11.
    text.pop_back();
    tsp = read_text(text, &msgs);
    ASSERT_NE(tsp, nullptr) << msgs;
    EXPECT_NE(msgs.find("tsp_read_data: 11 lines were read\n"), std::string::npos) << msgs;
    tsp_free_data(tsp);
}

TEST(TspRead, WeightFormatsAndTours) {
    // The line breaks in `weights` deliberately disagree with the matrix rows, and one case has a
    // blank line: numbers are taken as a stream, whatever line they stand on. UPPER_ROW gives
    // (1,2)=1, (1,3)=2, (2,3)=3, and LOWER_DIAG_ROW gives the same triangle by rows with its zero
    // diagonal, so both must be mirrored into the same full matrix. Only FULL_MATRIX can differ
    // across the diagonal, as in (1,2)=1 and (2,1)=3.
    struct Case {
        const char *format;
        const char *weights;
        std::vector<int> matrix; // row by row
    } const cases[] = {
        {"FULL_MATRIX", "0 1 2\n 3 0 4\n5 6 0", {0, 1, 2, 3, 0, 4, 5, 6, 0}},
        {"UPPER_ROW", "1 2\n\n3", {0, 1, 2, 1, 0, 3, 2, 3, 0}},
        {"LOWER_DIAG_ROW", "0 1 0 2 3 0", {0, 1, 2, 1, 0, 3, 2, 3, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // The tour is also split over two lines and ends with -1. Having it follow the weights
        // checks that the reader stops after exactly as many numbers as the format calls for: 9, 3
        // or 6 for three nodes.
        std::string text = std::string("TYPE: ATSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EXPLICIT\n") +
                           "EDGE_WEIGHT_FORMAT: " + c.format + "\nEDGE_WEIGHT_SECTION\n" +
                           c.weights + "\nTOUR_SECTION\n3 1\n2\n-1\nEOF\n";
        std::string msgs;
        TspData *tsp = read_text(text, &msgs);
        ASSERT_NE(tsp, nullptr) << msgs;
        for (int i = 1; i <= 3; i++)
            for (int j = 1; j <= 3; j++) {
                // Weights are stored row by row from index 1, while the expected vector starts at
                // 0, hence the extra -1. For i = 2, j = 3 this compares edge_weight[6] with
                // matrix[5], which is 4 in the first case.
                EXPECT_EQ(tsp->edge_weight[(i - 1) * 3 + j], c.matrix[(i - 1) * 3 + j - 1]);
                EXPECT_EQ(tsp_distance(tsp, i, j), c.matrix[(i - 1) * 3 + j - 1]);
            }
        EXPECT_EQ(tsp->tour[1], 3);
        EXPECT_EQ(tsp->tour[3], 2);
        tsp_free_data(tsp);
    }
    // FUNCTION has no weight section: reading fails without a message of its own
    std::string msgs;
    EXPECT_EQ(read_text("DIMENSION: 2\nEDGE_WEIGHT_FORMAT: FUNCTION\nEDGE_WEIGHT_SECTION\n1\nEOF\n",
                        &msgs),
              nullptr);
    // Messages about the data carry the file name and a line number, as in "t.tsp:3:", so the
    // absence of ".tsp:" shows that none was printed.
    EXPECT_EQ(msgs.find(".tsp:"), std::string::npos) << msgs;
}

// Every message of the reader, with the line it names; after each the
// result is null, no block is left and no file is open.
TEST(TspRead, Messages) {
    struct Case {
        const char *text;
        const char *msg; // after "<file>:"
    } const cases[] = {
        {"NAME: a b\nEOF\n", "1: extra symbols detected"},
        {"NAME:\nEOF\n", "1: NAME entry incomplete"},
        {"NAME: a\nNAME: b\n", "2: NAME entry multiply defined"},
        {"NAME a\n", "1: missing colon after `NAME'"},
        {"TYPE: HCP\n", "1: data type `HCP' not recognized"},
        {"TYPE: TSP\nTYPE: TSP\n", "2: TYPE entry multiply defined"},
        {"COMMENT: a\nCOMMENT: b\n", "2: COMMENT entry multiply defined"},
        {"DIMENSION: 0\n", "1: invalid dimension"},
        {"DIMENSION: 2\nDIMENSION: 2\n", "2: DIMENSION entry multiply defined"},
        {"DIMENSION: x\n", "1: integer `x' invalid"},
        {"DIMENSION:\n", "1: missing integer"},
        {"EDGE_WEIGHT_TYPE: MAN_2D\n", "1: edge weight type `MAN_2D' not recognized"},
        {"EDGE_WEIGHT_TYPE: GEO\nEDGE_WEIGHT_TYPE: GEO\n",
         "2: EDGE_WEIGHT_TYPE entry multiply defined"},
        {"EDGE_WEIGHT_FORMAT: LOWER_ROW\n", "1: edge weight format `LOWER_ROW' not recognized"},
        {"EDGE_WEIGHT_FORMAT: UPPER_ROW\nEDGE_WEIGHT_FORMAT: UPPER_ROW\n",
         "2: EDGE_WEIGHT_FORMAT entry multiply defined"},
        {"DISPLAY_DATA_TYPE: NO_DISPLAY\n", "1: display data type `NO_DISPLAY' not recognized"},
        {"DISPLAY_DATA_TYPE: TWOD_DISPLAY\nDISPLAY_DATA_TYPE: TWOD_DISPLAY\n",
         "2: DISPLAY_DATA_TYPE entry multiply defined"},
        {"NODE_COORD_SECTION\n", "1: DIMENSION entry not specified"},
        {"DIMENSION: 2\nNODE_COORD_SECTION\n1 0 0\n3 1 1\n", "4: invalid node number 3"},
        {"DIMENSION: 2\nNODE_COORD_SECTION\n1 0 0\n1 1 1\n", "4: node number 1 multiply specified"},
        {"DIMENSION: 1\nNODE_COORD_SECTION\n1 0\n", "3: missing number"},
        {"DIMENSION: 1\nNODE_COORD_SECTION\n1 0 y\n", "3: number `y' invalid"},
        {"DIMENSION: 1\nNODE_COORD_SECTION\n1 0 0\nNODE_COORD_SECTION\n",
         "4: NODE_COORD_SECTION multiply specified"},
        {"DIMENSION: 1\nDISPLAY_DATA_SECTION\n1 0 0\nDISPLAY_DATA_SECTION\n",
         "4: DISPLAY_DATA_SECTION multiply specified"},
        {"DIMENSION: 3\nTOUR_SECTION\n1 2 3 4 -1\n", "3: extra node(s) detected"},
        {"DIMENSION: 3\nTOUR_SECTION\n1 2 0\n", "3: invalid node number 0"},
        {"DIMENSION: 1\nTOUR_SECTION\n1 -1\nTOUR_SECTION\n", "4: TOUR_SECTION multiply specified"},
        {"DIMENSION: 2\nEDGE_WEIGHT_SECTION\n", "2: EDGE_WEIGHT_FORMAT entry not specified"},
        {"DIMENSION: 1\nEDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n1\n"
         "EDGE_WEIGHT_SECTION\n",
         "5: EDGE_WEIGHT_SECTION multiply specified"},
        {"DIMENSION: 2\nEDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n1 2\n3\n",
         "6: missing integer"},
        {"NAME: a\n", "2: missing keyword"},
        {"\nNAME: a\n", "1: missing keyword"}, // no blank line between entries
        {"FOO: 1\n", "1: keyword `FOO' not recognized"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
         "1: keyword `ABCDEFGHIJKLMNOPQRSTUVWXYZ01234...' too long"},
        {"NAME: a\x01\n", "1: invalid control character 0x01"},
        {"NAME: a\x7F\n", "1: invalid control character 0x7F"},
    };
    // The baseline is taken before the first read, so blocks the library environment already holds
    // do not count as leaks. Open files are compared with zero instead, which relies on no earlier
    // test in the process leaving one open.
    int blocks = lib_env_ptr()->mem_count;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string msgs;
        EXPECT_EQ(read_text(c.text, &msgs), nullptr);
        // The leading ".tsp:" and the closing line feed pin both ends of the message, so neither a
        // different line number nor extra trailing text can match.
        EXPECT_NE(msgs.find(std::string(".tsp:") + c.msg + "\n"), std::string::npos) << msgs;
        EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
        EXPECT_EQ(open_files(), 0);
    }
    // lengths: a token of 256 characters, a comment of 256
    std::string msgs;
    // 255 characters is the longest token accepted. With 256 the message shows the first 255 and
    // then dots, whereas an overlong keyword in the table above is cut after 31.
    EXPECT_EQ(read_text("NAME: " + std::string(256, 'n') + "\n", &msgs), nullptr);
    EXPECT_NE(msgs.find(":1: token `" + std::string(255, 'n') + "...' too long\n"),
              std::string::npos);
    // The longest accepted token, one character shorter than the rejected one. This read succeeds,
    // so its data must be freed for the block count at the end to balance.
    TspData *tsp = read_text("NAME: " + std::string(255, 'n') + "\nEOF\n", &msgs);
    ASSERT_NE(tsp, nullptr) << msgs;
    tsp_free_data(tsp);
    EXPECT_EQ(read_text("COMMENT: " + std::string(256, 'c') + "\n", &msgs), nullptr);
    EXPECT_NE(msgs.find(":1: comment too long\n"), std::string::npos) << msgs;
    // a missing file
    ovxtest::PrintCapture cap;
    // The directory does not exist, so opening must fail. The check ends at the dash and leaves
    // the reason that follows it open.
    EXPECT_EQ(tsp_read_data("/nonexistent/x.tsp"), nullptr);
    EXPECT_NE(cap.text().find("tsp_read_data: unable to open `/nonexistent/x.tsp' - "),
              std::string::npos);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

TEST(TspRead, DimensionTooLargeForTheWeights) {
    // 50000 x 50000 weights do not fit the allocator: a message, no overrun
    std::string msgs;
    EXPECT_EQ(read_text("TYPE: TSP\nDIMENSION: 50000\nEDGE_WEIGHT_TYPE: EXPLICIT\n"
                        "EDGE_WEIGHT_FORMAT: FULL_MATRIX\nEDGE_WEIGHT_SECTION\n0 1\nEOF\n",
                        &msgs),
              nullptr);
    EXPECT_NE(msgs.find(".tsp:5: invalid dimension\n"), std::string::npos) << msgs;
}

TEST(TspDistance, Formulas) {
    // EUC_2D rounds to nearest and CEIL_2D rounds up, so a length of 1.414 gives 1 and 2. ATT
    // divides the squared length by 10 before the root: sqrt(100 / 10) = 3.16 rounds to 3, which
    // is below the root, so it becomes 4. GEO coordinates are degrees and minutes, 38.24 being 38
    // degrees 24 minutes. The last case expects the largest int in place of a length that cannot
    // be converted.
    struct Case {
        const char *type;
        double x1, y1, x2, y2;
        int dist;
    } const cases[] = {
        {"EUC_2D", 0, 0, 3, 4, 5},
        {"EUC_2D", 0, 0, 1, 1, 1},
        {"CEIL_2D", 0, 0, 1, 1, 2},
        {"CEIL_2D", 0, 0, 3, 4, 5},
        {"ATT", 0, 0, 10, 0, 4},
        {"ATT", 0, 0, 0, 0, 0},
        {"GEO", 38.24, 20.42, 39.57, 26.15, 509},    // ulysses16, nodes 1 and 2
        {"GEO", 10.0, 10.0, 10.0, 10.0, 1},          // acos(1) = 0, plus one
        {"EUC_2D", -1e300, 0, 1e300, 0, 2147483647}, // beyond the int range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.dist));
        char text[512];
        // Seventeen significant digits are enough to get the same double back from text, so the
        // reader works on exactly the coordinates in the table, including 1e300.
        snprintf(text, sizeof(text),
                 "TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: %s\nNODE_COORD_SECTION\n"
                 "1 %.17g %.17g\n2 %.17g %.17g\nEOF\n",
                 c.type, c.x1, c.y1, c.x2, c.y2);
        std::string msgs;
        TspData *tsp = read_text(text, &msgs);
        ASSERT_NE(tsp, nullptr) << msgs;
        EXPECT_EQ(tsp_distance(tsp, 1, 2), c.dist);
        tsp_free_data(tsp);
    }
}

TEST(TspDistance, Faults) {
    std::string msgs;
    TspData *tsp = read_text(small_tsp, &msgs);
    ASSERT_NE(tsp, nullptr);
    // Valid nodes are 1 to 3, so 0 and 4 are the nearest values outside on either side.
    EXPECT_FAULT(tsp_distance(tsp, 0, 1), "tsp_distance: node number out of range");
    EXPECT_FAULT(tsp_distance(tsp, 1, 4), "tsp_distance: node number out of range");
    // From here the one valid instance is altered field by field, so the order of the steps
    // matters: each change must leave a single thing wrong for the expected fault to be the one
    // raised.
    tsp->type = TSP_TOUR;
    EXPECT_FAULT(tsp_distance(tsp, 1, 2), "tsp_distance: invalid TSP instance");
    // Put back so that the missing edge weight type is the only problem in the next call.
    tsp->type = TSP_TSP;
    tsp->edge_weight_type = 0;
    EXPECT_FAULT(tsp_distance(tsp, 1, 2), "tsp_distance: edge weight type not specified");
    // The sample text has no weight section, so edge_weight is already null and switching the type
    // is enough.
    tsp->edge_weight_type = TSP_EXPLICIT;
    EXPECT_FAULT(tsp_distance(tsp, 1, 2), "tsp_distance: edge weights not specified");
    tsp->edge_weight_type = TSP_GEO;
    // The array is released with the library's own allocator and the pointer cleared at once.
    // Without the null the distance call would see a dangling pointer and tsp_free_data would
    // release the block a second time.
    lib_ufree(tsp->node_x_coord);
    tsp->node_x_coord = nullptr;
    EXPECT_FAULT(tsp_distance(tsp, 1, 2), "tsp_distance: node coordinates not specified");
    tsp_free_data(tsp);
}

// Every instance reads with the fields of its MANIFEST; where an optimal
// tour is given, its length by tsp_distance is the published optimum.
TEST(TspData, Instances) {
    std::vector<std::string> header;
    std::vector<ovxtest::ManifestRow> rows = ovxtest::read_manifest("tsplib", header);
    if (rows.empty()) GTEST_SKIP() << "no TSPLIB data in " << ovxtest::data_dir();
    std::string dir = ovxtest::data_path("tsplib") + "/";
    // Turns a manifest word into its position in the list, counted from 1, or 0 when it is not
    // there. The lists below must therefore keep the order of the library's constants: "GEO" as
    // the fourth edge weight type gives 4, and an empty cell gives 0, the value of an entry not
    // specified.
    auto code = [](const std::string &word, std::vector<std::string> words) {
        for (size_t k = 0; k < words.size(); k++)
            if (words[k] == word) return (int)k + 1;
        return 0;
    };
    int blocks = lib_env_ptr()->mem_count;
    for (const ovxtest::ManifestRow &row : rows) {
        std::string file = row.get("file");
        SCOPED_TRACE(file);
        // A fresh capture for each row, so the text searched below comes from this instance and
        // its tour alone.
        ovxtest::PrintCapture cap;
        TspData *tsp = tsp_read_data((dir + file).c_str());
        if (file == "pa561.tsp") {
            // NODE_COORD_TYPE is not among the entries the reader takes
            EXPECT_EQ(tsp, nullptr);
            EXPECT_NE(cap.text().find(file + ":7: keyword `NODE_COORD_TYPE' not recognized"),
                      std::string::npos);
            // The read returned null, so there is nothing to free and no field to compare.
            continue;
        }
        ASSERT_NE(tsp, nullptr) << cap.text();
        EXPECT_EQ(tsp->type, code(row.get("type"), {"TSP", "ATSP", "TOUR"}));
        EXPECT_EQ(tsp->dimension, atoi(row.get("dimension").c_str()));
        EXPECT_EQ(tsp->edge_weight_type, code(row.get("edge_weight_type"),
                                              {"EXPLICIT", "EUC_2D", "CEIL_2D", "GEO", "ATT"}));
        EXPECT_EQ(tsp->edge_weight_format,
                  code(row.get("edge_weight_format"),
                       {"FUNCTION", "FULL_MATRIX", "UPPER_ROW", "LOWER_DIAG_ROW"}));
        EXPECT_EQ(tsp->display_data_type,
                  code(row.get("display_data_type"), {"COORD_DISPLAY", "TWOD_DISPLAY"}));
        int n = tsp->dimension;
        // Explicit weights are left out, as their distances come from the file and not from a
        // formula. The strides of 7 and 5 cut the work to about one pair in 35.
        if (tsp->type == TSP_TSP && tsp->edge_weight_type != TSP_EXPLICIT) {
            for (int i = 1; i <= n; i += 7) // symmetric
                for (int j = 1; j <= n; j += 5)
                    EXPECT_EQ(tsp_distance(tsp, i, j), tsp_distance(tsp, j, i));
        }
        std::string tour_file = row.get("opt_tour_file");
        if (!tour_file.empty()) {
            // Read under the same capture as the instance, which is why the check for the rejected
            // tour looks for the tour's own file name.
            TspData *tour = tsp_read_data((dir + tour_file).c_str());
            if (tour_file == "ulysses22.opt.tour") {
                // this file ends after -1 without the EOF entry
                EXPECT_EQ(tour, nullptr);
                EXPECT_NE(cap.text().find(tour_file + ":"), std::string::npos);
            } else {
                ASSERT_NE(tour, nullptr) << cap.text();
                EXPECT_EQ(tour->type, TSP_TOUR);
                // Must hold before the sum: the loop indexes the tour up to n and passes its
                // entries on as node numbers of the instance.
                ASSERT_EQ(tour->dimension, n);
                long long length = 0;
                // `k % n + 1` is the next position and wraps at the end: with n = 5, k = 4 gives 5
                // and k = 5 gives 1, which adds the edge closing the tour.
                for (int k = 1; k <= n; k++)
                    length += tsp_distance(tsp, tour->tour[k], tour->tour[k % n + 1]);
                EXPECT_EQ(length, atoll(row.get("optimal_length").c_str()));
                tsp_free_data(tour);
            }
        }
        tsp_free_data(tsp);
    }
    // Covers the rejected files too: after a null result the caller has nothing to free, so the
    // reader must have released its partial data itself.
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
    EXPECT_EQ(open_files(), 0);
}
