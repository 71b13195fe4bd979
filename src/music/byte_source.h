#pragma once
// Random access to the bytes of a music file without reading it whole: tag
// readers look at a few kilobytes at the start and the end of files that
// may be hundreds of megabytes long.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvella {

class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual std::int64_t Size() const = 0;
    // Up to `count` bytes from `offset`; fewer at the end, none outside.
    virtual std::string Read(std::int64_t offset, std::size_t count) = 0;
};

class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(std::string_view bytes)
        : bytes_(bytes)
    {
    }
    std::int64_t Size() const override { return std::int64_t(bytes_.size()); }
    std::string Read(std::int64_t offset, std::size_t count) override;

private:
    std::string_view bytes_;
};

// A regular file, read where the readers ask. Anything else (a pipe, a
// device, a socket, a folder) is refused without being opened, since
// opening a pipe waits for a writer and a device may never end.
class TFileSource : public TByteSource {
public:
    // Raises std::runtime_error when the path is not a regular file or
    // cannot be opened.
    explicit TFileSource(const std::filesystem::path& path);
    ~TFileSource() override;
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;
    std::int64_t Size() const override { return size_; }
    std::string Read(std::int64_t offset, std::size_t count) override;

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// The whole file, refusing files larger than `limit` bytes (playlists).
std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t limit);

} // namespace orvella
