// Problem files as the readers get them: a gzip-compressed file (known by its
// magic bytes, whatever its name) is decompressed into an anonymous memory
// file that the reader opens by a /proc path.

#include "ovixcli.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ovixcli {

static bool is_gzip(const std::string &path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false; // the reader reports what is wrong with the file
    unsigned char magic[2];
    ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    return got == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

static void write_all(int fd, const char *data, size_t size, const std::string &path) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw UsageError(path + ": cannot decompress: " + std::strerror(errno));
        data += put;
        size -= static_cast<size_t>(put);
    }
}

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
} // namespace

InputFile::InputFile(const std::string &path) : path_(path) {
    if (!is_gzip(path)) return;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (gz == nullptr) throw UsageError(path + ": " + std::strerror(errno ? errno : ENOMEM));
    GzHolder gz_holder{gz};
    FdHolder mem{memfd_create("ovix-input", MFD_CLOEXEC)};
    if (mem.fd < 0) throw UsageError(path + ": cannot decompress: " + std::strerror(errno));
    static constexpr unsigned chunk = 1 << 16;
    std::unique_ptr<char[]> buf(new char[chunk]);
    int got;
    while ((got = gzread(gz, buf.get(), chunk)) > 0)
        write_all(mem.fd, buf.get(), static_cast<size_t>(got), path);
    // A stream cut short ends with 0 and leaves Z_BUF_ERROR, other faults give -1.
    int err;
    std::string why = gzerror(gz, &err);
    if (err == Z_ERRNO) throw UsageError(path + ": " + std::strerror(errno));
    if (got < 0 || err != Z_OK) {
        // zlib puts the file name before its own message
        if (why.compare(0, path.size() + 2, path + ": ") == 0) why.erase(0, path.size() + 2);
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
