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

// One page; the trailer's /ID is not two strings (QPDF reads it, then fails writing it out).
std::vector<std::uint8_t> damagedDocumentId();

// Two real pages under a page tree root claiming ten million.
std::vector<std::uint8_t> twoPagesClaimingTenMillion();

// One page drawing form 10; forms 10, 11, ... each draw the next sixteen times, `depth` forms in
// all, the last filling a square: the page draws 1 + 16 + ... + 16^(depth - 1) forms.
std::vector<std::uint8_t> fannedOutForms(int depth);

// How far the inflating streams of the cases above expand: 1.25 GiB, more than the hostile
// input test lets a process have, so that reading one whole fails there. (Poppler and QPDF's
// writer take time in proportion, about 15 s per GiB here, so larger ones only slow the test.)
inline constexpr std::uint64_t kBombInflatedSize = 1280ull << 20;

}  // namespace vellora::engine::testing
