/* ovxnames.h -- the one place where source names become exported names.
 *
 * Every external routine of the library is written under its source name
 * (lpx_add_rows) and exported with the prefix ovx_ (ovx_lpx_add_rows).  The
 * family headers include this file, so callers and the library itself use the
 * source names.  Each family keeps its names in its own section below. */

#ifndef OVXNAMES_H
#define OVXNAMES_H

#ifdef __cplusplus
/* This is the single-declaration form of a linkage specification. In front of a prototype it turns
   off C++ name mangling, so the symbol is exactly the ovx_ name and C and C++ code link to the
   same routine. Nesting it inside a header's own extern "C" block, as ovxmps.h does, is allowed.
   It counts as extern, so a static routine cannot carry it. A C compiler rejects the syntax, hence
   the empty form in the other branch. */
#define OVX_EXTERN_C extern "C"
#else
#define OVX_EXTERN_C
#endif

/* OVX_API marks a routine that the shared library exports. */
#if defined(OVX_BUILDING_LIBRARY)
#define OVX_API OVX_EXTERN_C __attribute__((visibility("default")))
#else
/* Callers get the linkage part alone; the visibility attribute matters where the symbol is
   defined. A library source compiled without OVX_BUILDING_LIBRARY takes this branch too, and under
   -fvisibility=hidden its routines would then be left out of the dynamic symbol table. The test is
   defined(), not the value, so -DOVX_BUILDING_LIBRARY=0 still selects the library branch. */
#define OVX_API OVX_EXTERN_C
#endif

/* The GNU spelling: clang accepts no [[noreturn]] after OVX_API's attribute. */
#define OVX_NORETURN __attribute__((noreturn))

/* ---- environment, messages, memory, files, time (ovxlib.h) ---- */
#define lib_init_env ovx_lib_init_env
/* The preprocessor matches whole identifiers. lib_env_ptr becomes ovx_lib_env_ptr, while a longer
   identifier that merely contains it, such as my_lib_env_ptr, stays as written. The replacement is
   not a macro name in this file, so rescanning stops after one step. */
#define lib_env_ptr ovx_lib_env_ptr
#define lib_free_env ovx_lib_free_env
#define lib_set_ptr ovx_lib_set_ptr
#define lib_get_ptr ovx_lib_get_ptr
#define lib_print ovx_lib_print
/* These macros take no parameters, so a name is replaced even where no parenthesis follows it.
   Storing lib_set_print_hook in a function pointer therefore reaches the same symbol as calling
   it. A function-like macro would leave the bare name alone there, and the reference would not
   match the exported symbol. */
#define lib_set_print_hook ovx_lib_set_print_hook
/* The definition is renamed as well, before the compiler proper sees it. Inside the routine
   __func__ therefore yields "ovx_lib_fault", while a message that spells "lib_fault" in a string
   literal keeps the source name. Code that compares or prints routine names must allow for both
   spellings. */
#define lib_fault ovx_lib_fault
#define lib_set_fault_hook ovx_lib_set_fault_hook
#define lib_insist ovx_lib_insist
#define lib_umalloc ovx_lib_umalloc
#define lib_ucalloc ovx_lib_ucalloc
#define lib_ufree ovx_lib_ufree
#define lib_ufopen ovx_lib_ufopen
#define lib_ufclose ovx_lib_ufclose
#define lib_get_time ovx_lib_get_time

/* ---- text and number utilities, random numbers (ovxlib.h) ---- */
#define lib_str2int ovx_lib_str2int
#define lib_str2dbl ovx_lib_str2dbl
#define lib_strspx ovx_lib_strspx
#define lib_strtrim ovx_lib_strtrim
#define lib_fp2rat ovx_lib_fp2rat
#define lib_init_rand ovx_lib_init_rand
/* A define supplies a spelling, not a declaration. With this header alone, a call of lib_next_rand
   turns into a call of the undeclared ovx_lib_next_rand. The prototype has to come from the header
   named in the section heading. */
#define lib_next_rand ovx_lib_next_rand
#define lib_unif_rand ovx_lib_unif_rand

/* ---- memory pools and segmented strings (ovxdmp.h) ---- */
#define dmp_create_pool ovx_dmp_create_pool
/* Type names that go with these routines, such as DMP here, or LPX and MpsData elsewhere, have no
   line in the list. A C struct or typedef creates no linker symbol, so there is nothing to rename
   for the export table. They reach the including file unprefixed and share its name space. */
#define dmp_get_atom ovx_dmp_get_atom
#define dmp_get_atomv ovx_dmp_get_atomv
#define dmp_free_atom ovx_dmp_free_atom
#define dmp_free_all ovx_dmp_free_all
#define dmp_delete_pool ovx_dmp_delete_pool
#define create_str_pool ovx_create_str_pool
#define create_str ovx_create_str
#define set_str ovx_set_str
/* Macro replacement knows nothing of scope. In a file that includes this header, a local variable,
   struct field or class method called get_str turns into ovx_get_str too. This works while every
   file that uses the field or method sees the header. If one does not, the two sides spell the
   member differently and the build fails. */
#define get_str ovx_get_str
#define clear_str ovx_clear_str
#define compare_str ovx_compare_str
#define delete_str ovx_delete_str

/* ---- AVL trees (ovxavl.h) ---- */
#define avl_create_tree ovx_avl_create_tree
#define avl_strcmp ovx_avl_strcmp
#define avl_insert_by_key ovx_avl_insert_by_key
#define avl_insert_by_pos ovx_avl_insert_by_pos
#define avl_find_by_key ovx_avl_find_by_key
#define avl_next_by_key ovx_avl_next_by_key
#define avl_find_by_pos ovx_avl_find_by_pos
#define avl_find_next_node ovx_avl_find_next_node
#define avl_find_prev_node ovx_avl_find_prev_node
#define avl_delete_node ovx_avl_delete_node
#define avl_rotate_subtree ovx_avl_rotate_subtree
#define avl_delete_tree ovx_avl_delete_tree

/* ---- problem object, sparse matrix, scaling (ovxlpx.h, ovxspm.h) ---- */
#define spm_create ovx_spm_create
/* The renaming starts at the point of inclusion, which is why ovxmps.h includes this file ahead of
   its other headers and prototypes. A prototype of spm_realloc placed before the include would
   declare the bare name, while calls after it would ask for ovx_spm_realloc, and the two would not
   meet. */
#define spm_realloc ovx_spm_realloc
#define spm_add_rows ovx_spm_add_rows
#define spm_add_cols ovx_spm_add_cols
#define spm_load_data ovx_spm_load_data
#define spm_set_row ovx_spm_set_row
#define spm_set_col ovx_spm_set_col
#define spm_clear_rows ovx_spm_clear_rows
#define spm_clear_cols ovx_spm_clear_cols
#define spm_del_rows ovx_spm_del_rows
#define spm_del_cols ovx_spm_del_cols
#define spm_enlarge_cap ovx_spm_enlarge_cap
#define spm_defrag_sva ovx_spm_defrag_sva
#define spm_delete ovx_spm_delete
#define spm_check_data ovx_spm_check_data
/* Names are grouped by declaring header, not by prefix. Other lpx_ names stand further down, for
   example lpx_simplex under ovxspx.h, lpx_read_mps under ovxmps.h and lpx_read_model under
   ovxmpl.h. Search the whole file before adding one: a repeated identical define is accepted
   silently, but two different replacements for one name draw a diagnostic. */
#define lpx_create_prob ovx_lpx_create_prob
#define lpx_realloc_prob ovx_lpx_realloc_prob
#define lpx_add_rows ovx_lpx_add_rows
#define lpx_add_cols ovx_lpx_add_cols
#define lpx_delete_prob ovx_lpx_delete_prob
#define lpx_check_name ovx_lpx_check_name
#define lpx_set_prob_name ovx_lpx_set_prob_name
#define lpx_set_row_name ovx_lpx_set_row_name
#define lpx_set_col_name ovx_lpx_set_col_name
#define lpx_set_obj_name ovx_lpx_set_obj_name
#define lpx_get_prob_name ovx_lpx_get_prob_name
/* Row and column names come in pairs that differ by three letters, so check both sides of a line
   when copying it. If lpx_get_row_name were mapped to ovx_lpx_get_col_name, both source names
   would mean one symbol. With equal signatures the prototypes would still agree, and the mistake
   would show up only as a duplicate definition. */
#define lpx_get_row_name ovx_lpx_get_row_name
#define lpx_get_col_name ovx_lpx_get_col_name
#define lpx_get_obj_name ovx_lpx_get_obj_name
#define lpx_set_row_bnds ovx_lpx_set_row_bnds
#define lpx_set_col_bnds ovx_lpx_set_col_bnds
#define lpx_get_row_bnds ovx_lpx_get_row_bnds
#define lpx_get_col_bnds ovx_lpx_get_col_bnds
#define lpx_set_obj_dir ovx_lpx_set_obj_dir
#define lpx_get_obj_dir ovx_lpx_get_obj_dir
#define lpx_set_obj_c0 ovx_lpx_set_obj_c0
#define lpx_get_obj_c0 ovx_lpx_get_obj_c0
#define lpx_set_row_coef ovx_lpx_set_row_coef
#define lpx_set_col_coef ovx_lpx_set_col_coef
#define lpx_get_row_coef ovx_lpx_get_row_coef
#define lpx_get_col_coef ovx_lpx_get_col_coef
#define lpx_set_class ovx_lpx_set_class
#define lpx_get_class ovx_lpx_get_class
#define lpx_set_col_kind ovx_lpx_set_col_kind
#define lpx_get_col_kind ovx_lpx_get_col_kind
#define lpx_get_num_rows ovx_lpx_get_num_rows
#define lpx_get_num_cols ovx_lpx_get_num_cols
#define lpx_get_num_nz ovx_lpx_get_num_nz
#define lpx_get_num_int ovx_lpx_get_num_int
#define lpx_get_num_bin ovx_lpx_get_num_bin
/* The right-hand word is part of the binary interface. A program already linked against the shared
   library looks for ovx_lpx_load_mat when it is loaded or first calls it. Changing that word
   rebuilds without complaint but leaves such programs with an unresolved symbol. To rename a
   routine in the sources alone, change the left-hand word and keep the right. */
#define lpx_load_mat ovx_lpx_load_mat
#define lpx_load_mat3 ovx_lpx_load_mat3
#define lpx_set_mat_row ovx_lpx_set_mat_row
#define lpx_set_mat_col ovx_lpx_set_mat_col
#define lpx_get_mat_row ovx_lpx_get_mat_row
#define lpx_get_mat_col ovx_lpx_get_mat_col
#define lpx_mark_row ovx_lpx_mark_row
#define lpx_mark_col ovx_lpx_mark_col
#define lpx_get_row_mark ovx_lpx_get_row_mark
#define lpx_get_col_mark ovx_lpx_get_col_mark
#define lpx_unmark_all ovx_lpx_unmark_all
#define lpx_clear_mat ovx_lpx_clear_mat
#define lpx_del_items ovx_lpx_del_items
#define lpx_get_status ovx_lpx_get_status
#define lpx_get_prim_stat ovx_lpx_get_prim_stat
#define lpx_get_dual_stat ovx_lpx_get_dual_stat
#define lpx_get_ray_info ovx_lpx_get_ray_info
#define lpx_get_ips_stat ovx_lpx_get_ips_stat
#define lpx_get_mip_stat ovx_lpx_get_mip_stat
#define lpx_get_row_info ovx_lpx_get_row_info
#define lpx_get_col_info ovx_lpx_get_col_info
#define lpx_get_obj_val ovx_lpx_get_obj_val
#define lpx_get_ips_row ovx_lpx_get_ips_row
#define lpx_get_ips_col ovx_lpx_get_ips_col
#define lpx_get_ips_obj ovx_lpx_get_ips_obj
#define lpx_get_mip_row ovx_lpx_get_mip_row
#define lpx_get_mip_col ovx_lpx_get_mip_col
#define lpx_get_mip_obj ovx_lpx_get_mip_obj
#define lpx_set_row_stat ovx_lpx_set_row_stat
#define lpx_set_col_stat ovx_lpx_set_col_stat
#define lpx_reset_parms ovx_lpx_reset_parms
#define lpx_set_int_parm ovx_lpx_set_int_parm
#define lpx_get_int_parm ovx_lpx_get_int_parm
#define lpx_set_real_parm ovx_lpx_set_real_parm
#define lpx_get_real_parm ovx_lpx_get_real_parm
#define lpx_scale_prob ovx_lpx_scale_prob
#define lpx_unscale_prob ovx_lpx_unscale_prob
/* eq_scal and gm_scal differ from eq_scaling and gm_scaling, which stand in the ovxmat.h section.
   Since whole identifiers are matched, this line does not touch the longer name: eq_scal gives
   ovx_eq_scal and eq_scaling gives ovx_eq_scaling. They are separate symbols under separate
   headers, so take care which one a call means. */
#define eq_scal ovx_eq_scal
#define gm_scal ovx_gm_scal

/* (end of problem object) */

/* ---- LU factorization and basis inverse (ovxluf.h, ovxinv.h) ---- */
#define luf_create ovx_luf_create
#define luf_defrag_sva ovx_luf_defrag_sva
#define luf_enlarge_row ovx_luf_enlarge_row
#define luf_enlarge_col ovx_luf_enlarge_col
#define luf_alloc_wa ovx_luf_alloc_wa
#define luf_free_wa ovx_luf_free_wa
#define luf_decomp ovx_luf_decomp
#define luf_f_solve ovx_luf_f_solve
#define luf_v_solve ovx_luf_v_solve
#define luf_solve ovx_luf_solve
/* The preprocessor has no pattern rule, so the line for luf_f_solve does not cover its _sparse
   companion. Leaving a line out raises no error: header, definition and calls would all agree on
   the bare name and still link. The one trace would be a symbol without the ovx_ prefix. */
#define luf_f_solve_sparse ovx_luf_f_solve_sparse
#define luf_v_solve_sparse ovx_luf_v_solve_sparse
#define luf_delete ovx_luf_delete
#define inv_create ovx_inv_create
#define inv_decomp ovx_inv_decomp
#define inv_h_solve ovx_inv_h_solve
#define inv_ftran ovx_inv_ftran
#define inv_btran ovx_inv_btran
#define inv_h_solve_sparse ovx_inv_h_solve_sparse
#define inv_ftran_sparse ovx_inv_ftran_sparse
#define inv_btran_sparse ovx_inv_btran_sparse
#define inv_update ovx_inv_update
#define inv_delete ovx_inv_delete

/* (end of LU factorization) */

/* ---- simplex engine and drivers (ovxspx.h) ---- */
#define spx_invert ovx_spx_invert
/* Being listed here does not export a routine. The define fixes the symbol's name; whether the
   shared library shows it depends on OVX_API at the declaration and on the visibility options of
   the build. Adding a line here and marking the prototype are two separate steps. */
#define spx_ftran ovx_spx_ftran
#define spx_btran ovx_spx_btran
#define spx_update ovx_spx_update
#define spx_eval_xn_j ovx_spx_eval_xn_j
#define spx_eval_bbar ovx_spx_eval_bbar
#define spx_eval_pi ovx_spx_eval_pi
#define spx_eval_cbar ovx_spx_eval_cbar
#define spx_eval_obj ovx_spx_eval_obj
#define spx_eval_col ovx_spx_eval_col
#define spx_eval_rho ovx_spx_eval_rho
#define spx_eval_row ovx_spx_eval_row
#define spx_check_bbar ovx_spx_check_bbar
#define spx_check_cbar ovx_spx_check_cbar
#define spx_prim_chuzc ovx_spx_prim_chuzc
#define spx_prim_chuzr ovx_spx_prim_chuzr
#define spx_dual_chuzr ovx_spx_dual_chuzr
#define spx_dual_chuzc ovx_spx_dual_chuzc
#define spx_update_bbar ovx_spx_update_bbar
#define spx_update_pi ovx_spx_update_pi
#define spx_update_cbar ovx_spx_update_cbar
#define spx_change_basis ovx_spx_change_basis
#define spx_reset_refsp ovx_spx_reset_refsp
#define spx_update_gvec ovx_spx_update_gvec
#define spx_update_dvec ovx_spx_update_dvec
#define spx_err_in_bbar ovx_spx_err_in_bbar
#define spx_err_in_pi ovx_spx_err_in_pi
#define spx_err_in_cbar ovx_spx_err_in_cbar
#define spx_err_in_gvec ovx_spx_err_in_gvec
#define spx_err_in_dvec ovx_spx_err_in_dvec
#define lpx_warm_up ovx_lpx_warm_up
#define lpx_prim_opt ovx_lpx_prim_opt
#define lpx_prim_feas ovx_lpx_prim_feas
#define lpx_prim_art ovx_lpx_prim_art
#define lpx_dual_opt ovx_lpx_dual_opt
#define lpx_dual_feas ovx_lpx_dual_feas
/* A lookup by string at run time, for instance with dlsym, must ask for "ovx_lpx_simplex", because
   literals are not expanded. The # operator also sees its argument unexpanded and gives
   "lpx_simplex". Passing the argument through one more macro level first gives "ovx_lpx_simplex". */
#define lpx_simplex ovx_lpx_simplex

/* (end of simplex) */

/* ---- initial bases and KKT check (ovxkkt.h) ---- */
#define lpx_std_basis ovx_lpx_std_basis
#define lpx_adv_basis ovx_lpx_adv_basis
/* This name has no family prefix, so neither triang nor ovx_triang tells where it belongs; the
   section heading is what ties it to ovxkkt.h. */
#define triang ovx_triang
#define lpx_check_kkt ovx_lpx_check_kkt

/* (end of bases and KKT) */

/* ---- tableau and analysis routines (ovxtab.h) ---- */
#define lpx_eval_tab_row ovx_lpx_eval_tab_row
#define lpx_eval_tab_col ovx_lpx_eval_tab_col
#define lpx_transform_row ovx_lpx_transform_row
#define lpx_transform_col ovx_lpx_transform_col
#define lpx_prim_ratio_test ovx_lpx_prim_ratio_test
#define lpx_dual_ratio_test ovx_lpx_dual_ratio_test
#define lpx_eval_activity ovx_lpx_eval_activity
#define lpx_eval_red_cost ovx_lpx_eval_red_cost
#define lpx_reduce_form ovx_lpx_reduce_form
#define lpx_mixed_gomory ovx_lpx_mixed_gomory
#define lpx_estim_obj_chg ovx_lpx_estim_obj_chg

/* (end of analysis) */

/* ---- presolver (ovxlpp.h) ---- */
#define lpp_create_wksp ovx_lpp_create_wksp
/* Debuggers, profilers and linker maps work on the name after replacement, so a breakpoint has to
   be set on ovx_lpp_add_row even though the source reads lpp_add_row. The same holds when
   searching preprocessed text or a symbol dump. */
#define lpp_add_row ovx_lpp_add_row
#define lpp_add_col ovx_lpp_add_col
#define lpp_add_aij ovx_lpp_add_aij
#define lpp_remove_row ovx_lpp_remove_row
#define lpp_remove_col ovx_lpp_remove_col
#define lpp_enque_row ovx_lpp_enque_row
#define lpp_deque_row ovx_lpp_deque_row
#define lpp_enque_col ovx_lpp_enque_col
#define lpp_deque_col ovx_lpp_deque_col
#define lpp_load_orig ovx_lpp_load_orig
#define lpp_append_tqe ovx_lpp_append_tqe
#define lpp_build_prob ovx_lpp_build_prob
#define lpp_alloc_sol ovx_lpp_alloc_sol
#define lpp_load_sol ovx_lpp_load_sol
#define lpp_unload_sol ovx_lpp_unload_sol
#define lpp_delete_wksp ovx_lpp_delete_wksp
#define lpp_presolve ovx_lpp_presolve
#define lpp_postsolve ovx_lpp_postsolve
#define lpp_simplex ovx_lpp_simplex

/* (end of presolver) */

/* ---- interior point: sparse matrix toolkit (ovxmat.h) ---- */
#define create_mat ovx_create_mat
#define new_elem ovx_new_elem
#define append_lines ovx_append_lines
#define clear_mat ovx_clear_mat
/* clear_line and clear_lines, on the next line, differ by one letter and both are valid. A slip
   between them passes the preprocessor unnoticed, and only a difference in the arguments can
   reveal it. */
#define clear_line ovx_clear_line
#define clear_lines ovx_clear_lines
#define delete_lines ovx_delete_lines
#define copy_mat ovx_copy_mat
#define count_nz ovx_count_nz
#define submatrix ovx_submatrix
#define trn_mat ovx_trn_mat
#define sort_mat ovx_sort_mat
#define scrape_mat ovx_scrape_mat
#define sum_mplets ovx_sum_mplets
#define check_mplets ovx_check_mplets
#define check_mat ovx_check_mat
#define delete_mat ovx_delete_mat
#define create_per ovx_create_per
#define reset_per ovx_reset_per
#define copy_per ovx_copy_per
#define check_per ovx_check_per
/* The inv_ prefix is shared between sections: inv_per is listed with the sparse matrix toolkit of
   ovxmat.h, while inv_create to inv_delete stand under the LU factorization and basis inverse. */
#define inv_per ovx_inv_per
#define per_vec ovx_per_vec
#define iper_vec ovx_iper_vec
#define per_mat ovx_per_mat
/* per_mat and mat_per use the same words in opposite order and are two routines. Keep the order
   equal on both sides of each line. If the two replacements were swapped, header, definition and
   calls would be swapped alike and a full rebuild would behave as before, but a program built
   earlier would reach the other routine. */
#define mat_per ovx_mat_per
#define per_sym ovx_per_sym
#define delete_per ovx_delete_per
#define mat_vec ovx_mat_vec
#define tmat_vec ovx_tmat_vec
#define sym_vec ovx_sym_vec
#define mprd_symb ovx_mprd_symb
#define mprd_numb ovx_mprd_numb
#define aat_symb ovx_aat_symb
#define aat_numb ovx_aat_numb
#define l_solve ovx_l_solve
#define lt_solve ovx_lt_solve
#define u_solve ovx_u_solve
#define ut_solve ovx_ut_solve
#define v_solve ovx_v_solve
/* Short names such as this one may well occur in a caller's own code. A function called vt_solve,
   defined after the include, is really a definition of ovx_vt_solve. It then conflicts with the
   library's prototype or, with an equal signature, can take that routine's place at link time.
   Such a caller needs another name, or an #undef before its own definition. */
#define vt_solve ovx_vt_solve
#define eq_scaling ovx_eq_scaling
#define gm_scaling ovx_gm_scaling
#define test_mat_d ovx_test_mat_d
#define test_mat_e ovx_test_mat_e

/* ---- interior point: ordering and Cholesky factorization (ovxchol.h) ---- */
#define min_deg ovx_min_deg
#define genqmd ovx_genqmd
#define qmdrch ovx_qmdrch
#define qmdqt ovx_qmdqt
#define qmdupd ovx_qmdupd
#define qmdmrg ovx_qmdmrg
#define chol_symb ovx_chol_symb
#define chol_numb ovx_chol_numb
#define create_chol ovx_create_chol
#define decomp_chol ovx_decomp_chol
#define solve_chol ovx_solve_chol
#define delete_chol ovx_delete_chol
#define create_adat ovx_create_adat
#define decomp_adat ovx_decomp_adat
#define solve_adat ovx_solve_adat
#define delete_adat ovx_delete_adat

/* ---- interior point (ovxipm.h) ---- */
#define ipm1 ovx_ipm1
#define lpx_interior ovx_lpx_interior

/* (end of interior point) */

/* ---- branch and bound (ovxmip.h) ---- */
#define ies_create_tree ovx_ies_create_tree
#define ies_delete_tree ovx_ies_delete_tree
#define ies_get_lp_object ovx_ies_get_lp_object
#define ies_add_master_row ovx_ies_add_master_row
#define ies_add_master_col ovx_ies_add_master_col
#define ies_next_master_row ovx_ies_next_master_row
#define ies_next_master_col ovx_ies_next_master_col
#define ies_what_item ovx_ies_what_item
#define ies_set_item_link ovx_ies_set_item_link
#define ies_get_item_link ovx_ies_get_item_link
#define ies_set_item_filt ovx_ies_set_item_filt
#define ies_set_item_hook ovx_ies_set_item_hook
#define ies_del_master_row ovx_ies_del_master_row
#define ies_del_master_col ovx_ies_del_master_col
#define ies_clean_master_set ovx_ies_clean_master_set
#define ies_default_tagx ovx_ies_default_tagx
#define ies_create_node ovx_ies_create_node
#define ies_revive_node ovx_ies_revive_node
#define ies_delete_node ovx_ies_delete_node
#define ies_prune_branch ovx_ies_prune_branch
#define ies_set_node_hook ovx_ies_set_node_hook
#define ies_get_node_level ovx_ies_get_node_level
#define ies_get_node_count ovx_ies_get_node_count
#define ies_get_next_node ovx_ies_get_next_node
#define ies_get_prev_node ovx_ies_get_prev_node
#define ies_get_this_node ovx_ies_get_this_node
#define ies_set_node_link ovx_ies_set_node_link
#define ies_get_node_link ovx_ies_get_node_link
#define ies_get_num_rows ovx_ies_get_num_rows
#define ies_get_num_cols ovx_ies_get_num_cols
#define ies_get_ith_row ovx_ies_get_ith_row
#define ies_get_jth_col ovx_ies_get_jth_col
#define ies_get_row_bind ovx_ies_get_row_bind
#define ies_get_col_bind ovx_ies_get_col_bind
#define ies_get_row_bnds ovx_ies_get_row_bnds
#define ies_get_col_bnds ovx_ies_get_col_bnds
#define ies_get_row_info ovx_ies_get_row_info
#define ies_get_col_info ovx_ies_get_col_info
#define ies_eval_red_cost ovx_ies_eval_red_cost
/* Three families have a routine ending in add_rows: ies_, iet_ and ios_. The ovx_ prefix is put in
   front of the family prefix and does not replace it, so the symbols remain distinct as
   ovx_ies_add_rows, ovx_iet_add_rows and ovx_ios_add_rows. Dropping the middle part would merge
   them into one. */
#define ies_add_rows ovx_ies_add_rows
#define ies_add_cols ovx_ies_add_cols
#define ies_del_items ovx_ies_del_items
#define ies_set_row_bnds ovx_ies_set_row_bnds
#define ies_set_col_bnds ovx_ies_set_col_bnds
#define ies_set_obj_c0 ovx_ies_set_obj_c0
#define ies_set_row_stat ovx_ies_set_row_stat
#define ies_set_col_stat ovx_ies_set_col_stat
#define ies_solve_node ovx_ies_solve_node
#define mip_create_tree ovx_mip_create_tree
#define mip_driver ovx_mip_driver
#define mip_delete_tree ovx_mip_delete_tree
#define lpx_integer ovx_lpx_integer
/* Under C linkage two functions cannot share a name and differ only in their parameters. A variant
   of lpx_integer therefore needs a name of its own and a line of its own, as here. */
#define lpx_integer_cb ovx_lpx_integer_cb
#define lpx_intopt ovx_lpx_intopt

/* (end of branch and bound) */

/* ---- MPS files (ovxmps.h) ---- */
#define load_mps ovx_load_mps
/* An image made by load_mps has to come back through this routine. Deleting its pool with
   dmp_delete_pool would release the records and strings but not the row, col, rhs, rng and bnd
   arrays, which are separate blocks. A failed load_mps has already released what it built and
   returns null, so nothing is left to free then. */
#define free_mps ovx_free_mps
/* This and load_mps read the same format but keep different amounts of it. The image holds each
   RHS, range and bound vector, and the QUADOBJ elements as well. The problem object takes the
   first vector of each kind and drops the quadratic part, so code that needs the rest must go
   through load_mps. */
#define lpx_read_mps ovx_lpx_read_mps
/* The two kinds of failure reach the caller differently: a file that cannot be created or written
   gives 1, while an empty problem or a number too wide for its field faults. The 12-character
   field also limits precision. One third needs 0.3333333333333333, 18 characters, to read back as
   the same double, so a shorter, rounded value is what such a field can hold. */
#define lpx_write_mps ovx_lpx_write_mps
/* The fixed-column and free-format readers are not interchangeable. Here blanks separate fields,
   so a name with a blank inside, which fixed columns can hold, would split into two fields and
   change the meaning of the line. The field count also decides whether a vector name is present:
   an RHS line of 3 fields begins with one, a line of 2 does not. */
#define lpx_read_freemps ovx_lpx_read_freemps
/* Use this writer rather than lpx_write_mps when names longer than 8 characters or exact doubles
   must survive a round trip. Names that the free format cannot carry are replaced by the index
   padded to seven digits: column 12 with a blank in its name is written as C0000012. Such a column
   comes back under the generated name, not its old one. */
#define lpx_write_freemps ovx_lpx_write_freemps

/* (end of MPS files) */

/* ---- reports (ovxrpt.h) ---- */
#define lpx_print_prob ovx_lpx_print_prob
#define lpx_print_sol ovx_lpx_print_sol
#define lpx_print_ips ovx_lpx_print_ips
#define lpx_print_mip ovx_lpx_print_mip
#define lpx_eval_range ovx_lpx_eval_range
#define lpx_print_sens_bnds ovx_lpx_print_sens_bnds

/* (end of reports) */

/* ---- other files: basis, CPLEX LP, test data ---- */
#define lpt_read_prob ovx_lpt_read_prob
#define lpt_free_prob ovx_lpt_free_prob
#define lpx_read_lpt ovx_lpx_read_lpt
#define lpx_write_lpt ovx_lpx_write_lpt
#define lpx_read_bas ovx_lpx_read_bas
#define lpx_write_bas ovx_lpx_write_bas

/* (end of other files) */

/* ---- model translator (ovxmpl.h) ---- */
#define mpl_open_input ovx_mpl_open_input
/* The order of the lines has no effect, since no replacement refers to another name in the list. A
   new name can go anywhere in its section; following the order of the family header just makes the
   two easier to compare. */
#define mpl_read_char ovx_mpl_read_char
#define mpl_close_input ovx_mpl_close_input
#define mpl_open_output ovx_mpl_open_output
#define mpl_write_text ovx_mpl_write_text
#define mpl_close_output ovx_mpl_close_output
#define mpl_get_char ovx_mpl_get_char
#define mpl_append_char ovx_mpl_append_char
#define mpl_get_token ovx_mpl_get_token
#define mpl_unget_token ovx_mpl_unget_token
#define mpl_is_keyword ovx_mpl_is_keyword
#define mpl_is_reserved ovx_mpl_is_reserved
#define mpl_enter_context ovx_mpl_enter_context
#define mpl_print_context ovx_mpl_print_context
#define mpl_error ovx_mpl_error
#define mpl_warning ovx_mpl_warning
#define mpl_make_code ovx_mpl_make_code
#define mpl_make_unary ovx_mpl_make_unary
#define mpl_make_binary ovx_mpl_make_binary
#define mpl_make_ternary ovx_mpl_make_ternary
#define mpl_create_arg_list ovx_mpl_create_arg_list
#define mpl_expand_arg_list ovx_mpl_expand_arg_list
#define mpl_arg_list_len ovx_mpl_arg_list_len
#define mpl_create_domain ovx_mpl_create_domain
#define mpl_create_block ovx_mpl_create_block
#define mpl_append_block ovx_mpl_append_block
#define mpl_append_slot ovx_mpl_append_slot
#define mpl_domain_arity ovx_mpl_domain_arity
#define mpl_close_scope ovx_mpl_close_scope
#define mpl_numeric_literal ovx_mpl_numeric_literal
#define mpl_string_literal ovx_mpl_string_literal
#define mpl_object_reference ovx_mpl_object_reference
#define mpl_function_reference ovx_mpl_function_reference
#define mpl_numeric_argument ovx_mpl_numeric_argument
#define mpl_subscript_list ovx_mpl_subscript_list
#define mpl_expression_list ovx_mpl_expression_list
#define mpl_literal_set ovx_mpl_literal_set
#define mpl_indexing_expression ovx_mpl_indexing_expression
#define mpl_iterated_expression ovx_mpl_iterated_expression
#define mpl_set_expression ovx_mpl_set_expression
#define mpl_branched_expression ovx_mpl_branched_expression
#define mpl_primary_expression ovx_mpl_primary_expression
#define mpl_expression_0 ovx_mpl_expression_0
/* Numbered names show why whole-identifier matching matters: this line leaves mpl_expression_10 to
   mpl_expression_13 alone. If it worked on text, mpl_expression_12 would come out as
   ovx_mpl_expression_12 by accident here, but a changed replacement on this line would silently
   alter the other four. */
#define mpl_expression_1 ovx_mpl_expression_1
#define mpl_expression_2 ovx_mpl_expression_2
#define mpl_expression_3 ovx_mpl_expression_3
#define mpl_expression_4 ovx_mpl_expression_4
#define mpl_expression_5 ovx_mpl_expression_5
#define mpl_expression_6 ovx_mpl_expression_6
#define mpl_expression_7 ovx_mpl_expression_7
#define mpl_expression_8 ovx_mpl_expression_8
#define mpl_expression_9 ovx_mpl_expression_9
#define mpl_expression_10 ovx_mpl_expression_10
#define mpl_expression_11 ovx_mpl_expression_11
#define mpl_expression_12 ovx_mpl_expression_12
#define mpl_expression_13 ovx_mpl_expression_13
#define mpl_error_preceding ovx_mpl_error_preceding
#define mpl_error_following ovx_mpl_error_following
#define mpl_error_dimension ovx_mpl_error_dimension
#define mpl_set_statement ovx_mpl_set_statement
#define mpl_parameter_statement ovx_mpl_parameter_statement
#define mpl_variable_statement ovx_mpl_variable_statement
/* The prefix adds four characters: this name grows from 24 to 28. C99 guarantees 31 significant
   initial characters for an external identifier, so keep a new source name to 27 or fewer to stay
   within that bound on any conforming toolchain. */
#define mpl_constraint_statement ovx_mpl_constraint_statement
#define mpl_objective_statement ovx_mpl_objective_statement
#define mpl_check_statement ovx_mpl_check_statement
#define mpl_display_statement ovx_mpl_display_statement
#define mpl_model_section ovx_mpl_model_section
#define mpl_end_statement ovx_mpl_end_statement
#define mpl_initialize ovx_mpl_initialize
#define mpl_read_model ovx_mpl_read_model
#define mpl_terminate ovx_mpl_terminate
#define mpl_generate ovx_mpl_generate
#define mpl_generate_model ovx_mpl_generate_model
#define mpl_build_problem ovx_mpl_build_problem
#define mpl_get_prob_name ovx_mpl_get_prob_name
#define mpl_get_num_rows ovx_mpl_get_num_rows
#define mpl_get_num_cols ovx_mpl_get_num_cols
#define mpl_get_row_name ovx_mpl_get_row_name
#define mpl_get_row_kind ovx_mpl_get_row_kind
#define mpl_get_row_bnds ovx_mpl_get_row_bnds
#define mpl_get_mat_row ovx_mpl_get_mat_row
#define mpl_get_row_c0 ovx_mpl_get_row_c0
#define mpl_get_col_name ovx_mpl_get_col_name
#define mpl_get_col_kind ovx_mpl_get_col_kind
#define mpl_get_col_bnds ovx_mpl_get_col_bnds
#define lpx_read_model ovx_lpx_read_model
#define mpl_fp_add ovx_mpl_fp_add
#define mpl_fp_sub ovx_mpl_fp_sub
#define mpl_fp_less ovx_mpl_fp_less
#define mpl_fp_mul ovx_mpl_fp_mul
#define mpl_fp_div ovx_mpl_fp_div
#define mpl_fp_idiv ovx_mpl_fp_idiv
#define mpl_fp_mod ovx_mpl_fp_mod
#define mpl_fp_power ovx_mpl_fp_power
#define mpl_fp_exp ovx_mpl_fp_exp
#define mpl_fp_log ovx_mpl_fp_log
#define mpl_fp_log10 ovx_mpl_fp_log10
#define mpl_fp_sqrt ovx_mpl_fp_sqrt
#define mpl_fp_round ovx_mpl_fp_round
#define mpl_fp_trunc ovx_mpl_fp_trunc
#define mpl_fp_irand224 ovx_mpl_fp_irand224
#define mpl_fp_uniform01 ovx_mpl_fp_uniform01
#define mpl_uniform ovx_mpl_uniform
#define mpl_fp_normal01 ovx_mpl_fp_normal01
#define mpl_fp_normal ovx_mpl_fp_normal
#define mpl_create_string ovx_mpl_create_string
#define mpl_copy_string ovx_mpl_copy_string
#define mpl_compare_strings ovx_mpl_compare_strings
#define mpl_fetch_string ovx_mpl_fetch_string
#define mpl_delete_string ovx_mpl_delete_string
#define mpl_create_symbol_num ovx_mpl_create_symbol_num
#define mpl_create_symbol_str ovx_mpl_create_symbol_str
#define mpl_copy_symbol ovx_mpl_copy_symbol
#define mpl_compare_symbols ovx_mpl_compare_symbols
#define mpl_delete_symbol ovx_mpl_delete_symbol
#define mpl_format_symbol ovx_mpl_format_symbol
#define mpl_concat_symbols ovx_mpl_concat_symbols
#define mpl_create_tuple ovx_mpl_create_tuple
#define mpl_expand_tuple ovx_mpl_expand_tuple
#define mpl_tuple_dimen ovx_mpl_tuple_dimen
#define mpl_copy_tuple ovx_mpl_copy_tuple
#define mpl_compare_tuples ovx_mpl_compare_tuples
#define mpl_build_subtuple ovx_mpl_build_subtuple
#define mpl_delete_tuple ovx_mpl_delete_tuple
#define mpl_format_tuple ovx_mpl_format_tuple
#define mpl_create_elemset ovx_mpl_create_elemset
#define mpl_find_tuple ovx_mpl_find_tuple
#define mpl_add_tuple ovx_mpl_add_tuple
#define mpl_check_then_add ovx_mpl_check_then_add
#define mpl_copy_elemset ovx_mpl_copy_elemset
#define mpl_delete_elemset ovx_mpl_delete_elemset
#define mpl_arelset_size ovx_mpl_arelset_size
#define mpl_arelset_member ovx_mpl_arelset_member
#define mpl_create_arelset ovx_mpl_create_arelset
#define mpl_set_union ovx_mpl_set_union
#define mpl_set_diff ovx_mpl_set_diff
#define mpl_set_symdiff ovx_mpl_set_symdiff
#define mpl_set_inter ovx_mpl_set_inter
#define mpl_set_cross ovx_mpl_set_cross
#define mpl_constant_term ovx_mpl_constant_term
#define mpl_single_variable ovx_mpl_single_variable
#define mpl_copy_formula ovx_mpl_copy_formula
#define mpl_delete_formula ovx_mpl_delete_formula
#define mpl_linear_comb ovx_mpl_linear_comb
#define mpl_remove_constant ovx_mpl_remove_constant
#define mpl_reduce_terms ovx_mpl_reduce_terms
#define mpl_delete_value ovx_mpl_delete_value
#define mpl_create_array ovx_mpl_create_array
#define mpl_find_member ovx_mpl_find_member
#define mpl_add_member ovx_mpl_add_member
#define mpl_delete_array ovx_mpl_delete_array
/* After the include each name in the list is also a defined macro, so #ifdef mpl_call tests true.
   That shows that this header has been read, not that the library at hand provides the routine. */
#define mpl_call ovx_mpl_call
/* evaluation */
#define mpl_assign_dummy_index ovx_mpl_assign_dummy_index
#define mpl_update_dummy_indices ovx_mpl_update_dummy_indices
#define mpl_enter_domain_block ovx_mpl_enter_domain_block
#define mpl_eval_within_domain ovx_mpl_eval_within_domain
#define mpl_loop_within_domain ovx_mpl_loop_within_domain
#define mpl_out_of_domain ovx_mpl_out_of_domain
#define mpl_get_domain_tuple ovx_mpl_get_domain_tuple
#define mpl_clean_domain ovx_mpl_clean_domain
#define mpl_check_elem_set ovx_mpl_check_elem_set
#define mpl_take_member_set ovx_mpl_take_member_set
#define mpl_eval_member_set ovx_mpl_eval_member_set
#define mpl_eval_whole_set ovx_mpl_eval_whole_set
#define mpl_clean_set ovx_mpl_clean_set
#define mpl_check_value_num ovx_mpl_check_value_num
#define mpl_take_member_num ovx_mpl_take_member_num
#define mpl_eval_member_num ovx_mpl_eval_member_num
#define mpl_check_value_sym ovx_mpl_check_value_sym
#define mpl_take_member_sym ovx_mpl_take_member_sym
#define mpl_eval_member_sym ovx_mpl_eval_member_sym
#define mpl_eval_whole_par ovx_mpl_eval_whole_par
#define mpl_clean_parameter ovx_mpl_clean_parameter
#define mpl_take_member_var ovx_mpl_take_member_var
#define mpl_eval_member_var ovx_mpl_eval_member_var
#define mpl_eval_whole_var ovx_mpl_eval_whole_var
#define mpl_clean_variable ovx_mpl_clean_variable
#define mpl_take_member_con ovx_mpl_take_member_con
#define mpl_eval_member_con ovx_mpl_eval_member_con
#define mpl_eval_whole_con ovx_mpl_eval_whole_con
#define mpl_clean_constraint ovx_mpl_clean_constraint
#define mpl_eval_numeric ovx_mpl_eval_numeric
#define mpl_eval_symbolic ovx_mpl_eval_symbolic
/* Names built with ## still end up renamed, because the pasted result is rescanned. With a macro
   body mpl_eval_##kind and the argument logical, the pieces first form mpl_eval_logical, which
   this line then turns into ovx_mpl_eval_logical. */
#define mpl_eval_logical ovx_mpl_eval_logical
#define mpl_eval_tuple ovx_mpl_eval_tuple
#define mpl_eval_elemset ovx_mpl_eval_elemset
#define mpl_eval_formula ovx_mpl_eval_formula
#define mpl_is_member ovx_mpl_is_member
#define mpl_clean_code ovx_mpl_clean_code
#define mpl_clean_model ovx_mpl_clean_model
#define mpl_clean_check ovx_mpl_clean_check
#define mpl_clean_display ovx_mpl_clean_display
#define mpl_deep_call ovx_mpl_deep_call

/* (end of model translator) */

/* ---- model translator: data section (ovxmpl.h) ---- */
#define mpl_data_section ovx_mpl_data_section
/* The names of ovxmpl.h are spread over three sections: the translator above, this one for the
   data section, and the one for check and display. Look in all three before concluding that a
   routine has no line. */
#define mpl_set_data ovx_mpl_set_data
#define mpl_parameter_data ovx_mpl_parameter_data
#define mpl_is_number ovx_mpl_is_number
#define mpl_is_symbol ovx_mpl_is_symbol
#define mpl_is_literal ovx_mpl_is_literal
#define mpl_read_number ovx_mpl_read_number
#define mpl_read_symbol ovx_mpl_read_symbol
#define mpl_create_slice ovx_mpl_create_slice
#define mpl_expand_slice ovx_mpl_expand_slice
#define mpl_slice_dimen ovx_mpl_slice_dimen
#define mpl_slice_arity ovx_mpl_slice_arity
#define mpl_fake_slice ovx_mpl_fake_slice
#define mpl_delete_slice ovx_mpl_delete_slice
#define mpl_read_slice ovx_mpl_read_slice
#define mpl_select_set ovx_mpl_select_set
#define mpl_select_parameter ovx_mpl_select_parameter
#define mpl_set_default ovx_mpl_set_default
#define mpl_simple_format ovx_mpl_simple_format
#define mpl_matrix_format ovx_mpl_matrix_format
#define mpl_read_value ovx_mpl_read_value
#define mpl_plain_format ovx_mpl_plain_format
#define mpl_tabular_format ovx_mpl_tabular_format
#define mpl_tabbing_format ovx_mpl_tabbing_format
#define mpl_read_data ovx_mpl_read_data
#define mpl_alloc_content ovx_mpl_alloc_content
/* (end of data section) */

/* ---- model translator: check and display (ovxmpl.h) ---- */
#define mpl_execute_check ovx_mpl_execute_check
#define mpl_execute_display ovx_mpl_execute_display
/* (end of check and display) */

/* ---- integer optimization suite (ovxiet.h, ovxios.h) ---- */
/* ovxiet.h */
#define iet_create_tree ovx_iet_create_tree
#define iet_install_hook ovx_iet_install_hook
#define iet_revive_node ovx_iet_revive_node
#define iet_freeze_node ovx_iet_freeze_node
#define iet_clone_node ovx_iet_clone_node
#define iet_delete_node ovx_iet_delete_node
/* When a routine is removed, remove its line too. A leftover define causes no message; it goes on
   rewriting an identifier that no header declares, and a later function of the same name would
   pick up the old symbol. */
#define iet_delete_tree ovx_iet_delete_tree
#define iet_get_tree_size ovx_iet_get_tree_size
#define iet_get_curr_node ovx_iet_get_curr_node
#define iet_get_next_node ovx_iet_get_next_node
#define iet_get_prev_node ovx_iet_get_prev_node
#define iet_get_up_node ovx_iet_get_up_node
#define iet_get_node_lev ovx_iet_get_node_lev
#define iet_get_node_cnt ovx_iet_get_node_cnt
#define iet_set_node_link ovx_iet_set_node_link
#define iet_get_node_link ovx_iet_get_node_link
#define iet_pseudo_root ovx_iet_pseudo_root
#define iet_add_rows ovx_iet_add_rows
#define iet_add_cols ovx_iet_add_cols
#define iet_check_name ovx_iet_check_name
#define iet_set_row_name ovx_iet_set_row_name
#define iet_set_col_name ovx_iet_set_col_name
#define iet_set_row_link ovx_iet_set_row_link
#define iet_set_col_link ovx_iet_set_col_link
#define iet_set_row_bnds ovx_iet_set_row_bnds
#define iet_set_col_bnds ovx_iet_set_col_bnds
#define iet_set_obj_coef ovx_iet_set_obj_coef
#define iet_set_mat_row ovx_iet_set_mat_row
#define iet_set_mat_col ovx_iet_set_mat_col
#define iet_set_row_stat ovx_iet_set_row_stat
#define iet_set_col_stat ovx_iet_set_col_stat
#define iet_set_row_locl ovx_iet_set_row_locl
#define iet_set_col_locl ovx_iet_set_col_locl
#define iet_del_rows ovx_iet_del_rows
#define iet_del_cols ovx_iet_del_cols
#define iet_get_num_rows ovx_iet_get_num_rows
#define iet_get_num_cols ovx_iet_get_num_cols
#define iet_get_num_nz ovx_iet_get_num_nz
#define iet_get_row_name ovx_iet_get_row_name
#define iet_get_col_name ovx_iet_get_col_name
#define iet_get_row_link ovx_iet_get_row_link
#define iet_get_col_link ovx_iet_get_col_link
#define iet_get_row_bnds ovx_iet_get_row_bnds
#define iet_get_col_bnds ovx_iet_get_col_bnds
#define iet_get_obj_coef ovx_iet_get_obj_coef
#define iet_get_mat_row ovx_iet_get_mat_row
#define iet_get_mat_col ovx_iet_get_mat_col
#define iet_get_row_stat ovx_iet_get_row_stat
#define iet_get_col_stat ovx_iet_get_col_stat
#define iet_get_row_locl ovx_iet_get_row_locl
#define iet_get_col_locl ovx_iet_get_col_locl
/* ovxios.h */
#define ios_driver ovx_ios_driver
#define ios_branch_first ovx_ios_branch_first
#define ios_branch_last ovx_ios_branch_last
#define ios_branch_drtom ovx_ios_branch_drtom
#define ios_branch_on ovx_ios_branch_on
#define ios_select_fifo ovx_ios_select_fifo
#define ios_select_lifo ovx_ios_select_lifo
#define ios_select_node ovx_ios_select_node
#define ios_create_tree ovx_ios_create_tree
#define ios_revive_node ovx_ios_revive_node
#define ios_freeze_node ovx_ios_freeze_node
#define ios_clone_node ovx_ios_clone_node
#define ios_delete_node ovx_ios_delete_node
#define ios_delete_tree ovx_ios_delete_tree
#define ios_get_curr_node ovx_ios_get_curr_node
#define ios_get_next_node ovx_ios_get_next_node
#define ios_get_prev_node ovx_ios_get_prev_node
#define ios_get_up_node ovx_ios_get_up_node
#define ios_get_node_lev ovx_ios_get_node_lev
#define ios_get_node_cnt ovx_ios_get_node_cnt
#define ios_pseudo_root ovx_ios_pseudo_root
#define ios_set_obj_dir ovx_ios_set_obj_dir
#define ios_get_obj_dir ovx_ios_get_obj_dir
#define ios_add_rows ovx_ios_add_rows
#define ios_add_cols ovx_ios_add_cols
#define ios_check_name ovx_ios_check_name
#define ios_set_row_name ovx_ios_set_row_name
#define ios_set_col_name ovx_ios_set_col_name
#define ios_set_row_attr ovx_ios_set_row_attr
#define ios_set_col_attr ovx_ios_set_col_attr
#define ios_set_col_kind ovx_ios_set_col_kind
#define ios_set_row_bnds ovx_ios_set_row_bnds
#define ios_set_col_bnds ovx_ios_set_col_bnds
#define ios_set_obj_coef ovx_ios_set_obj_coef
#define ios_set_mat_row ovx_ios_set_mat_row
#define ios_set_mat_col ovx_ios_set_mat_col
#define ios_set_row_stat ovx_ios_set_row_stat
#define ios_set_col_stat ovx_ios_set_col_stat
#define ios_del_rows ovx_ios_del_rows
#define ios_del_cols ovx_ios_del_cols
/* A file that needs one of these words for itself can #undef it after the last include. Including
   a family header again does not bring the macro back, because OVXNAMES_H is still defined. From
   then on ios_get_num_rows means the bare name in that file, and the library routine has to be
   written as ovx_ios_get_num_rows. */
#define ios_get_num_rows ovx_ios_get_num_rows
#define ios_get_num_cols ovx_ios_get_num_cols
#define ios_get_num_nz ovx_ios_get_num_nz
#define ios_get_row_name ovx_ios_get_row_name
#define ios_get_col_name ovx_ios_get_col_name
#define ios_get_row_mark ovx_ios_get_row_mark
#define ios_get_row_link ovx_ios_get_row_link
#define ios_get_col_mark ovx_ios_get_col_mark
#define ios_get_col_link ovx_ios_get_col_link
#define ios_get_col_kind ovx_ios_get_col_kind
#define ios_get_row_bnds ovx_ios_get_row_bnds
#define ios_get_col_bnds ovx_ios_get_col_bnds
#define ios_get_obj_coef ovx_ios_get_obj_coef
#define ios_get_mat_row ovx_ios_get_mat_row
#define ios_get_mat_col ovx_ios_get_mat_col
#define ios_p_status ovx_ios_p_status
#define ios_d_status ovx_ios_d_status
#define ios_get_row_soln ovx_ios_get_row_soln
#define ios_get_col_soln ovx_ios_get_col_soln
#define ios_get_row_pi ovx_ios_get_row_pi
#define ios_is_col_frac ovx_ios_is_col_frac
#define ios_extract_lp ovx_ios_extract_lp
#define ios_put_lp_soln ovx_ios_put_lp_soln
#define ios_solve_root ovx_ios_solve_root
#define ios_solve_node ovx_ios_solve_node
/* (end of integer optimization suite) */

/* ---- TSPLIB reader (ovxtsp.h) ---- */
#define tsp_read_data ovx_tsp_read_data
/* Both spellings can be used side by side. ovx_tsp_free_data written directly is left unchanged,
   and tsp_free_data is turned into it, so the compiler sees one function. */
#define tsp_free_data ovx_tsp_free_data
#define tsp_distance ovx_tsp_distance
/* (end of TSPLIB reader) */

/* ---- Harwell-Boeing reader (ovxhbsm.h) ---- */
#define load_hbsm ovx_load_hbsm
#define free_hbsm ovx_free_hbsm
/* A section for a new family belongs after this one but ahead of the closing #endif. Below it the
   defines would lie outside the guard and be processed again at each inclusion. */
#define hbsm_to_mat ovx_hbsm_to_mat
/* (end of Harwell-Boeing reader) */

#endif
