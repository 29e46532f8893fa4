#pragma once

#include <cstdint>
#include <vector>

#include <qpdf/QPDF.hh>

#include "vellora/engine/core/source_pdf.hpp"
#include "vellora/engine/split/split_document.hpp"

// How a split writes its parts, shared with the planner that measures them.
namespace vellora::engine {

// The pages of `range` as a document of their own, with the structure that leads to them.
std::vector<std::uint8_t> writeRange(QPDF& source, const PageRange& range);

// The document as a split of one part writes it: unchanged.
std::vector<std::uint8_t> writeWhole(SourcePdf& source);

}  // namespace vellora::engine
