#pragma once

#include <nlohmann/json.hpp>

#include "vellora/engine/ocr/make_searchable.hpp"

namespace vellora::engine {

// The settings of an "ocr" processing configuration's "ocrConfig" record: "language" ("eng",
// "eng+deu"), "rotatePages" (default true) and "force" (default false); every field may be left
// out, and so may the record. Faults fail "Invalid OCR settings: <reason>".
OcrOptions ocrOptionsFromConfig(const nlohmann::json& config);

}  // namespace vellora::engine
