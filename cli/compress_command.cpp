/*
 * Implements compress. It checks the options, resolves the output path, reads the input with its
 * password, runs engine::compressPDF and writes the result atomically. It then prints a JSON
 * report of the sizes before and after and the image counts. --lossless excludes --dpi and
 * --quality; otherwise only the values actually given override the engine's defaults.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_output.hpp"
#include "document_password.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/compress/compress.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli compress FILE [--lossless | --dpi 150 --quality 80] -o OUT.pdf

Writes a smaller copy of FILE. --lossless stores the same objects more tightly
(object streams, the best Flate level, identical images, fonts and forms kept
once, unused objects dropped): nothing visible changes. Otherwise images drawn
above --dpi are also downsampled to it and photos re-encoded as JPEG at
--quality; text, drawing, links, bookmarks and forms are untouched.
A document that would not shrink is written as it is (after equals before).
Prints {"before": bytes, "after": bytes, "images": {...}}.

  --lossless          only lossless changes
  --dpi N             target resolution of images (default 150)
  --quality Q         JPEG quality of re-encoded photos, 1-100 (default 80)
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

engine::CompressOptions compressOptions(const Arguments& arguments) {
    const bool lossless = arguments.flag("--lossless");
    const auto dpi = arguments.integer("--dpi");
    const auto quality = arguments.integer("--quality");
    // Giving either number together with --lossless is a usage error, even if the value matches a
    // default.
    if (lossless && (dpi || quality)) throw UsageError("--lossless takes no --dpi or --quality");
    // The designated initialiser leaves every other field at the engine's defaults. Those defaults
    // are kept unless a number is given.
    engine::CompressOptions options{.lossless = lossless};
    if (dpi) options.dpi = *dpi;
    if (quality) options.quality = *quality;
    return options;
}

}  // namespace

int runCompress(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--dpi", "--quality", "-o", "--output"}),
                              {"--help", "-h", "--lossless"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    const auto options = compressOptions(arguments);
    // The output path is resolved with the input listed before anything is read, so an argument
    // problem fails without reading the document.
    const auto output = outputDocumentPath(arguments, {input});

    const auto bytes = readInputDocument(input, documentPassword(arguments));
    const auto result = engine::compressPDF(bytes, options);
    // The result is written even when the document would not shrink; usage describes that case as
    // "after equals before".
    bridge::writeFileAtomically(output, result.bytes);
    nlohmann::ordered_json report{
        {"before", result.before},
        {"after", result.after},
        {"images",
         {{"downsampled", result.images.downsampled}, {"kept", result.images.kept}}}};
    // The "message" key is only added when the engine reports the document as already smallest.
    // Otherwise the report has just before, after and images, in that order.
    if (result.alreadySmallest) report["message"] = engine::kAlreadySmallest;
    std::cout << report.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
