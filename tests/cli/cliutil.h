// Running the ovix program in the command-line tests: its exit status and
// output, scratch directories, the example problems.

#ifndef OVIX_CLIUTIL_H
#define OVIX_CLIUTIL_H

#include "testutil.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace clitest {

struct Outcome {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
    std::vector<std::string> err_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

inline std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch directory for one test, removed at the end.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/ovix-cli-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    std::string write(const std::string &name, const std::string &text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

constexpr const char *program = OVIX_PROGRAM;

// Runs ovix with the arguments; standard output and error go to files.
// Standard input is empty, or a pipe that carries `piped` (at most the 64 KiB
// a pipe holds).
inline Outcome ovix(const std::vector<std::string> &args, const std::string &piped = "") {
    TempDir tmp;
    std::string out = tmp.file("out"), err = tmp.file("err");
    int feed[2] = {-1, -1};
    if (!piped.empty()) {
        EXPECT_EQ(pipe(feed), 0);
        EXPECT_EQ(write(feed[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
        close(feed[1]);
    }
    pid_t pid = fork();
    if (pid == 0) {
        int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fi = piped.empty() ? open("/dev/null", O_RDONLY) : feed[0];
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        std::vector<char *> argv{const_cast<char *>(program)};
        for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    if (feed[0] >= 0) close(feed[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    Outcome r;
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

inline std::string example(const std::string &name) {
    return std::string(OVIX_EXAMPLES) + "/" + name;
}

// One fixed-column MPS data card.
inline std::string card(const char *f1, const char *f2, const char *f3 = "", const char *f4 = "",
                        const char *f5 = "", const char *f6 = "") {
    char buf[128];
    std::snprintf(buf, sizeof buf, " %-2s %-8s  %-8s  %12s   %-8s  %12s", f1, f2, f3, f4, f5, f6);
    std::string line = buf;
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

// A problem that the MPS writer faults on: a bound too small to be written in
// a 12-character field.
inline std::string tiny_bound_mps() {
    return "NAME          T\nROWS\n N  OBJ\n L  R1\nCOLUMNS\n" +
           card("", "X", "OBJ", "1", "R1", "1") + "RHS\n" + card("", "RHS", "R1", "1") +
           "BOUNDS\n" + card("MI", "BND", "X") + card("UP", "BND", "X", "-1e-200") + "ENDATA\n";
}

} // namespace clitest

#endif
