// A host's state stream in memory. Reads and writes can be limited to small pieces, as some hosts
// do, so that tokens and the chunk itself cross piece boundaries.
#pragma once

#include "tests/vst3/ComObject.hpp"
#include "travesty/bstream.h"

#include <cstdint>
#include <vector>

namespace mirrafex::vst3test {

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes)
        : data_(std::move(bytes))
    {
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // At most this many bytes per read or write call (0: no limit).
    void limitPieces(int32_t bytes) { pieceLimit_ = bytes; }
    v3_bstream** handle() { return reinterpret_cast<v3_bstream**>(&handle_); }
    const std::vector<uint8_t>& bytes() const { return data_; }

private:
    struct Table {
        v3_funknown unknown;
        v3_bstream stream;
    };
    static v3_result V3_API read(void* self, void* buffer, int32_t numBytes, int32_t* bytesRead);
    static v3_result V3_API write(void* self, void* buffer, int32_t numBytes, int32_t* bytesWritten);
    static v3_result V3_API seek(void* self, int64_t pos, int32_t mode, int64_t* result);
    static v3_result V3_API tell(void* self, int64_t* pos);
    int32_t pieceSize(int32_t requested) const;

    static const Table kTable;
    ComHandle<MemoryStream, Table> handle_ {&kTable, this};
    std::vector<uint8_t> data_;
    size_t position_ = 0;
    int32_t pieceLimit_ = 0;
};

} // namespace mirrafex::vst3test
