/*
 * Implements two commands built on the recogniser engine. ocr checks the output path first, reads
 * one PDF, runs makeSearchable with the chosen languages and flags, writes the resulting PDF
 * atomically and prints which pages were recognised, skipped or turned. orient either only detects
 * each page's upright turn and prints the list, or writes a copy with the rotations set and prints
 * the same list with each page's rotation now. Both take the password options and pass a terminal
 * progress reporter to the engine.
 */
#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_output.hpp"
#include "document_password.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/ocr/make_searchable.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kOcrUsage = R"(Usage: vellora-cli ocr FILE [--language eng+deu] [--rotate-pages] [--force] -o OUT.pdf

Makes scanned pages searchable: every page without real text is read by the
recogniser (levelled first where its lines are tilted) and gets an invisible
text layer, each word over the word as seen; the pages look exactly as before.
Pages that have text are left exactly as they are. Prints
  {"output": OUT, "recognised": [P, ...], "skipped": [P, ...],
   "turned": [{"page": P, "rotation": R}, ...]}
with 1-based page numbers and each turned page's rotation now.

  --language L        the languages of the text, installed ones joined by '+'
                      (default eng)
  --rotate-pages      first turn pages shown sideways or upside down upright
  --force             read also pages that already have text
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

constexpr const char* kOrientUsage = R"(Usage: vellora-cli orient FILE --detect
       vellora-cli orient FILE -o OUT.pdf

Finds pages shown turned by a quarter or half turn, by the way their text
reads, and sets each page's rotation so that it reads upright; pages where the
detection is not sure enough are left as they are.

With --detect, changes nothing and prints
  {"pages": [{"page": P, "turn": T, "confidence": C, "turned": B}, ...]}
T being the clockwise turn (0, 90, 180, 270) that shows the page upright and B
whether it would be turned. With -o, writes the turned copy and prints
  {"output": OUT, "pages": [...]} with each page's "rotation" now.

  --detect            only detect, write nothing
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

bool asksForHelp(const Arguments& arguments) { return arguments.flag("--help") || arguments.flag("-h"); }

// The returned reference points into `arguments`, so it stays valid only as long as they do.
const std::string& onlyFile(const Arguments& arguments) {
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    return arguments.positional().front();
}

// Confidence is rounded to two decimals: 0.8765 becomes round(87.65) / 100 = 0.88. "rotation" is
// added only when withRotation is set, that is, for a written copy.
nlohmann::json orientationsJson(const std::vector<engine::PageOrientation>& pages, bool withRotation) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& page : pages) {
        nlohmann::json entry{{"page", page.page},
                             {"turn", page.uprightTurn},
                             {"confidence", std::round(page.confidence * 100) / 100},
                             {"turned", page.turned}};
        if (withRotation) entry["rotation"] = page.rotation;
        list.push_back(entry);
    }
    return list;
}

}  // namespace

int runOcr(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--language", "-o", "--output"}),
                              {"--help", "-h", "--rotate-pages", "--force"});
    if (asksForHelp(arguments)) {
        std::cout << kOcrUsage << kPasswordUsage;
        return 0;
    }
    const std::string& input = onlyFile(arguments);
    // The output is checked before the slow recognition, so a missing or colliding -o fails at
    // once.
    const auto output = outputDocumentPath(arguments, {input});
    engine::OcrOptions options;
    // Without --language, the default in OcrOptions stays; the usage text gives it as eng.
    if (const auto language = arguments.value("--language")) options.languages = *language;
    options.rotatePages = arguments.flag("--rotate-pages");
    options.force = arguments.flag("--force");
    options.progress = terminalProgress("Recognising");
    // The whole result PDF is held in memory and written only after recognition ends.
    const auto result = engine::makeSearchable(readInputDocument(input, documentPassword(arguments)), options);
    bridge::writeFileAtomically(output, result.pdf);

    nlohmann::json turned = nlohmann::json::array();
    // Turned pages are listed with their rotation; the recognised and skipped pages go out as the
    // page-number arrays the report holds.
    for (const auto& turn : result.report.turned) turned.push_back({{"page", turn.page}, {"rotation", turn.rotation}});
    std::cout << nlohmann::json{{"output", output.string()},
                                {"recognised", result.report.recognised},
                                {"skipped", result.report.skipped},
                                {"turned", turned}}
                     .dump()
              << "\n";
    return 0;
}

int runOrient(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"-o", "--output"}), {"--help", "-h", "--detect"});
    if (asksForHelp(arguments)) {
        std::cout << kOrientUsage << kPasswordUsage;
        return 0;
    }
    const std::string& input = onlyFile(arguments);
    // This is decided from whether -o or --output is present, before any other check, so that
    // --detect can refuse them.
    const bool writes = arguments.value("-o") || arguments.value("--output");
    engine::OrientOptions options;
    options.progress = terminalProgress("Detecting");
    // Detection alone needs no output path, so outputDocumentPath is never called on this branch.
    if (arguments.flag("--detect")) {
        if (writes) throw UsageError("--detect takes no -o");
        options.detectOnly = true;
        // The input is read and checked the same way as for writing, so a damaged or protected
        // file fails here too.
        const auto result = engine::orientPages(readInputDocument(input, documentPassword(arguments)), options);
        std::cout << nlohmann::json{{"pages", orientationsJson(result.pages, false)}}.dump() << "\n";
        return 0;
    }
    // Without --detect an output is required; if it is missing, this fails as "-o OUT.pdf is
    // required".
    const auto output = outputDocumentPath(arguments, {input});
    const auto result = engine::orientPages(readInputDocument(input, documentPassword(arguments)), options);
    bridge::writeFileAtomically(output, result.pdf);
    // Unlike the --detect listing, this list adds each page's "rotation" after turning.
    std::cout << nlohmann::json{{"output", output.string()}, {"pages", orientationsJson(result.pages, true)}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
