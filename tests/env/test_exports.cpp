// The shared library exports only ovx_ names.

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
