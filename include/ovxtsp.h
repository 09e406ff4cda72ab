/* ovxtsp.h -- travelling-salesman instances in the TSPLIB text format:
 * reading a file into a TspData record and the distance between two nodes. */

#ifndef OVXTSP_H
#define OVXTSP_H

#include "ovxnames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Instance types (TYPE entry). */
#define TSP_UNDEF 0
#define TSP_TSP 1
#define TSP_ATSP 2
#define TSP_TOUR 3

/* Edge weight types (EDGE_WEIGHT_TYPE entry). */
#define TSP_EXPLICIT 1
#define TSP_EUC_2D 2
#define TSP_CEIL_2D 3
#define TSP_GEO 4
#define TSP_ATT 5

/* Edge weight formats (EDGE_WEIGHT_FORMAT entry). */
#define TSP_FUNCTION 1
#define TSP_FULL_MATRIX 2
#define TSP_UPPER_ROW 3
#define TSP_LOWER_DIAG_ROW 4

/* Display data types (DISPLAY_DATA_TYPE entry). */
#define TSP_COORD_DISPLAY 1
#define TSP_TWOD_DISPLAY 2

/* What a TSPLIB file holds.  Every code is 0 when its entry is absent;
 * arrays are indexed from 1 and null when their section is absent. */
typedef struct TspData TspData;
struct TspData {
    char *name;             /* NAME entry, or null */
    int type;               /* TSP_UNDEF, TSP_TSP, TSP_ATSP, TSP_TOUR */
    char *comment;          /* COMMENT entry, or null */
    int dimension;          /* number of nodes n, 0 if unset */
    int edge_weight_type;   /* 0 or TSP_EXPLICIT ... TSP_ATT */
    int edge_weight_format; /* 0 or TSP_FUNCTION ... TSP_LOWER_DIAG_ROW */
    int display_data_type;  /* 0, TSP_COORD_DISPLAY or TSP_TWOD_DISPLAY */
    double *node_x_coord;   /* [1..n], NODE_COORD_SECTION; +DBL_MAX unset */
    double *node_y_coord;
    double *dply_x_coord; /* [1..n], DISPLAY_DATA_SECTION; +DBL_MAX unset */
    double *dply_y_coord;
    int *tour;        /* [1..n], TOUR_SECTION */
    int *edge_weight; /* [1..n*n], EDGE_WEIGHT_SECTION: i to j at (i-1)*n + j */
};

/* Reads a TSPLIB file.  Prints what it reads; on a defect of the file prints
 * one "file:line: message" line and returns null, with everything freed and
 * the file closed.  Only the subset of the format described in the record
 * above is accepted (EDGE_WEIGHT_FORMAT FUNCTION has no weight section).
 * The reader keeps its state in the call: threads may read at once. */
OVX_API TspData *tsp_read_data(const char *fname);

/* Frees the record with its texts and arrays. */
OVX_API void tsp_free_data(TspData *tsp);

/* Distance from node i to node j by the instance's edge weight type
 * (EXPLICIT: the stored weight; EUC_2D, CEIL_2D, ATT, GEO: from the node
 * coordinates; a result beyond the int range is clamped to it).  Faults
 * unless the type is TSP or ATSP, 1 <= i, j <= n, the edge weight type is
 * set and the weights or coordinates it needs were read. */
OVX_API int tsp_distance(TspData *tsp, int i, int j);

#ifdef __cplusplus
}
#endif

#endif
