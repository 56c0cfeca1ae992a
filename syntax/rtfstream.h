#pragma once
// Output streams for the RTF builder. A stream has one job: accept bytes in
// order. The builder never seeks and never reads back.
#include "platform/io.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

class TStream {
public:
    virtual ~TStream() = default;
    // Appends count bytes; a failure is raised as an exception.
    virtual void Write(const char* data, std::size_t count) = 0;
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

// Collects everything written in memory (the colouring pass uses this one).
class TMemoryStream final : public TStream {
public:
    using TStream::Write;
    void Write(const char* data, std::size_t count) override { bytes_.append(data, count); }
    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }
    void Clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

// Writes straight to a file descriptor, unbuffered (the builder hands over
// large blocks). A failed write raises "Unable to write to %s".
class TFileStream final : public TStream {
public:
    // Creates or truncates path; failure raises "Cannot create file %s".
    explicit TFileStream(const std::string& path);
    // Writes to an open descriptor it does not own (standard output); name
    // is what error messages call it.
    TFileStream(int fd, std::string name);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    using TStream::Write;
    void Write(const char* data, std::size_t count) override;
    // Closes an owned file, raising "Unable to write to %s" if the close fails.
    void Close();

private:
    UniqueFd owned_;
    int fd_ = -1;
    std::string name_;
};

} // namespace vorn
