#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Documents made to exhaust a reader: streams that inflate to gigabytes, images of absurd
// declared size, forms and page trees nested without end or in loops, page counts that lie.
// Each is small on disk (a few kilobytes, except the real million-page tree).
namespace vellora::engine::testing {

struct HostileCase {
    std::string name;
    std::vector<std::uint8_t> (*build)();  // a few seconds at most
};

// Every hostile document, by name.
const std::vector<HostileCase>& hostileCases();

// How far the inflating streams of the cases above expand: 1.25 GiB, more than the hostile
// input test lets a process have, so that reading one whole fails there. (Poppler and QPDF's
// writer take time in proportion, about 15 s per GiB here, so larger ones only slow the test.)
inline constexpr std::uint64_t kBombInflatedSize = 1280ull << 20;

}  // namespace vellora::engine::testing
