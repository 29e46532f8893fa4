/*
 * Checks that decryptPdf and the three loaders (loadPDF, PdfProxy::open and SourcePdf::fromBytes)
 * agree on files built by buildEncryptedPdf. The right user or owner password gives plain bytes
 * that every reader opens. No password and a wrong one both raise PasswordRequired, with different
 * messages and flags. An owner password alone blocks nothing, and plain or non-PDF input either
 * passes through decryptPdf untouched or fails as loading does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/decryption.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/core/source_pdf.hpp"

namespace vellora::engine {
namespace {

using testing::buildEncryptedPdf;
using testing::isEncryptedPdf;

// Loading's answer for bytes that need a password, as the screens read it.
struct Refusal {
    std::string message;
    bool passwordWasWrong = false;
};

// PasswordRequired is caught before the general handler so that its flag is read. Any other
// exception gets a prefix that no expected message has, and a call that returns yields "opened",
// so neither can pass as a refusal.
template <typename Open>
Refusal refusalOf(Open&& open) {
    try {
        open();
    } catch (const PasswordRequired& error) {
        return {error.what(), error.passwordWasWrong()};
    } catch (const std::exception& error) {
        return {std::string("not a password refusal: ") + error.what()};
    }
    return {"opened"};
}

TEST(Decryption, TheRightPasswordGivesThePlainDocumentEveryStageReads) {
    const auto locked = buildEncryptedPdf("user secret", "owner secret");
    ASSERT_TRUE(isEncryptedPdf(locked));
    // Either password must decrypt, and each result is checked on its own.
    for (const char* password : {"user secret", "owner secret"}) {
        SCOPED_TRACE(password);
        const auto plain = decryptPdf(locked, password);
        EXPECT_FALSE(isEncryptedPdf(plain));
        EXPECT_NE(testing::extractText(plain).find("Vellora test page"), std::string::npos);
        // Both libraries read the result without a password, and writing it keeps it plain.
        const auto document = loadPDF(plain);
        EXPECT_EQ(getPageCount(*document), 1);
        EXPECT_EQ(PdfProxy::open(plain)->pageCount(), 1);
        EXPECT_FALSE(isEncryptedPdf(document->serialize()));
        EXPECT_TRUE(testing::passesQpdfCheck(plain));
    }
}

TEST(Decryption, AMissingOrWrongPasswordIsToldApart) {
    const auto locked = buildEncryptedPdf("user secret", "owner secret");
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* message;
        bool wrong;
    };
    // An empty password counts as no password and leaves the flag false; only a non-empty wrong
    // one sets it.
    const std::vector<Case> cases = {
        {"object model, no password", [&] { loadPDF(locked); }, "Failed to load PDF: the file is protected by a password", false},
        {"rasteriser, no password", [&] { PdfProxy::open(locked); }, "the file is protected by a password", false},
        {"source, no password", [&] { SourcePdf::fromBytes("locked.pdf", std::make_shared<std::vector<std::uint8_t>>(locked)); },
         "Failed to load PDF: the file is protected by a password", false},
        {"empty password", [&] { decryptPdf(locked, ""); }, "Failed to load PDF: the file is protected by a password", false},
        {"wrong password", [&] { decryptPdf(locked, "guess"); }, "Failed to load PDF: the password is wrong", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = refusalOf(c.open);
        EXPECT_EQ(refusal.message, c.message);
        EXPECT_EQ(refusal.passwordWasWrong, c.wrong);
    }
}

TEST(Decryption, AnOwnerPasswordAloneNeverStopsOpeningNorReachesOutputs) {
    // Empty user password: anyone may open the file, and only the owner password is set.
    const auto restricted = buildEncryptedPdf("", "owner secret");
    const auto document = loadPDF(restricted);
    EXPECT_EQ(getPageCount(*document), 1);
    EXPECT_EQ(PdfProxy::open(restricted)->pageCount(), 1);
    EXPECT_FALSE(isEncryptedPdf(document->serialize()));
    EXPECT_FALSE(isEncryptedPdf(decryptPdf(restricted, "")));
}

TEST(Decryption, PlainAndBrokenInputAreLeftToLoading) {
    const auto plain = testing::buildPdf(2);
    // Unencrypted input comes back byte for byte, whatever password is given.
    EXPECT_EQ(decryptPdf(plain, "anything"), plain);
    const auto refusal = refusalOf([] { decryptPdf({'n', 'o', 'p', 'e'}, "x"); });
    // Four bytes that are not a PDF fail with the ordinary load error, not with a password
    // refusal.
    EXPECT_EQ(refusal.message, "not a password refusal: Failed to load PDF: the file is not a PDF");
}

}  // namespace
}  // namespace vellora::engine
