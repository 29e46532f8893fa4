#pragma once

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// Makes every reference to a stream that is byte for byte the same as an earlier one (same
// dictionary, same stored data: an image, font program or form used twice) refer to that earlier
// one, so the writer, which writes only what is referenced, stores it once. Returns how many
// streams were folded into another.
int shareIdenticalStreams(QPDF& qpdf);

}  // namespace vellora::engine
