/*
 * Backs a v3_bstream with a byte vector so plug-in state can be written and read back in tests. A
 * test builds it empty or from bytes and passes handle() to the plug-in, and each static callback
 * recovers the object from the COM self pointer with ownerOf. Reads consume from position_, writes
 * append to data_, and pieceLimit_ caps every transfer, so a caller must loop over short reads and
 * writes.
 */
#include "tests/vst3/MemoryStream.hpp"

#include <algorithm>
#include <cstring>

namespace mirrafex::vst3test {

const MemoryStream::Table MemoryStream::kTable = {
    SingleInterface<v3_bstream_iid>::kUnknown,
    {MemoryStream::read, MemoryStream::write, MemoryStream::seek, MemoryStream::tell},
};

int32_t MemoryStream::pieceSize(int32_t requested) const
{
    // With a limit of 3, a request of 10 gives 3 and a request of 2 gives 2; a limit of 0 or below
    // passes the request through unchanged.
    return pieceLimit_ > 0 ? std::min(requested, pieceLimit_) : requested;
}

v3_result V3_API MemoryStream::read(void* self, void* buffer, int32_t numBytes, int32_t* bytesRead)
{
    MemoryStream* stream = ownerOf<MemoryStream, Table>(self);
    // position_ never passes data_.size(), because seek clamps and reads advance by at most what
    // is left, so this subtraction cannot wrap.
    const size_t left = stream->data_.size() - stream->position_;
    const size_t count = std::min(left, static_cast<size_t>(stream->pieceSize(std::max(numBytes, 0))));
    if (count > 0)
        std::memcpy(buffer, stream->data_.data() + stream->position_, count);
    stream->position_ += count;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<int32_t>(count);
    return V3_OK;
}

v3_result V3_API MemoryStream::write(void* self, void* buffer, int32_t numBytes, int32_t* bytesWritten)
{
    MemoryStream* stream = ownerOf<MemoryStream, Table>(self);
    const int32_t count = stream->pieceSize(std::max(numBytes, 0));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Appends at the end whatever position_ is, and leaves position_ where it was, so reading the
    // data back needs a seek to 0 or a new stream built from bytes().
    stream->data_.insert(stream->data_.end(), bytes, bytes + count);
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    return V3_OK;
}

v3_result V3_API MemoryStream::seek(void* self, int64_t pos, int32_t mode, int64_t* result)
{
    MemoryStream* stream = ownerOf<MemoryStream, Table>(self);
    const int64_t base = mode == V3_SEEK_CUR ? static_cast<int64_t>(stream->position_)
        : mode == V3_SEEK_END                ? static_cast<int64_t>(stream->data_.size())
                                             : 0;
    // A target out of range is clamped, not rejected: with 10 bytes, SEEK_END +5 lands at 10, and
    // SEEK_CUR -20 from position 4 lands at 0.
    const int64_t target = std::clamp<int64_t>(base + pos, 0, static_cast<int64_t>(stream->data_.size()));
    stream->position_ = static_cast<size_t>(target);
    if (result != nullptr)
        *result = target;
    return V3_OK;
}

v3_result V3_API MemoryStream::tell(void* self, int64_t* pos)
{
    *pos = static_cast<int64_t>(ownerOf<MemoryStream, Table>(self)->position_);
    return V3_OK;
}

} // namespace mirrafex::vst3test
