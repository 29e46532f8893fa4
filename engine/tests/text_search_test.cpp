/*
 * Tests the redaction text search. findText runs over a planted page in three modes: words,
 * regular expressions and named patterns. The tests also check the exact error message for each
 * term it refuses, and the per-line match boxes against extracted word boxes. Cutting those boxes
 * out must remove exactly the match on rotated, cropped and form-XObject pages. The last test
 * covers per-page progress and cancellation raised from inside the progress callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "redaction_fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/redaction/text_search.hpp"

namespace vellora::engine::redaction {
namespace {

using testing::PageSpec;

// Builds one text object: font F1 at size, leading set by TL, starting at 72 700, each text shown
// and then moved down one leading by T*. With the defaults the lines sit at y 700, 682, 664 and so
// on. Texts go into the literal strings unescaped, so they must not hold parentheses or
// backslashes.
std::string lines(const std::vector<std::string>& texts, double size = 11, double leading = 18) {
    std::string content = "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(leading) + " TL 72 700 Td\n";
    for (const auto& text : texts) content += "(" + text + ") Tj T*\n";
    return content + "ET\n";
}

// Built once into a function-local static, so every test searches the same bytes. The lines plant
// a name split over a line break, a word hyphenated at a line's end, valid and invalid card and
// account numbers, and dates that must not pass as phone numbers.
const std::vector<std::uint8_t>& plantedPage() {
    static const auto pdf = testing::buildPdf({PageSpec{.content = lines({
                                                            "Contact Jane Doe at jane.doe@example.com today.",
                                                            "Mr Doerfler signed for Jane",
                                                            "Doe on 2024-01-15 and on 15 March 2024.",
                                                            "Card 4111 1111 1111 1111 but not 4111 1111 1111 1112.",
                                                            "IBAN DE89 3704 0044 0532 0130 00 not DE89 3704 0044 0532 0130 02.",
                                                            "Call +49 30 1234567 about the confi-",
                                                            "dential report.",
                                                        })}});
    return pdf;
}

std::vector<std::string> textsOf(const std::vector<TextMatch>& matches) {
    std::vector<std::string> texts;
    for (const auto& match : matches) texts.push_back(match.text);
    return texts;
}

TEST(TextSearch, FindsWordsExpressionsAndPatternsAsTheTextReads) {
    struct Case {
        const char* name;
        SearchTerm term;
        std::vector<std::string> found;
    };
    // Words mode ignores case and runs of spaces and, unless whole words are asked for, also
    // matches inside longer words. Hence "doe" finds four hits, one being the start of the longer
    // surname on line two, which the whole-words case drops. Regular expressions keep case, so
    // "jane" finds only the lowercase address part.
    const std::vector<Case> cases{
        {"phrase, any case, across a line break", {SearchMode::Words, "jane   DOE"}, {"Jane Doe", "Jane Doe"}},
        {"part of a word", {SearchMode::Words, "doe"}, {"Doe", "doe", "Doe", "Doe"}},
        {"whole words only", {SearchMode::Words, "doe", true}, {"Doe", "doe", "Doe"}},
        {"hyphenated at a line's end", {SearchMode::Words, "confidential"}, {"confidential"}},
        {"regular expression", {SearchMode::RegularExpression, "J[a-z]+ D[a-z]+"}, {"Jane Doe", "Jane Doe"}},
        {"expressions are case-sensitive", {SearchMode::RegularExpression, "jane"}, {"jane"}},
        {"e-mail", {SearchMode::Pattern, "email"}, {"jane.doe@example.com"}},
        {"card numbers passing Luhn", {SearchMode::Pattern, "card"}, {"4111 1111 1111 1111"}},
        {"IBANs with valid check digits", {SearchMode::Pattern, "iban"}, {"DE89 3704 0044 0532 0130 00"}},
        {"phone numbers, not dates", {SearchMode::Pattern, "phone"}, {"+49 30 1234567"}},
        {"dates", {SearchMode::Pattern, "date"}, {"2024-01-15", "15 March 2024"}},
    };
    for (const auto& c : cases) {
        // Names the failing case in the output, since every case shares one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textsOf(findText(plantedPage(), {c.term})), c.found);
    }
}

TEST(TextSearch, RefusesTermsItCannotSearchForInItsOwnWords) {
    struct Case {
        SearchTerm term;
        std::string message;
    };
    // Each message is compared in full, so changing its wording means changing it here too. A term
    // made only of spaces counts as empty.
    const std::vector<Case> cases{
        {{SearchMode::RegularExpression, "(Jane"}, "Invalid regular expression: a parenthesis is not closed or not opened"},
        {{SearchMode::RegularExpression, "[abc"}, "Invalid regular expression: a bracket [ ] is not closed"},
        {{SearchMode::Pattern, "passport"}, "Unknown pattern \"passport\" (known: email, phone, iban, card, date)"},
        {{SearchMode::Words, "  "}, "Nothing to search for: the words are empty"},
    };
    for (const auto& c : cases) {
        try {
            // ADD_FAILURE runs only if findText returned; an error of a type other than
            // EngineError escapes the catch and fails the test.
            findText(plantedPage(), {c.term});
            ADD_FAILURE() << c.message;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// Every word pdftotext finds on the page, and whether a match box (1 pt margin) holds it whole.
bool boxHolds(const MatchBox& box, const testing::WordBox& word, double pageHeight) {
    // Word boxes measure y downward from the page's top, so their yMax and yMin are flipped
    // through pageHeight before they are compared with the match box. The calls pass 792 as the
    // height.
    return box.x <= word.xMin && box.x + box.width >= word.xMax && box.y <= pageHeight - word.yMax &&
           box.y + box.height >= pageHeight - word.yMin;
}

TEST(TextSearch, MatchBoxesHoldTheGlyphsWithAMarginLineByLine) {
    const auto matches = findText(plantedPage(), {{SearchMode::Words, "Jane Doe"}});
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].boxes.size(), 1u);
    EXPECT_EQ(matches[0].before, "Contact ");
    // after runs on across the line break, joined by a single space.
    EXPECT_EQ(matches[0].after, " at jane.doe@example.com today. Mr");  // as it reads on
    ASSERT_EQ(matches[1].boxes.size(), 2u);  // "Jane" ends one line, "Doe" begins the next
    const auto words = testing::extractWordBoxes(plantedPage());
    auto word = [&](const std::string& text, double minY) {
        // Returns the first word with this text whose top lies below minY, and dereferences the
        // result unchecked, so every word looked up must exist.
        return *std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == text && w.yMin > minY; });
    };
    const auto jane = word("Jane", 0);
    const auto doe = word("Doe", 0);
    EXPECT_TRUE(boxHolds(matches[0].boxes[0], jane, 792));
    EXPECT_TRUE(boxHolds(matches[0].boxes[0], doe, 792));
    // The margin is one point: the box is the glyphs' union, not the whole line.
    EXPECT_LT(matches[0].box.width, doe.xMax - jane.xMin + 4);
    EXPECT_GT(matches[0].box.width, doe.xMax - jane.xMin);
    // The next Jane at least 10 lower skips the first line and finds the one ending line two; a
    // Doe at least 5 below that is the one starting line three.
    const auto secondJane = word("Jane", jane.yMin + 10);
    const auto secondDoe = word("Doe", secondJane.yMin + 5);
    EXPECT_TRUE(boxHolds(matches[1].boxes[0], secondJane, 792));
    EXPECT_TRUE(boxHolds(matches[1].boxes[1], secondDoe, 792));
    // The first box covers only the first line's part of the match.
    EXPECT_FALSE(boxHolds(matches[1].boxes[0], secondDoe, 792));
}

// Redacting the boxes found takes exactly the matches out, on turned and cropped pages and in
// form XObjects alike: the boxes are in the areas' frame.
TEST(TextSearch, RedactingTheMatchBoxesTakesOutExactlyTheMatches) {
    const std::string content = "BT /F1 14 Tf 100 300 Td (Keep the secret words here) Tj ET\n"
                                "BT /F1 14 Tf 100 500 Td (Other line kept as is) Tj ET\n";
    // The same text is placed upright, rotated 90 and 270, under a crop box, and inside form
    // XObjects, so the boxes must come out in the areas' frame in each case.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> documents{
        {"upright", testing::buildPdf({PageSpec{.content = content}})},
        {"turned", testing::buildPdf({PageSpec{.rotation = 90, .content = content}})},
        {"turned back", testing::buildPdf({PageSpec{.rotation = 270, .content = content}})},
        {"cropped", testing::buildPdf({PageSpec{.cropBox = testing::Box{50, 200, 550, 700}, .content = content}})},
        {"in a form", testing::formPagesPdf({{"Keep the secret words here", 100, 300}, {"Other line kept as is", 100, 500}})},
    };
    for (const auto& [name, pdf] : documents) {
        SCOPED_TRACE(name);
        const auto matches = findText(pdf, {{SearchMode::Words, "secret"}});
        ASSERT_FALSE(matches.empty());
        std::vector<EffectArea> areas;
        for (const auto& match : matches) {
            for (const auto& box : match.boxes) {
                // Each box becomes its own cutout on the match's page, so a match split over lines
                // yields several areas.
                areas.push_back({.page = match.page, .x = box.x, .y = box.y, .width = box.width, .height = box.height,
                                 .method = "cutout"});
            }
        }
        ProcessPdfOptions options;
        options.redact = true;
        options.scale = 2;
        const auto text = testing::extractText(processPDF(pdf, areas, options));
        // The matched word must be gone while the words on both sides of it and the whole other
        // line survive.
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        for (const char* kept : {"Keep the", "words here", "Other line kept as is"}) {
            EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;
        }
    }
}

TEST(TextSearch, ReportsEveryPageInOrderAndStopsWhenCancelled) {
    // Five identical pages, each holding one match.
    const auto pdf = testing::buildPdf(5, PageSpec{.content = lines({"a secret on each page"})});
    std::vector<int> seen;
    // The callback gets pages done and the total; it must be called once per page, counting 1 to
    // 5.
    const auto matches = findText(pdf, {{SearchMode::Words, "secret"}}, [&](int done, int total) {
        EXPECT_EQ(total, 5);
        seen.push_back(done);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(matches.size(), 5u);
    // match.page is 0-based, so the five matches carry pages 0 to 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(matches[static_cast<std::size_t>(i)].page, i);

    CancelToken cancel;
    try {
        // Cancels from inside the progress callback after the second page; findText must then
        // throw a cancellation instead of returning.
        findText(pdf, {{SearchMode::Words, "secret"}}, [&](int done, int) { if (done == 2) cancel.cancel(); }, cancel);
        ADD_FAILURE() << "not cancelled";
    } catch (const std::exception& error) {
        // isCancellation decides from the caught error itself, which is why the catch takes any
        // std::exception.
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }
}

}  // namespace
}  // namespace vellora::engine::redaction
