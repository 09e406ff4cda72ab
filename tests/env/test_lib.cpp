// Environment, messages and faults, guarded memory, file slots and time.

#include "testutil.h"

#include "ovxlib.h"

#include <stdio.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by the tests that install counting_hook; a test that counts calls resets it first.
int hook_msgs = 0;
std::string hook_last;

// The caller chooses the return value through info: non-zero keeps the message from being printed,
// 0 lets it through. The integer must live as long as the hook is installed.
int counting_hook(void *info, const char *msg) {
    hook_msgs++;
    hook_last = msg;
    return *static_cast<int *>(info);
}

// Writes to standard error because that is the stream death tests match against.
int stderr_fault_hook(void *info, const char *msg) {
    fprintf(stderr, "hook: %s\n", msg);
    return *static_cast<int *>(info);
}

} // namespace

TEST(Env, CreateAndFreeLifecycle) {
    // An earlier test may have left an environment on this thread, so the test starts by dropping
    // it.
    lib_free_env();
    // lib_get_ptr reports a missing environment as null, while lib_env_ptr creates one on demand.
    EXPECT_EQ(lib_get_ptr(), nullptr);
    EXPECT_EQ(lib_init_env(), 0);
    LIBENV *env = lib_env_ptr();
    // A return of 1 means that the environment already existed.
    EXPECT_EQ(lib_init_env(), 1);
    EXPECT_EQ(env->mem_limit, 2147483647);
    EXPECT_EQ(env->mem_total, 0);
    EXPECT_EQ(env->mem_count, 0);
    EXPECT_EQ(env->print_hook, nullptr);
    void *p = lib_umalloc(100);
    // The pointer is dropped on purpose: the block has to be live when the environment is freed.
    lib_umalloc(7);
    EXPECT_EQ(env->mem_count, 2);
    // Each block is charged with its 16-byte header: 116 + 23 = 139.
    EXPECT_EQ(env->mem_total, 100 + 16 + 7 + 16);
    lib_ufree(p);
    EXPECT_EQ(env->mem_count, 1);
    EXPECT_EQ(env->mem_total, 7 + 16);
    FILE *fp = lib_ufopen("/dev/null", "r");
    ASSERT_NE(fp, nullptr);
    // Freeing the environment releases the live block and closes the file.
    EXPECT_EQ(lib_free_env(), 0);
    // With nothing left to free the call reports 1 and does no harm.
    EXPECT_EQ(lib_free_env(), 1);
    // The old pointer is dead after the call above, so it has to be fetched again; this creates a
    // fresh environment.
    env = lib_env_ptr();
    EXPECT_EQ(env->mem_count, 0);
    EXPECT_EQ(env->mem_ptr, nullptr);
}

TEST(Env, BlocksAreFilledAndListed) {
    LIBENV *env = lib_env_ptr();
    // Other blocks may be live on this thread, so the count is compared with its earlier value,
    // not with zero.
    int before = env->mem_count;
    unsigned char *a = static_cast<unsigned char *>(lib_umalloc(33));
    unsigned char *b = static_cast<unsigned char *>(lib_ucalloc(5, 8));
    for (int k = 0; k < 33; k++) ASSERT_EQ(a[k], '?');
    // Unlike calloc, lib_ucalloc doesn't clear the memory; its bytes are '?' as well.
    for (int k = 0; k < 40; k++) ASSERT_EQ(b[k], '?');
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    // Newest block at the head of the list.
    EXPECT_EQ(reinterpret_cast<unsigned char *>(env->mem_ptr + 1), b);
    // The size in the header includes the header itself, 56 here, and the user's data starts right
    // behind it.
    EXPECT_EQ(env->mem_ptr->size, 40 + 16);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(env->mem_ptr->next + 1), a);
    lib_ufree(a);
    lib_ufree(b);
    EXPECT_EQ(env->mem_count, before);
}

TEST(EnvDeath, MemoryFaults) {
    EXPECT_FAULT(lib_umalloc(0), "umalloc: size = 0; invalid parameter");
    EXPECT_FAULT(lib_umalloc(-1), "umalloc: size = -1; invalid parameter");
    // With the 16-byte header this is 2147483648, one more than an int holds. The next case,
    // 2147483631 + 16, just fits an int but exceeds the memory limit together with the 17 bytes of
    // the first block. The message there shows the size with the header.
    EXPECT_FAULT(lib_umalloc(2147483632), "umalloc: size = 2147483632; size too big");
    EXPECT_FAULT(
        {
            lib_umalloc(1);
            lib_umalloc(2147483631);
        },
        "umalloc: size = 2147483647; no memory available");
    EXPECT_FAULT(lib_ucalloc(0, 4), "ucalloc: nmemb = 0; invalid parameter");
    EXPECT_FAULT(lib_ucalloc(3, 0), "ucalloc: size = 0; invalid parameter");
    // The product is 2^31, so it must be refused before it is computed in an int.
    EXPECT_FAULT(lib_ucalloc(1073741824, 2),
                 "ucalloc: nmemb = 1073741824; size = 2; array too big");
    // 1073741823 elements of 2 bytes pass the array check on to umalloc.
    EXPECT_FAULT(lib_ucalloc(1073741823, 2), "umalloc: size = 2147483646; size too big");
}

TEST(EnvDeath, FreeFaults) {
    // "(nil)" is how glibc prints a null pointer with %p.
    EXPECT_FAULT(lib_ufree(nullptr), "ufree: ptr = (nil); null pointer");
#ifndef __SANITIZE_ADDRESS__
    // The second call reads the released header, which AddressSanitizer
    // rightly reports as a use after free; the check runs in the plain build.
    void *p = lib_umalloc(10);
    char expect[64];
    snprintf(expect, sizeof expect, "ufree: ptr = %p; invalid pointer", p);
    EXPECT_FAULT(
        {
            lib_ufree(p);
            lib_ufree(p);
        },
        expect);
    // The two calls above ran in the death test's child process, so here the block is still live
    // and must be freed.
    lib_ufree(p);
#endif
}

// There are 20 file slots, so the 21st open faults.
TEST(EnvDeath, FileSlotFaults) {
    EXPECT_FAULT(
        {
            for (int k = 0; k < 21; k++) lib_ufopen("/dev/null", "r");
        },
        "ufopen: too many open files");
    EXPECT_FAULT(lib_ufclose(nullptr), "ufclose: fp = (nil); null i/o stream");
    char expect[64];
    snprintf(expect, sizeof expect, "ufclose: fp = %p; invalid i/o stream", (void *)stdin);
    // A stream that didn't come from lib_ufopen has no slot and is refused, even though it is a
    // valid stream.
    EXPECT_FAULT(lib_ufclose(stdin), expect);
}

TEST(Env, FileSlotReuse) {
    FILE *fps[20];
    for (int k = 0; k < 20; k++) ASSERT_NE(fps[k] = lib_ufopen("/dev/null", "r"), nullptr);
    // With all 20 slots taken, the next open can succeed only by finding this one in the middle.
    lib_ufclose(fps[7]);
    fps[7] = lib_ufopen("/dev/null", "r");
    ASSERT_NE(fps[7], nullptr);
    for (int k = 0; k < 20; k++) lib_ufclose(fps[k]);
    // A failed open keeps its slot free.
    EXPECT_EQ(lib_ufopen("/nonexistent/dir/file", "r"), nullptr);
    // Opening 20 files again proves the point: a slot lost to the failed open would make the last
    // of them fault.
    for (int k = 0; k < 20; k++) fps[k] = lib_ufopen("/dev/null", "r");
    for (int k = 0; k < 20; k++) lib_ufclose(fps[k]);
}

TEST(Env, PrintHookSuppressesOrPasses) {
    int result = 1;
    hook_msgs = 0;
    testing::internal::CaptureStdout();
    lib_set_print_hook(&result, counting_hook);
    lib_print("value %d", 42);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(hook_msgs, 1);
    // The hook gets the text without the newline that lib_print adds on output.
    EXPECT_EQ(hook_last, "value 42");
    // The hook reads result through its pointer, so the new value takes effect without installing
    // it again.
    result = 0;
    testing::internal::CaptureStdout();
    lib_print("again %s", "x");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "again x\n");
    EXPECT_EQ(hook_msgs, 2);
    // The hook must go before result leaves scope, or later messages would read a dead variable.
    lib_set_print_hook(nullptr, nullptr);
    testing::internal::CaptureStdout();
    lib_print("plain");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain\n");
    EXPECT_EQ(hook_msgs, 2);
}

TEST(Env, LongMessagesPassUpTo4095) {
    std::string text(4095, 'x');
    ovxtest::PrintCapture cap;
    lib_print("%s", text.c_str());
    EXPECT_EQ(cap.text(), text + "\n");
}

// One character above the limit trips the library's own check, which faults in place of cutting
// the text.
TEST(EnvDeath, OverlongMessageAndInsist) {
    std::string text(4096, 'x');
    EXPECT_INSIST(lib_print("%s", text.c_str()), "strlen(msg) <= 4095");
    EXPECT_FAULT(lib_insist("a == b", "file.c", 12),
                 "Assertion failed: a == b; file file.c; line 12");
}

TEST(EnvDeath, FaultHookSeesMessageThenExit) {
    // Death tests see standard error alone, so the child sends its standard output there too. The
    // patterns are anchored at both ends: a missing, repeated or misplaced message fails the
    // match. The hook's line must come before the library's.
    static int keep = 1, pass = 0;
    // A hook returning non-zero: only the hook's copy appears.
    EXPECT_EXIT(
        {
            ovxtest::stdout_to_stderr();
            lib_set_fault_hook(&keep, stderr_fault_hook);
            lib_fault("bad %d", 7);
        },
        testing::ExitedWithCode(1), "^hook: bad 7\n$");
    // A hook returning 0: the message is printed as well.
    EXPECT_EXIT(
        {
            ovxtest::stdout_to_stderr();
            lib_set_fault_hook(&pass, stderr_fault_hook);
            lib_fault("bad %d", 8);
        },
        testing::ExitedWithCode(1), "^hook: bad 8\nbad 8\n$");
}

TEST(Env, TimeAdvancesFromReference) {
    double t0 = lib_get_time();
    // 2026 is about 27 years after the reference instant.
    EXPECT_GT(t0, 26.0 * 365 * 86400);
    // Both limits depend on the machine's clock being set roughly right.
    EXPECT_LT(t0, 40.0 * 365 * 86400);
    usleep(20000);
    double t1 = lib_get_time();
    // The sleep lasts at least 20 ms; asking for 15 leaves room for a coarse clock.
    EXPECT_GE(t1 - t0, 0.015);
}

TEST(Env, ThreadsHaveOwnEnvironments) {
    LIBENV *mine = lib_env_ptr();
    int count_before = mine->mem_count;
    int result = 1;
    // Installed on this thread to show that a new thread doesn't inherit it.
    lib_set_print_hook(&result, counting_hook);
    LIBENV *other = nullptr;
    bool other_hook_unset = false;
    int other_count = -1;
    std::thread th([&] {
        other = lib_env_ptr();
        other_hook_unset = other->print_hook == nullptr;
        lib_umalloc(64);
        lib_umalloc(64);
        lib_ufopen("/dev/null", "r");
        other_count = other->mem_count;
        // the blocks and the file are left for the thread exit to release
    });
    // The join must come before the captured variables are read, as it orders the thread's writes
    // before the checks.
    th.join();
    lib_set_print_hook(nullptr, nullptr);
    // Compares the addresses alone; the other environment ended with its thread and must not be
    // followed.
    EXPECT_NE(other, mine);
    EXPECT_TRUE(other_hook_unset);
    EXPECT_EQ(other_count, 2);
    EXPECT_EQ(mine->mem_count, count_before);
}

TEST(Env, ThreadExitReleasesEverything) {
    // The sanitizer run shows that no block leaks; here the thread's file
    // descriptor must be closed once the thread has ended.
    int fd = -1;
    std::thread th([&] {
        FILE *fp = lib_ufopen("/dev/null", "r");
        fd = fileno(fp);
        lib_umalloc(1000);
    });
    th.join();
    // Without this check an fd still at -1 would make the next line pass for the wrong reason,
    // since fcntl fails on it as well.
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(Env, ThreadsPrintWholeLines) {
    // Without a hook each message and its newline reach standard output as
    // one piece, whatever other threads print at the same time.
    constexpr int threads = 4, lines = 3000;
    testing::internal::CaptureStdout();
    std::vector<std::thread> pool;
    // The lambda copies t because the loop changes it while threads are starting.
    for (int t = 0; t < threads; t++)
        pool.emplace_back([t] {
            for (int k = 0; k < lines; k++) lib_print("thread %d line %d", t, k);
        });
    for (std::thread &th : pool) th.join();
    std::string out = testing::internal::GetCapturedStdout();
    // Lines of different threads may mix in any order, but those of one thread must count up from
    // 0.
    std::vector<int> next(threads, 0);
    size_t at = 0, count = 0;
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1, count++) {
        int t = -1, k = -1;
        std::string line = out.substr(at, end - at);
        ASSERT_EQ(sscanf(line.c_str(), "thread %d line %d", &t, &k), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        // sscanf ignores text after the second number, so the line is rebuilt and compared whole
        // to catch a fragment stuck to its end.
        ASSERT_EQ(line, "thread " + std::to_string(t) + " line " + std::to_string(k));
        ASSERT_EQ(k, next[t]++) << line;
    }
    // Holds when the output ends in a newline, so no partial line is left over.
    EXPECT_EQ(at, out.size());
    // 4 * 3000 = 12000 lines, so none was lost.
    EXPECT_EQ(count, size_t(threads) * lines);
}
