/*
 * Implements the page-numbers command. The options are turned into the same JSON record a
 * page-number processing configuration holds, and the engine's settings parser checks that record,
 * so the command line and configurations accept the same values. Only after that is the input read
 * (with its password, if one is given), numbered with a terminal progress display, and written
 * atomically to the output path. The printed count of numbered pages is worked out from the page
 * count and the first numbered page; it is not returned by the engine.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli page-numbers FILE [--format TEXT] [--style STYLE] [--start N]
                                   [--from-page P] [--count-skipped] [--position POS]
                                   [--color #rrggbb] [--font-size S] [--margin M]
                                   [--bold] [--italic] [--labels] -o OUT.pdf

Writes a copy of FILE with a page number on its pages, in Helvetica (by default
"{n}" at the bottom centre of every page, in black, counting from 1). FILE is
never changed. Prints {"output": OUT, "numberedPages": N}.

  --format TEXT       the text of a number: {n} the page's number, {total} the
                      last page's, e.g. "Page {n} of {total}" or "{n} / {total}"
  --style STYLE       arabic, roman-lower (i, ii), roman-upper (I, II),
                      letters-lower (a, b) or letters-upper (A, B)
  --start N           the number of the first numbered page (default 1)
  --from-page P       the first page to number; the pages before stay blank and
                      are not counted unless --count-skipped
  --count-skipped     the pages before --from-page count (page p carries
                      N + p - 1)
  --position POS      bottom-center (default), bottom-left, bottom-right,
                      top-center, top-left or top-right
  --color #rrggbb     the colour of the numbers (default #000000)
  --font-size S       points, 6 to 72 (default 12)
  --margin M          points from the edge (default 20)
  --bold, --italic    the face of Helvetica
  --labels            also set the page labels, so viewers show the same numbers
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

// The options as the "page-number" configuration's record, so that both read the same way.
nlohmann::json settingsRecord(const Arguments& arguments) {
    // Starts from an empty object, so options that are not given leave their keys out and the
    // parser's defaults apply.
    nlohmann::json record = nlohmann::json::object();
    // The four text options are copied unchanged under their record field names; the settings
    // parser checks their values.
    for (const auto& [option, field] : {std::pair{"--format", "format"}, {"--style", "style"}, {"--position", "position"},
                                        {"--color", "color"}}) {
        if (const auto value = arguments.value(option)) record[field] = *value;
    }
    if (const auto start = arguments.integer("--start")) record["start"] = *start;
    if (const auto page = arguments.integer("--from-page")) record["fromPage"] = *page;
    if (const auto size = arguments.number("--font-size")) record["fontSize"] = *size;
    // The margin is read as text, converted here, and stored in the record's bottomMargin field.
    if (const auto margin = arguments.value("--margin")) {
        try {
            record["bottomMargin"] = std::stod(*margin);
        } catch (const std::exception&) {
            // std::stod throws only when no number starts the text, and that case becomes a usage
            // error naming the option; "12pt" still reads as 12, because stod stops at the first
            // character it cannot use.
            throw UsageError("Option --margin needs a number, not \"" + *margin + "\"");
        }
    }
    // The four flags are always written, as true or false, so a flag that is not given turns its
    // feature off explicitly.
    record["countSkipped"] = arguments.flag("--count-skipped");
    record["isBold"] = arguments.flag("--bold");
    record["isItalic"] = arguments.flag("--italic");
    record["setPageLabels"] = arguments.flag("--labels");
    return record;
}

}  // namespace

int runPageNumbers(const CommandArgs& args) {
    const Arguments arguments(args,
                              withPasswordOptions({"--format", "--style", "--start", "--from-page", "--position", "--color",
                                                   "--font-size", "--margin", "-o", "--output"}),
                              {"--help", "-h", "--count-skipped", "--bold", "--italic", "--labels"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    engine::PageNumberSettings settings;
    try {
        // Errors from the engine's parser come from the options the user gave, so they are
        // reported as usage errors.
        settings = engine::pageNumberSettingsFromJson(settingsRecord(arguments));
    } catch (const engine::EngineError& error) {
        throw UsageError(error.what());
    }
    // The output path is settled before the document is read, so a bad -o fails without loading
    // the file.
    const auto output = outputDocumentPath(arguments, {input});

    const auto document = engine::Document::load(readDocumentBytes(input, documentPassword(arguments)));
    engine::PageNumberOptions options;
    options.progress = terminalProgress("Numbering");
    // The page count is taken before numbering, for the count printed below.
    const int pageCount = document->pageCount();
    bridge::writeFileAtomically(output, engine::addPageNumbers(*document, settings, options));
    // Example: 10 pages with fromPage 3 give 10 - 3 + 1 = 8 numbered pages. A first page past the
    // last one gives a negative difference, which is clamped to 0.
    const int numbered = std::max(0, pageCount - settings.numbering.fromPage + 1);
    // ordered_json keeps "output" ahead of "numberedPages" in the printed line.
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"numberedPages", numbered}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
