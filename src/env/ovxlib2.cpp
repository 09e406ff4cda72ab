// ovxlib2 -- messages and faults with their hooks, guarded memory with
// accounting, file slots and the clock.

#include "ovxcore.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

constexpr int MEM_FLAG = 0x4F565821; // marker of a live block ("OVX!")
constexpr int MSG_SIZE = 4096;

static_assert(sizeof(MEMDESC) % 16 == 0, "caller blocks must stay 16-byte aligned");

// Formats into buf; an overlong message is a consistency failure.
void format_msg(char buf[MSG_SIZE], const char *fmt, va_list arg) {
    // vsnprintf returns the full length even when it cuts the text: 4095 characters just fit
    // beside the terminator, 4096 do not.
    int len = vsnprintf(buf, MSG_SIZE, fmt, arg);
    if (len < 0) buf[0] = '\0';
    if (len >= MSG_SIZE) lib_insist("strlen(msg) <= 4095", OVX_FILE, __LINE__);
}

// The message and its newline as one piece, so that a line that another
// thread prints at the same time does not cut into it.
void write_stdout(const char *msg) {
    flockfile(stdout);
    fputs_unlocked(msg, stdout);
    fputc_unlocked('\n', stdout);
    funlockfile(stdout);
}

} // namespace

void lib_print(const char *fmt, ...) {
    LIBENV *env = lib_env_ptr();
    char msg[MSG_SIZE];
    va_list arg;
    va_start(arg, fmt);
    format_msg(msg, fmt, arg);
    va_end(arg);
    // A nonzero result from the hook means that it has dealt with the message, and stdout is
    // skipped.
    if (env->print_hook != nullptr && env->print_hook(env->print_info, msg) != 0) return;
    write_stdout(msg);
}

void lib_set_print_hook(void *info, LIBHOOK hook) {
    LIBENV *env = lib_env_ptr();
    env->print_info = info;
    env->print_hook = hook;
}

// Never returns, so the checks in the callers need no exit path of their own after it.
void lib_fault(const char *fmt, ...) {
    LIBENV *env = lib_env_ptr();
    char msg[MSG_SIZE];
    va_list arg;
    va_start(arg, fmt);
    format_msg(msg, fmt, arg);
    va_end(arg);
    // The fault hook can replace the printed message with a nonzero result, but the exit follows
    // either way.
    if (env->fault_hook == nullptr || env->fault_hook(env->fault_info, msg) == 0) write_stdout(msg);
    exit(1);
}

void lib_set_fault_hook(void *info, LIBHOOK hook) {
    LIBENV *env = lib_env_ptr();
    env->fault_info = info;
    env->fault_hook = hook;
}

void lib_insist(const char *expr, const char *file, int line) {
    lib_fault("Assertion failed: %s; file %s; line %d", expr, file, line);
}

void *lib_umalloc(int size) {
    LIBENV *env = lib_env_ptr();
    if (size < 1) lib_fault("umalloc: size = %d; invalid parameter", size);
    // Checked before the header is added, so that the sum cannot overflow an int.
    if (size > 2147483647 - LIB_MEM_HEADER) lib_fault("umalloc: size = %d; size too big", size);
    int requested = size;
    size += LIB_MEM_HEADER;
    // Compares with the remaining allowance rather than adding to the total, which could overflow.
    if (size > env->mem_limit - env->mem_total)
        lib_fault("umalloc: size = %d; no memory available", size);
    // The allocation uses the real descriptor size, while the accounting charges LIB_MEM_HEADER
    // per block.
    size_t bytes = (size_t)requested + sizeof(MEMDESC);
    MEMDESC *desc = static_cast<MEMDESC *>(malloc(bytes));
    if (desc == nullptr) lib_fault("umalloc: size = %d; malloc failed", size);
    memset(desc, '?', bytes);
    desc->size = size;
    desc->flag = MEM_FLAG;
    desc->prev = nullptr;
    // New blocks go to the head of the thread's list, which lets lib_free_env find those never
    // freed.
    desc->next = env->mem_ptr;
    if (desc->next != nullptr) desc->next->prev = desc;
    env->mem_ptr = desc;
    env->mem_total += size;
    env->mem_count++;
    // The caller's memory starts right after the descriptor; lib_ufree steps back by one
    // descriptor to find it.
    return desc + 1;
}

// The memory is not zeroed: it comes from lib_umalloc filled with '?' bytes.
void *lib_ucalloc(int nmemb, int size) {
    if (nmemb < 1) lib_fault("ucalloc: nmemb = %d; invalid parameter", nmemb);
    if (size < 1) lib_fault("ucalloc: size = %d; invalid parameter", size);
    // Dividing avoids the overflow that the product could cause. For size 32768 the limit is 65535
    // elements, as 65536 would give 2147483648.
    if (nmemb > 2147483647 / size)
        lib_fault("ucalloc: nmemb = %d; size = %d; array too big", nmemb, size);
    return lib_umalloc(nmemb * size);
}

void lib_ufree(void *ptr) {
    LIBENV *env = lib_env_ptr();
    if (ptr == nullptr) lib_fault("ufree: ptr = %p; null pointer", ptr);
    MEMDESC *desc = static_cast<MEMDESC *>(ptr) - 1;
    if (desc->flag != MEM_FLAG) lib_fault("ufree: ptr = %p; invalid pointer", ptr);
    // A block that this thread's accounting does not cover is left alone.
    if (env->mem_total < desc->size || env->mem_count == 0) return;
    // A block without a predecessor is the head of the list, so the environment's pointer moves
    // on.
    if (desc->prev == nullptr)
        env->mem_ptr = desc->next;
    else
        desc->prev->next = desc->next;
    if (desc->next != nullptr) desc->next->prev = desc->prev;
    env->mem_total -= desc->size;
    env->mem_count--;
    // Wipes the marker and links before the memory goes back to the system.
    memset(desc, '?', sizeof(MEMDESC));
    free(desc);
}

FILE *lib_ufopen(const char *fname, const char *mode) {
    LIBENV *env = lib_env_ptr();
    int k;
    // A slot is found before the file is opened, so running out of slots leaves no stray stream.
    for (k = 0; k < LIB_MAX_OPEN; k++)
        if (env->file_slot[k] == nullptr) break;
    if (k == LIB_MAX_OPEN) lib_fault("ufopen: too many open files");
    FILE *fp = fopen(fname, mode);
    // If fopen fails, null is stored, which leaves the slot free, and the caller must check for
    // null.
    env->file_slot[k] = fp;
    return fp;
}

int ovx::close_file(FILE *fp) {
    LIBENV *env = lib_env_ptr();
    if (fp == nullptr) lib_fault("ufclose: fp = %p; null i/o stream", (void *)fp);
    int k;
    for (k = 0; k < LIB_MAX_OPEN; k++)
        if (env->file_slot[k] == fp) break;
    if (k == LIB_MAX_OPEN) lib_fault("ufclose: fp = %p; invalid i/o stream", (void *)fp);
    // Cleared whatever fclose returns, so lib_free_env will not close the stream a second time.
    env->file_slot[k] = nullptr;
    return fclose(fp);
}

// Drops the result of fclose; callers that must notice a failed final write need ovx::close_file.
void lib_ufclose(FILE *fp) {
    ovx::close_file(fp);
}

double lib_get_time(void) {
    // System time as 100-nanosecond units since 1601-01-01 UTC, less the
    // count for 2000-01-01 12:00:00 UTC.
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    constexpr int64_t EPOCH_1601_TO_1970 = 11644473600LL; // seconds
    constexpr int64_t REF_2000 = 125912016000000000LL;    // 0x01BF544FBAA22000
    // At 2000-01-01 12:00:00 UTC tv_sec is 946728000; adding 11644473600 and scaling gives exactly
    // REF_2000, so the result is 0. Earlier times come out negative.
    int64_t ticks = ((int64_t)ts.tv_sec + EPOCH_1601_TO_1970) * 10000000LL + ts.tv_nsec / 100;
    // The subtraction is done in integers, so the large common offset costs no precision in the
    // double.
    return (double)(ticks - REF_2000) / 1e7;
}
