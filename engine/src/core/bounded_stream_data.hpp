#pragma once

#include <cstddef>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellora::engine {

enum class BoundedDecode { complete, overLimit, undecodable };

// Appends `stream` decoded at `level` to `data`, stopping before more than `limit` bytes are added:
// a stream of a few kilobytes can inflate to gigabytes. What was decoded up to a failure or the
// limit stays in `data`.
BoundedDecode decodeWithin(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t limit,
                           std::string& data);

}  // namespace vellora::engine
