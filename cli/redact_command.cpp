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

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli redact FILE --areas AREAS.json -o OUT.pdf [--dpi 4|6|8]

Redacts FILE: everything under the areas (text, drawings, image pixels,
annotations and form fields) is taken out of the pages, and each area is
painted white, as Hide Content's cutout saves it. Text elsewhere on the page
stays where it was and stays searchable. A page whose content cannot be
redacted with certainty becomes one image of itself with the areas painted
out; its number is listed in the result.

  --areas AREAS       a JSON list of areas ({page, x, y, width, height}:
                      0-based page, points from the visible box's bottom-left
                      corner, y up), or a record with such a list as "areas"
                      (a Hide Content processing configuration)
  -o, --output OUT    the PDF to write (written completely or not at all)
  --dpi Q             quality of pages that must be flattened: Q x 72 dots per
                      inch, 4, 6 or 8 (default 6)

Prints {"flattenedPages": [n, ...]} on standard output.
)";

}  // namespace

int runRedact(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--areas", "--dpi", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto areasPath = arguments.value("--areas");
    if (!areasPath) throw UsageError("--areas AREAS.json is required");
    const std::string& input = arguments.positional().front();
    const double scale = renderQuality(arguments);
    const auto output = outputDocumentPath(arguments, {input, *areasPath});

    const auto text = bridge::readWholeFile(*areasPath);
    nlohmann::json areas = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (areas.is_discarded()) throw engine::EngineError("Invalid JSON in " + *areasPath);
    if (areas.is_object()) areas = areas.value("areas", nlohmann::json());
    if (!areas.is_array()) throw engine::EngineError("Invalid areas: expected a list of areas");
    for (auto& area : areas) {
        if (area.is_object()) area["method"] = "cutout";
    }
    const nlohmann::json config{{"tool", "hide"}, {"applicationMode", "draw-areas"}, {"areas", areas}};

    std::vector<int> flattened;
    engine::ApplyOptions options;
    options.scale = scale;
    options.pageFlattened = [&flattened](int page) { flattened.push_back(page); };
    const auto result = engine::applyAreaToolConfig(readInputDocument(input, documentPassword(arguments)), config, options);
    bridge::writeFileAtomically(output, result);
    std::cout << nlohmann::json{{"flattenedPages", flattened}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
