/*
 * Implements the redact command by turning search terms and an optional areas file into the cutout
 * areas of a Hide Content configuration, which the engine then applies to the input. The search
 * runs once on the input. Its matches are either printed (dry run) or turned into one area per
 * line box and added after the file's areas. Every object area then gets the cutout method and the
 * chosen fill. The engine reports flattened pages and removed hidden data through callbacks that
 * fill local variables, and both are printed with the matches after the output has been written
 * atomically.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "page_processing_arguments.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"
#include "vellora/engine/redaction/text_search_json.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli redact FILE [--find TEXT]... [--regex RE]... [--pattern NAME]...
                           [--whole-words] [--areas AREAS.json] [--fill white|black]
                           [--keep-hidden-data] -o OUT.pdf [--dry-run] [--dpi 4|6|8]

Redacts FILE: everything under the areas and under every match of the search
(text, drawings, image pixels, annotations and form fields) is taken out of
the pages, and each area is painted as Hide Content's cutout saves it. Text
elsewhere on the page stays where it was and stays searchable. A page whose
content cannot be redacted with certainty becomes one image of itself with
the areas painted out; its number is listed in the result.

  --find TEXT         words or a phrase, any case, as the text reads (across
                      line breaks and hyphenation)
  --whole-words       --find matches whole words only
  --regex RE          a regular expression (ECMAScript syntax, case-sensitive)
  --pattern NAME      a ready pattern: email, phone, iban, card (numbers
                      passing the Luhn check) or date
                      (each of the three may be given more than once)
  --areas AREAS       a JSON list of areas ({page, x, y, width, height}:
                      0-based page, points from the visible box's bottom-left
                      corner, y up), or a record with such a list as "areas"
                      (a Hide Content processing configuration)
  --fill COLOUR       the boxes' colour, white (the default) or black
  --keep-hidden-data  keep the document information, XMP metadata, attached
                      files, scripts and actions run on open, thumbnails,
                      hidden layers and private application data, which are
                      removed by default, as are form values, outline titles
                      and notes that mention a searched word
  -o, --output OUT    the PDF to write (written completely or not at all)
  --dry-run           print the matches and write nothing, even with -o:
                      {"matches": [{page, text, box}]}, page 1-based, one
                      entry per occurrence, box {x, y, width, height} as areas
                      are given (with "boxes", one per line it lies on)
  --dpi Q             quality of pages that must be flattened: Q x 72 dots per
                      inch, 4, 6 or 8 (default 6)

Prints what was removed on standard output: {"matches": [{page, text}],
"flattenedPages": [n, ...], "hiddenDataRemoved": {kind: count}}.
)";

// Terms come in a fixed order: every --find value, then every --regex, then every --pattern.
// --whole-words applies to every --find term and to no other mode.
std::vector<engine::redaction::SearchTerm> searchTerms(const Arguments& arguments) {
    using engine::redaction::SearchMode;
    std::vector<engine::redaction::SearchTerm> terms;
    for (const auto& words : arguments.values("--find")) {
        terms.push_back({SearchMode::Words, words, arguments.flag("--whole-words")});
    }
    for (const auto& expression : arguments.values("--regex")) terms.push_back({SearchMode::RegularExpression, expression});
    for (const auto& name : arguments.values("--pattern")) terms.push_back({SearchMode::Pattern, name});
    return terms;
}

nlohmann::json areasFromFile(const std::string& path) {
    const auto text = bridge::readWholeFile(path);
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing, so the
    // error can name the file.
    nlohmann::json areas = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (areas.is_discarded()) throw engine::EngineError("Invalid JSON in " + path);
    // A record is reduced to its "areas" list. A record without that key gives null, which fails
    // the array check below.
    if (areas.is_object()) areas = areas.value("areas", nlohmann::json());
    if (!areas.is_array()) throw engine::EngineError("Invalid areas: expected a list of areas");
    return areas;
}

// One cutout per line a match lies on.
void addMatchAreas(nlohmann::json& areas, const std::vector<engine::redaction::TextMatch>& matches) {
    for (const auto& match : matches) {
        for (const auto& box : match.boxes) {
            // The match's page is kept as it is (0-based, like the pages of areas), and the box's
            // x, y, width and height are copied unchanged.
            areas.push_back(
                {{"page", match.page}, {"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}});
        }
    }
}

}  // namespace

int runRedact(const CommandArgs& args) {
    const Arguments arguments(args,
                              withPasswordOptions({"--areas", "--dpi", "-o", "--output", "--find", "--regex", "--pattern", "--fill"}),
                              {"--help", "-h", "--dry-run", "--keep-hidden-data", "--whole-words"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto areasPath = arguments.value("--areas");
    const auto terms = searchTerms(arguments);
    // At least one source of areas is needed, and an areas file on its own is enough.
    if (!areasPath && terms.empty()) throw UsageError("give --find, --regex, --pattern or --areas AREAS.json");
    const bool dryRun = arguments.flag("--dry-run");
    // A dry run only prints matches, so without terms it would have nothing to show.
    if (dryRun && terms.empty()) throw UsageError("--dry-run lists the matches of --find, --regex or --pattern");
    const std::string fill = arguments.value("--fill").value_or("white");
    if (fill != "white" && fill != "black") throw UsageError("--fill is white or black, not \"" + fill + "\"");
    const std::string& input = arguments.positional().front();
    // The quality is checked before the file is read, so a bad --dpi fails early.
    const double scale = renderQuality(arguments);
    // A dry run writes nothing, so its output path is not even looked at.
    const std::filesystem::path output = dryRun ? std::filesystem::path() : outputDocumentPath(arguments, {input, areasPath.value_or(input)});

    const auto pdf = readInputDocument(input, documentPassword(arguments));
    const auto matches =
        terms.empty() ? std::vector<engine::redaction::TextMatch>{} : engine::redaction::findText(pdf, terms);
    if (dryRun) {
        std::cout << engine::redaction::matchesToJson(matches).dump() << "\n";
        return 0;
    }

    // The file's areas come first and the match areas are appended after them.
    nlohmann::json areas = areasPath ? areasFromFile(*areasPath) : nlohmann::json::array();
    addMatchAreas(areas, matches);
    for (auto& area : areas) {
        // Entries that are not objects are passed on untouched, without a method or fill.
        if (!area.is_object()) continue;
        area["method"] = "cutout";
        area["fill"] = fill;
    }
    // The configuration is what a Hide Content run in draw-areas mode carries, so the same
    // area-tool applier does the redaction.
    const nlohmann::json config{{"tool", "hide"}, {"applicationMode", "draw-areas"}, {"areas", areas}};

    std::vector<int> flattened;
    nlohmann::json hiddenData = nlohmann::json::object();
    engine::ApplyOptions options;
    options.scale = scale;
    // Each flattened page the engine reports is appended here and printed as flattenedPages.
    options.pageFlattened = [&flattened](int page) { flattened.push_back(page); };
    options.removeHiddenData = !arguments.flag("--keep-hidden-data");
    options.searchedTerms = terms;
    // Each call replaces the record, so only the last report is printed; if the engine never
    // calls, hiddenDataRemoved stays an empty object.
    options.hiddenDataRemoved = [&hiddenData](const engine::redaction::HiddenDataRemoved& removed) {
        hiddenData = removed.toJson();
    };
    const auto result = engine::applyAreaToolConfig(pdf, config, options);
    bridge::writeFileAtomically(output, result);

    nlohmann::json found = nlohmann::json::array();
    // The summary lists matches 1-based and without boxes; page + 1 turns the engine's 0-based
    // page into that form.
    for (const auto& match : matches) found.push_back({{"page", match.page + 1}, {"text", match.text}});
    std::cout << nlohmann::json{{"matches", found}, {"flattenedPages", flattened}, {"hiddenDataRemoved", hiddenData}}.dump()
              << "\n";
    return 0;
}

}  // namespace vellora::cli
