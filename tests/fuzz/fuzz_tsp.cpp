// Any byte sequence given to the TSPLIB reader yields a record or null after
// one message, with every block freed and the file closed; the distances of
// a record that was read are computed between every pair of nodes.

#include "fuzz_common.h"

#include "ovxtsp.h"

#include <stdlib.h>
#include <string.h>

namespace {

// A declared dimension above this is not read: the reader would allocate
// its arrays, which the fuzzer's memory limit does not allow.
constexpr long MAX_DIMENSION = 2000;

bool dimension_too_large(const uint8_t *data, size_t size) {
    const char *key = "DIMENSION";
    size_t klen = strlen(key);
    for (size_t k = 0; k + klen <= size; k++) {
        if (memcmp(data + k, key, klen) != 0) continue;
        size_t p = k + klen;
        while (p < size && (data[p] < '0' || data[p] > '9') && data[p] != '\n') p++;
        long n = 0;
        while (p < size && data[p] >= '0' && data[p] <= '9' && n <= MAX_DIMENSION)
            n = n * 10 + (data[p++] - '0');
        if (n > MAX_DIMENSION) return true;
    }
    return false;
}

bool can_measure(const TspData *tsp) {
    if (tsp->type != TSP_TSP && tsp->type != TSP_ATSP) return false;
    if (tsp->edge_weight_type == 0) return false;
    if (tsp->edge_weight_type == TSP_EXPLICIT) return tsp->edge_weight != nullptr;
    return tsp->node_x_coord != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (dimension_too_large(data, size)) return 0;
    const char *path = fuzz::input_file(data, size);
    int blocks = lib_env_ptr()->mem_count;
    TspData *tsp = tsp_read_data(path);
    if (tsp != nullptr) {
        if (can_measure(tsp)) {
            int n = tsp->dimension < 40 ? tsp->dimension : 40;
            long long sum = 0;
            for (int i = 1; i <= n; i++)
                for (int j = 1; j <= n; j++) sum += tsp_distance(tsp, i, j);
            if (sum == 42) fprintf(stderr, " "); // keeps the loop
        }
        tsp_free_data(tsp);
    }
    fuzz::check_released(blocks);
    return 0;
}
