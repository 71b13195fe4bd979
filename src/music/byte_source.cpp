#include "music/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {

std::string TMemorySource::Read(std::int64_t offset, std::size_t count)
{
    if (offset < 0 || offset >= Size())
        return {};
    return std::string(bytes_.substr(std::size_t(offset), count));
}

TFileSource::TFileSource(const std::filesystem::path& path)
{
    // Ask what the path is before opening it: opening a pipe blocks until
    // someone writes to it, and a playlist or a folder can name one.
    std::error_code error;
    if (std::filesystem::status(path, error).type() != std::filesystem::file_type::regular)
        throw std::runtime_error("not a regular file: " + path.string());
    // The path may be swapped for a pipe after the question: O_NONBLOCK lets
    // that open return at once, and fstat below turns it away.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot open " + path.string());
    struct stat info { };
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw std::runtime_error("not a regular file: " + path.string());
    }
    size_ = std::int64_t(info.st_size);
}

TFileSource::~TFileSource()
{
    ::close(fd_);
}

std::string TFileSource::Read(std::int64_t offset, std::size_t count)
{
    if (offset < 0 || offset >= size_)
        return {};
    const auto available = std::size_t(size_ - offset);
    std::string bytes(std::min(count, available), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, off_t(offset) + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // a read error, or the file got shorter: what was read is all there is
        done += std::size_t(got);
    }
    bytes.resize(done);
    return bytes;
}

std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t limit)
{
    TFileSource source(path);
    if (source.Size() > limit)
        throw std::runtime_error("file too large: " + path.string());
    return source.Read(0, std::size_t(source.Size()));
}

} // namespace orvella
