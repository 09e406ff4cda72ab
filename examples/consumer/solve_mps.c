/* solve_mps.c -- a program that uses the installed ovix library: reads an MPS
 * file, solves it by the simplex method and prints the optimal objective. */

#include <ovix/ovix.h>

#include <stdio.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.mps\n", argv[0]);
        return 2;
    }
    LPX *lp = lpx_read_mps(argv[1]);
    if (lp == NULL) return 2;              /* the reader has said what is wrong */
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 1); /* errors only */
    int ret = lpx_simplex(lp);
    int status = lpx_get_status(lp);
    if (ret == LPX_E_OK && status == LPX_OPT)
        printf("%s: objective %.12g\n", argv[1], lpx_get_obj_val(lp));
    else
        printf("%s: no optimum (return code %d, status %d)\n", argv[1], ret, status);
    lpx_delete_prob(lp);
    return status == LPX_OPT ? 0 : 1;
}
