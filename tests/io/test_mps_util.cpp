// Helpers of the MPS tests.

#include "test_mps_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace mpstest {

std::string card(const std::string &f1, const std::string &f2, const std::string &f3,
                 const std::string &f4, const std::string &f5, const std::string &f6) {
    std::string s(61, ' ');
    const std::string *fields[] = {&f1, &f2, &f3, &f4, &f5, &f6};
    const int start[] = {2, 5, 15, 25, 40, 50};
    for (int k = 0; k < 6; k++) s.replace(start[k] - 1, fields[k]->size(), *fields[k]);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string lines_text(const std::vector<std::string> &lines) {
    std::string s;
    for (const auto &line : lines) s += line + "\n";
    return s;
}

namespace {

// Removes the scratch directory after the last test.
class ScratchCleanup : public testing::Environment {
  public:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(scratch_dir()).parent_path(), ec);
    }
};

[[maybe_unused]] testing::Environment *const cleanup =
    testing::AddGlobalTestEnvironment(new ScratchCleanup);

} // namespace

std::string scratch_dir() {
    static const std::string dir = [] {
        std::string d = testing::TempDir() + "ovix-mps-" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

std::string write_file(const std::string &name, const std::string &text) {
    std::string path = scratch_dir() + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace mpstest
