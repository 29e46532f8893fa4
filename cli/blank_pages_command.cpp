/*
 * Runs the blank-pages command. It reads FILE with the password options, turns the percent from
 * --sensitivity (default 1) into a fraction for engine::detectEmptyPages, and prints the engine's
 * result as {"blankPages": [...]}. Progress goes to the terminal while pages are measured.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli blank-pages FILE [--sensitivity S]

Finds the (nearly) blank pages of FILE: each page, as displayed, is rendered 50
pixels wide on white, and a page whose share of ink pixels (mean of red, green
and blue below 250) is under S percent counts as blank.
Prints {"blankPages": [...]}, the 1-based page numbers in ascending order.

  --sensitivity S     percent of the page, above 0 and at most 100 (default 1,
                      as in the Delete Pages tool, whose slider runs 0.1 to 5)
)";

}  // namespace

int runBlankPages(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--sensitivity"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const double sensitivity = arguments.number("--sensitivity").value_or(1);
    if (sensitivity > 100) throw UsageError("--sensitivity is a percentage: at most 100");

    engine::EmptyPageOptions options;
    // The engine takes a fraction of the page, not a percent: the default 1 becomes 0.01, and 2.5
    // becomes 0.025.
    options.contentThreshold = sensitivity / 100;
    options.progress = terminalProgress("Measuring pages");
    const auto blank = engine::detectEmptyPages(readInputDocument(arguments.positional().front(), documentPassword(arguments)), options);
    // The engine's list is serialised as it is returned, with no re-sorting or renumbering here.
    std::cout << nlohmann::json{{"blankPages", blank}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
