/*
 * Implements page-numbers-detect: it reads the input (with its password, if one is given), has the
 * page-number detection service read each page's number, and prints that service's JSON report on
 * one line, writing nothing. The engine's per-page progress callback is mapped onto the terminal
 * progress display as a percentage.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/reorder/page_number_detection.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli page-numbers-detect FILE

Reads the page number printed at the bottom of every page of FILE (the bottom
tenth of the page as displayed, digits only, with Tesseract) and the order
those numbers suggest, as the reorder tool's "Auto-detect & Sort" does. Prints
  {"pages": [{"page": 1, "number": 3, "confidence": 91, "text": "3"}, ...],
   "suggestion": [2, 3, 1] or null, "status": "..."}
"page" is 1-based; "number" is null where none was read; "suggestion" lists
the pages in their suggested order (pass it to 'vellora-cli reorder --order');
"status" is the tool's verdict. Nothing is written.
)";

}  // namespace

int runPageNumbersDetect(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto bytes = readInputDocument(arguments.positional().front(), documentPassword(arguments));

    engine::PageNumberScanOptions options;
    const auto progress = terminalProgress("Reading page numbers");
    // current counts from 1, so the value shown is the share of pages finished before the current
    // one: page 1 of 4 gives 0 and page 4 of 4 gives 75.
    options.onProgress = [&progress](int current, int total) {
        // The check skips reporting when terminalProgress returned an empty function.
        if (progress) progress(100 * (current - 1) / total);
    };
    const auto results = engine::PageNumberDetectionService().detectPageNumbers(bytes, options);
    std::cout << engine::PageNumberDetectionService::scanReport(results).dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
