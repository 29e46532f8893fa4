/*
 * Decodes a stream through a QPDF pipeline whose last stage counts bytes and throws once the limit
 * would be passed; decodeWithin tells that case apart from an undecodable stream by the flag the
 * stage keeps.
 */
#include "core/bounded_stream_data.hpp"

#include <stdexcept>

#include <qpdf/Pipeline.hh>

namespace vellora::engine {

namespace {

// Collects decoded data up to a limit; past it the decoding is stopped.
class BoundedBuffer : public Pipeline {
public:
    BoundedBuffer(std::string& data, std::size_t limit) : Pipeline("bounded buffer", nullptr), data_(data), limit_(limit) {}

    void write(unsigned char const* data, size_t length) override {
        // Comparing with the room left cannot overflow as data_.size() + length could; e.g. limit_
        // 100, size 90, length 20 throws.
        if (length > limit_ - data_.size()) {
            overflowed = true;
            throw std::length_error("decoded data over the limit");
        }
        data_.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}

    bool overflowed = false;

private:
    std::string& data_;
    std::size_t limit_;
};

}  // namespace

BoundedDecode decodeWithin(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t limit,
                           std::string& data) {
    // `limit` counts only bytes added, so the cap is the current size plus it.
    BoundedBuffer buffer(data, data.size() + limit);
    bool decoded = false;
    try {
        decoded = stream.pipeStreamData(&buffer, 0, level, true);
    } catch (const std::length_error&) {
    }
    // Checked first, since the throw also leaves `decoded` false.
    if (buffer.overflowed) return BoundedDecode::overLimit;
    return decoded ? BoundedDecode::complete : BoundedDecode::undecodable;
}

}  // namespace vellora::engine
