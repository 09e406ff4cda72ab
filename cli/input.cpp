// Problem files as the readers get them: a gzip-compressed file (known by its
// magic bytes, whatever its name) is decompressed into an anonymous memory
// file that the reader opens by a /proc path.  A pipe or other stream cannot
// be looked at without being consumed, so it is always read through zlib,
// which passes data that is not compressed through unchanged.
//
// MPS files of other solvers' collections carry tabs and other control
// characters in their '*' comment cards, which the MPS readers refuse; for
// an MPS file those characters alone are turned into blanks, in a copy when
// the file itself is plain, so that lines and every other byte stay as they
// are.

#include "ovixcli.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovixcli {

namespace {

struct FdHolder {
    int fd;
    ~FdHolder() {
        if (fd >= 0) close(fd);
    }
};

struct GzHolder {
    gzFile gz;
    ~GzHolder() { gzclose(gz); }
};

bool regular_plain_file(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    unsigned char magic[2];
    return pread(fd, magic, sizeof magic, 0) != 2 || magic[0] != 0x1f || magic[1] != 0x8b;
}

void write_all(int fd, const char *data, size_t size, const std::string &path, const char *what) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw UsageError(path + ": cannot " + what + ": " + std::strerror(errno));
        data += put;
        size -= static_cast<size_t>(put);
    }
}

// A memory file that receives the contents of `path`.
int new_memory_file(const std::string &path, const char *what) {
    int fd = memfd_create("ovix-input", MFD_CLOEXEC);
    if (fd < 0) throw UsageError(path + ": cannot " + what + ": " + std::strerror(errno));
    return fd;
}

bool control_char(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\r') || c == 0x7F;
}

// Turns the control characters of comment cards (lines that begin with '*')
// into blanks; returns the number of cards changed.
int blank_comment_controls(char *data, size_t size) {
    int cards = 0;
    for (char *p = data, *end = data + size; p < end;) {
        char *eol = static_cast<char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (eol == nullptr) eol = end;
        if (*p == '*') {
            bool changed = false;
            for (char *q = p; q < eol; q++)
                if (control_char(static_cast<unsigned char>(*q))) *q = ' ', changed = true;
            cards += changed;
        }
        p = eol + 1;
    }
    return cards;
}

// A file mapped into memory: shared with a memory file of ours (changes go
// to it), private for the user's file (changes stay in memory).
struct Mapping {
    char *data = nullptr;
    size_t size = 0;
    Mapping(int fd, bool shared) {
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_size <= 0) return;
        void *m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE,
                       shared ? MAP_SHARED : MAP_PRIVATE, fd, 0);
        if (m == MAP_FAILED) return;
        data = static_cast<char *>(m);
        size = static_cast<size_t>(st.st_size);
    }
    ~Mapping() {
        if (data != nullptr) munmap(data, size);
    }
};

} // namespace

InputFile::InputFile(const std::string &path, bool mps) : path_(path) {
    FdHolder file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    // the reader reports a file it cannot open
    if (file.fd < 0) return;
    if (regular_plain_file(file.fd)) {
        if (!mps) return;
        // A file that cannot be mapped goes to the reader as it is.
        Mapping map(file.fd, false);
        if (map.data == nullptr || (blanked_ = blank_comment_controls(map.data, map.size)) == 0)
            return;
        FdHolder mem{new_memory_file(path, "copy it")};
        write_all(mem.fd, map.data, map.size, path, "copy it");
        adopt(mem.fd);
        mem.fd = -1;
        return;
    }
    GzHolder gz{gzdopen(file.fd, "rb")};
    if (gz.gz == nullptr) throw UsageError(path + ": " + std::strerror(ENOMEM));
    file.fd = -1; // gzclose closes it
    FdHolder mem{new_memory_file(path, "decompress")};
    static constexpr unsigned chunk = 1 << 16;
    std::unique_ptr<char[]> buf(new char[chunk]);
    int got;
    while ((got = gzread(gz.gz, buf.get(), chunk)) > 0)
        write_all(mem.fd, buf.get(), static_cast<size_t>(got), path, "decompress");
    // A stream cut short ends with 0 and leaves Z_BUF_ERROR, other faults give -1.
    int err;
    std::string why = gzerror(gz.gz, &err);
    if (err == Z_ERRNO) throw UsageError(path + ": " + std::strerror(errno));
    if (got < 0 || err != Z_OK) {
        // zlib puts its own name of the file before the message
        std::string::size_type colon = why.find(": ");
        if (colon != std::string::npos) why.erase(0, colon + 2);
        throw UsageError(path + ": corrupt gzip file (" + why + ")");
    }
    adopt(mem.fd);
    mem.fd = -1;
    if (mps) {
        Mapping map(fd_, true);
        if (map.data != nullptr) blanked_ = blank_comment_controls(map.data, map.size);
    }
}

void InputFile::adopt(int fd) {
    fd_ = fd;
    path_ = "/proc/self/fd/" + std::to_string(fd);
}

InputFile::~InputFile() {
    if (fd_ >= 0) close(fd_);
}

} // namespace ovixcli
