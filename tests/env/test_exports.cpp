// The shared library exports only ovx_ names and needs only the C and C++
// runtimes.

#include "testutil.h"

#include <stdio.h>

#include <string>
#include <vector>

TEST(Exports, OnlyPrefixedSymbolsAreDefined) {
    std::string cmd = std::string("nm -D --defined-only '") + OVIX_LIBRARY_FILE + "'";
    FILE *fp = popen(cmd.c_str(), "r");
    ASSERT_NE(fp, nullptr);
    char line[1024];
    std::vector<std::string> bad;
    int prefixed = 0;
    while (fgets(line, sizeof line, fp) != nullptr) {
        char addr[64], type[8], name[900];
        if (sscanf(line, "%63s %7s %899s", addr, type, name) != 3) continue;
        std::string sym(name);
        if (sym.rfind("ovx_", 0) == 0)
            prefixed++;
        else
            bad.push_back(sym);
    }
    ASSERT_EQ(pclose(fp), 0);
    EXPECT_GT(prefixed, 0);
    EXPECT_TRUE(bad.empty()) << "unexpected export: " << bad.front();
}

// Libraries the ovix command or the tests use (zlib, for one) must not become
// dependencies of the library itself.
TEST(Exports, NeedsOnlyTheRuntimes) {
    std::string cmd = std::string("readelf -d '") + OVIX_LIBRARY_FILE + "'";
    FILE *fp = popen(cmd.c_str(), "r");
    ASSERT_NE(fp, nullptr);
    // the C runtime, libm, the C++ runtime and the sanitizer runtimes
    const char *allowed[] = {"libc.so.",    "libm.so.",      "libstdc++.so.", "libgcc_s.so.",
                             "ld-linux",    "libpthread.so", "libdl.so.",     "librt.so.",
                             "libasan.so.", "libubsan.so."};
    char line[1024];
    std::vector<std::string> needed, bad;
    while (fgets(line, sizeof line, fp) != nullptr) {
        std::string text(line);
        if (text.find("(NEEDED)") == std::string::npos) continue;
        std::string::size_type open = text.find('['), close = text.find(']');
        ASSERT_TRUE(open != std::string::npos && close > open) << text;
        std::string name = text.substr(open + 1, close - open - 1);
        needed.push_back(name);
        bool ok = false;
        for (const char *a : allowed) ok = ok || name.rfind(a, 0) == 0;
        if (!ok) bad.push_back(name);
    }
    ASSERT_EQ(pclose(fp), 0);
    EXPECT_FALSE(needed.empty());
    EXPECT_TRUE(bad.empty()) << "unexpected dependency: " << bad.front();
}
