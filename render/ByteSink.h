#pragma once

// Where written pictures go: a file, memory, or (at the Qt boundary) a QIODevice. Writers hand
// their bytes over in pieces and stop at the first piece that can't be taken.

#include "korvena/platform/MallocAllocator.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace korvena {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all `size` bytes, or fails.
    virtual bool Write(const void *data, size_t size) = 0;
};

// Bytes kept in memory; memory that can't be had is std::bad_alloc.
class StringSink : public ByteSink {
public:
    bool Write(const void *data, size_t size) override {
        bytes.append(static_cast<const char *>(data), size);
        return true;
    }
    ByteString bytes;
};

// Bytes written to an open stdio stream, which stays the caller's to flush and close.
class StreamSink : public ByteSink {
public:
    explicit StreamSink(std::FILE *stream) : stream_(stream) {}
    bool Write(const void *data, size_t size) override {
        return size == 0 || std::fwrite(data, 1, size, stream_) == size;
    }

private:
    std::FILE *stream_;
};

} // namespace korvena
