// Problem files as the readers get them: a gzip-compressed file (known by its
// magic bytes, whatever its name) is decompressed into an anonymous memory
// file that the reader opens by a /proc path.  A pipe or other stream cannot
// be looked at without being consumed, so it is always read through zlib,
// which passes data that is not compressed through unchanged.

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

void write_all(int fd, const char *data, size_t size, const std::string &path) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw UsageError(path + ": cannot decompress: " + std::strerror(errno));
        data += put;
        size -= static_cast<size_t>(put);
    }
}

} // namespace

InputFile::InputFile(const std::string &path) : path_(path) {
    FdHolder file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    // the reader reports a file it cannot open
    if (file.fd < 0 || regular_plain_file(file.fd)) return;
    GzHolder gz{gzdopen(file.fd, "rb")};
    if (gz.gz == nullptr) throw UsageError(path + ": " + std::strerror(ENOMEM));
    file.fd = -1; // gzclose closes it
    FdHolder mem{memfd_create("ovix-input", MFD_CLOEXEC)};
    if (mem.fd < 0) throw UsageError(path + ": cannot decompress: " + std::strerror(errno));
    static constexpr unsigned chunk = 1 << 16;
    std::unique_ptr<char[]> buf(new char[chunk]);
    int got;
    while ((got = gzread(gz.gz, buf.get(), chunk)) > 0)
        write_all(mem.fd, buf.get(), static_cast<size_t>(got), path);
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
    fd_ = mem.fd;
    mem.fd = -1;
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() {
    if (fd_ >= 0) close(fd_);
}

} // namespace ovixcli
