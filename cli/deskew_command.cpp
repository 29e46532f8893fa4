/*
 * Implements deskew in two modes. --detect measures each page's tilt and prints it; otherwise a
 * copy is written with each page's content turned by its angle. Angles come either from --angles,
 * parsed into a map from 0-based page index to degrees and then expanded to one per page, or from
 * detection run on the input bytes. Both modes print the angles rounded to two decimals.
 */
#include <cmath>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli deskew FILE --detect
       vellora-cli deskew FILE [--angles P:A,...] -o OUT.pdf

Straightens pages scanned at a tilt. Angles are in degrees; a positive angle
turns the page's content clockwise as seen.

With --detect, measures the tilt of every page's text lines and prints the
correction of each page, in page order, to two decimals:
  {"angles": [A1, A2, ...]}

With -o, writes a copy of FILE in which every page whose correction is 0.1
degrees or more has its content turned about the page's centre; other pages are
copied as they are. Without --angles every page is measured first. Prints
  {"output": OUT, "angles": [A1, A2, ...]}
with the angle each page was given.

  --detect            only measure, write nothing
  --angles P:A,...    the correction A of page P (1-based) for the pages listed;
                      every other page keeps its content as it is
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

double twoDecimals(double angle) {
    // For example, 1.234 × 100 = 123.4, rounded to 123, then / 100 = 1.23. And -0.004 rounds to
    // -0, which the next line turns into 0.
    const double rounded = std::round(angle * 100) / 100;
    return rounded == 0 ? 0.0 : rounded;  // no "-0.0"
}

nlohmann::json anglesJson(const std::vector<double>& angles) {
    nlohmann::json list = nlohmann::json::array();
    for (double angle : angles) list.push_back(twoDecimals(angle));
    return list;
}

// "1:2.5,3:-1.2": page numbers (1-based) to angles.
engine::SkewAngles listedAngles(const std::string& list) {
    engine::SkewAngles angles;
    std::stringstream items(list);
    // The list is split on commas. An empty list gives no pages; an empty item fails, because it
    // has no colon.
    for (std::string item; std::getline(items, item, ',');) {
        const auto colon = item.find(':');
        std::size_t pageUsed = 0;
        std::size_t angleUsed = 0;
        int page = 0;
        double angle = 0;
        try {
            if (colon == std::string::npos) throw std::invalid_argument("no colon");
            page = std::stoi(item.substr(0, colon), &pageUsed);
            angle = std::stod(item.substr(colon + 1), &angleUsed);
        } catch (const std::exception&) {
            // Any parse failure (no colon, no digits, a number out of range) zeroes pageUsed, so
            // the check below reports it with the one usage message.
            pageUsed = 0;
        }
        // Both parts must be consumed exactly. In "3x:1", stoi stops after "3", so pageUsed is 1
        // while colon is 2 and the pair is rejected. In "1:2.5deg", angleUsed is 3, not 6.
        // Infinite and NaN angles are refused too.
        if (pageUsed == 0 || pageUsed != colon || angleUsed != item.size() - colon - 1 || page < 1 ||
            !std::isfinite(angle)) {
            throw UsageError("--angles must list PAGE:ANGLE pairs, e.g. 1:2.5,3:-1.2");
        }
        // Keys are stored 0-based. A page listed twice keeps the angle of its last pair.
        angles[page - 1] = angle;
    }
    return angles;
}

// Pages not listed get 0. A listed page past the end is an error: "7:1" on 5 pages gives index 6,
// which is not below 5, so it reports "Page 7 is not in the document (it has 5 pages)".
std::vector<double> anglesByPage(const engine::SkewAngles& angles, int pageCount) {
    std::vector<double> list(pageCount, 0.0);
    for (const auto& [index, angle] : angles) {
        if (index >= pageCount) {
            throw engine::EngineError("Page " + std::to_string(index + 1) + " is not in the document (it has " +
                                      std::to_string(pageCount) + " pages)");
        }
        list[index] = angle;
    }
    return list;
}

}  // namespace

int runDeskew(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--angles", "-o", "--output"}), {"--help", "-h", "--detect"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    // -o counts as writing in either spelling. --detect refuses both, since it writes nothing.
    const bool writes = arguments.value("-o") || arguments.value("--output");
    if (arguments.flag("--detect")) {
        if (writes || arguments.value("--angles")) throw UsageError("--detect takes neither -o nor --angles");
        const auto angles = engine::detectDocumentSkew(readInputDocument(input, documentPassword(arguments)), {}, {}, terminalProgress("Detecting"));
        std::cout << nlohmann::json{{"angles", anglesJson(angles)}}.dump() << "\n";
        return 0;
    }
    const auto listed = arguments.value("--angles");
    const engine::SkewAngles given = listed ? listedAngles(*listed) : engine::SkewAngles{};
    // The output path is resolved before the input is read.
    const auto output = outputDocumentPath(arguments, {input});

    const auto bytes = readInputDocument(input, documentPassword(arguments));
    const auto document = engine::loadPDF(bytes);
    // With --angles the page count comes from the loaded document. Otherwise detection runs on the
    // same bytes that were loaded.
    std::vector<double> angles = listed ? anglesByPage(given, engine::getPageCount(*document))
                                        : engine::detectDocumentSkew(bytes, {}, {}, terminalProgress("Detecting"));
    engine::SkewAngles byIndex;
    // The per-page list becomes a map again, with every page present, including those at 0.
    for (std::size_t index = 0; index < angles.size(); ++index) byIndex[static_cast<int>(index)] = angles[index];

    engine::StraightenOptions options;
    options.progress = terminalProgress("Straightening");
    const auto straightened = engine::straightenPDF(*document, byIndex, options);
    bridge::writeFileAtomically(output, straightened);
    // The printed angles are the ones each page was given: zeros for pages missing from --angles,
    // or the detected values.
    std::cout << nlohmann::json{{"output", output.string()}, {"angles", anglesJson(angles)}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
