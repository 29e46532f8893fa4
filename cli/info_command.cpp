/*
 * Implements info: it reads one PDF, decrypted in memory when a password is given, and prints as
 * indented JSON its page count and, for each page, the crop box size and the stored rotation. It
 * writes no file, so no output path is taken or checked.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "vellora/engine/core/document.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli info FILE

Prints the page count and, for every page, the width and height of its crop
box in points (unrotated) and its rotation in degrees as stored:
  {"pageCount": N, "pages": [{"width": W, "height": H, "rotation": R}, ...]}
)";

}  // namespace

int runInfo(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");

    // The bytes go straight to Document::load, so a damaged or protected file fails here.
    const auto document = engine::Document::load(readDocumentBytes(arguments.positional().front(), documentPassword(arguments)));
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    const int count = document->pageCount();
    // Pages are numbered from 1 to count; a document with no pages prints an empty "pages" array.
    for (int page = 1; page <= count; ++page) {
        const auto dims = document->pageDimensions(page);
        pages.push_back({{"width", dims.width}, {"height", dims.height}, {"rotation", dims.rotation}});
    }
    const nlohmann::ordered_json info{{"pageCount", count}, {"pages", pages}};
    std::cout << info.dump(2) << "\n";
    return 0;
}

}  // namespace vellora::cli
