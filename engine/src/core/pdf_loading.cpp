#include "core/pdf_loading.hpp"

#include <atomic>
#include <fstream>
#include <memory>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "core/file_read_source.hpp"
#include "core/page_tree_repair.hpp"
#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

std::atomic<RasteriserPageFinder> installedFinder{nullptr};

// Where readers look for the header: the start of the document.
std::vector<std::uint8_t> headOf(const std::filesystem::path& path) {
    std::vector<std::uint8_t> head(kHeaderSearchLength);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    return head;
}

void parse(QPDF& qpdf, const PdfInput& input) {
    qpdf.setSuppressWarnings(true);
    try {
        if (input.path) {
            qpdf.processInputSource(std::make_shared<FileReadSource>(*input.path));
        } else {
            qpdf.processMemoryFile("document", reinterpret_cast<const char*>(input.bytes.data()), input.bytes.size());
        }
    } catch (const EngineError&) {
        throw;
    } catch (const QPDFExc& error) {
        // QPDF's own text ("unable to find trailer dictionary while recovering damaged file",
        // "invalid password") means nothing to a user; what matters is that it gave up.
        if (error.getErrorCode() == qpdf_e_password) throw PasswordRequired(kPasswordMissingReason, false);
        throw EngineError(kDamagedReason);
    } catch (const std::exception&) {
        throw EngineError(kDamagedReason);
    }
}

// QPDF's page count, after the structure checks; nothing when it cannot walk the tree.
std::optional<std::size_t> pagesQpdfFinds(QPDF& qpdf) {
    try {
        refuseHostileStructure(qpdf);
        return QPDFPageDocumentHelper(qpdf).getAllPages().size();
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void installRasteriserPageFinder(RasteriserPageFinder finder) { installedFinder = finder; }

void loadPdf(QPDF& qpdf, const PdfInput& input) {
    refuseNonPdf(input.path ? std::span<const std::uint8_t>(headOf(*input.path)) : input.bytes);
    parse(qpdf, input);
    const auto found = pagesQpdfFinds(qpdf);
    if (found && *found > 0) return;
    // Pages the object model misses may still be drawn by the rasteriser, which repairs
    // more: the document is then read as it shows it, rather than refused or left empty.
    const char* refusal = found ? kNoPagesReason : kDamagedReason;
    const RasteriserPageFinder finder = installedFinder;
    if (!finder) throw RasteriserNeeded(refusal);
    const auto pages = finder(input);
    if (pages.empty()) throw EngineError(refusal);
    try {
        rebuildPageTree(qpdf, pages);
        refuseHostileStructure(qpdf);
        if (QPDFPageDocumentHelper(qpdf).getAllPages().size() == pages.size()) return;
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception&) {
        // QPDF cannot walk even the rebuilt tree: refused below.
    }
    throw EngineError(kDamagedReason);
}

bool reloadAcceptedPdf(QPDF& qpdf, const PdfInput& input, std::size_t pageCount) {
    try {
        parse(qpdf, input);
        return QPDFPageDocumentHelper(qpdf).getAllPages().size() == pageCount;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vellora::engine
