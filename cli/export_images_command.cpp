/*
 * Implements export-images. It parses and range-checks the format, resolution, quality, page
 * ranges and output path, all before the input is read. It then reads and checks one PDF, resolves
 * the pages to draw and streams every page picture into an atomically written ZIP archive, passing
 * a terminal progress reporter. Finally it prints a JSON summary. The document bytes stay in
 * memory for the whole export, and they are loaded a second time to count the pages.
 */
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/export_images/export_images.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli export-images FILE [--pages RANGES] [--format png|jpeg] [--dpi 150] [--quality 90] -o OUT.zip

Draws the pages of FILE as displayed, on white, at the resolution asked (a
Letter page at 150 dpi is 1275 x 1650 pixels), one picture per page, on every
core, into a ZIP archive of BASE_page_001.png, BASE_page_002.png, ... (BASE
the name of FILE without .pdf). FILE is never changed.
Prints {"output": OUT, "pages": [...], "format": F, "dpi": D}.

  --pages RANGES      the pages to export (default: every page), e.g. "1-3, 7,
                      10-z" (z the last page, r1 the last, r2 the one before)
  --format F          png (lossless, the default) or jpeg
  --dpi D             72 to 600 (default 150)
  --quality Q         JPEG quality, 1 to 100 (default 90)
  -o, --output OUT    the ZIP archive to write (written completely or not at all)
)";

engine::ExportFormat formatArgument(const Arguments& arguments) {
    const auto format = arguments.value("--format").value_or("png");
    if (format == "png") return engine::ExportFormat::Png;
    // "jpg" is accepted as another spelling; the summary reports it as "jpeg".
    if (format == "jpeg" || format == "jpg") return engine::ExportFormat::Jpeg;
    throw UsageError("--format must be png or jpeg, not '" + format + "'");
}

// Only a given value is range-checked; `fallback` is returned as it is. Example: --dpi 700 with
// low 72 and high 600 fails "--dpi must be from 72 to 600", while no --dpi at all returns the
// fallback.
int wholeNumberIn(const Arguments& arguments, const std::string& name, int fallback, int low, int high) {
    const auto value = arguments.integer(name);
    if (value && (*value < low || *value > high)) {
        throw UsageError(name + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value.value_or(fallback);
}

}  // namespace

int runExportImages(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--pages", "--format", "--dpi", "--quality", "-o", "--output"}),
                              {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    engine::ExportImagesOptions options;
    options.format = formatArgument(arguments);
    // The fallbacks are the defaults already set in ExportImagesOptions, which the usage text
    // states as 150 dpi and quality 90.
    options.dpi = wholeNumberIn(arguments, "--dpi", options.dpi, 72, 600);
    options.quality = wholeNumberIn(arguments, "--quality", options.quality, 1, 100);
    const auto ranges = arguments.pageRanges("--pages");
    const auto output = outputDocumentPath(arguments, {input});

    const auto bytes = readInputDocument(input, documentPassword(arguments));
    // The stem becomes BASE in the picture names, e.g. "report" for "scans/report.pdf".
    options.baseName = std::filesystem::path(input).stem().string();
    const int pageCount = engine::Document::load(bytes)->pageCount();
    // Without --pages, "1-z" takes every page. distinctPages resolves the ranges against the real
    // page count, so on a 12-page file "10-z" means pages 10, 11 and 12.
    options.pages = (ranges ? *ranges : engine::PageRanges::parse("1-z")).distinctPages(pageCount);
    options.progress = terminalProgress("Exporting pages");
    // The archive goes into the write as pictures are made; per the usage text, the output is
    // written completely or not at all.
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::exportPagesAsImages(bytes, options, sinkTo(write));
    });
    // The printed pages are the resolved page numbers, not the ranges as typed.
    std::cout << nlohmann::ordered_json{{"output", output.string()},
                                        {"pages", options.pages},
                                        {"format", options.format == engine::ExportFormat::Jpeg ? "jpeg" : "png"},
                                        {"dpi", options.dpi}}
                     .dump()
              << "\n";
    return 0;
}

}  // namespace vellora::cli
