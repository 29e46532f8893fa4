#include "vellora/engine/rotate/rotate_pages.hpp"

#include <cmath>
#include <string>

#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

void checkTurns(const std::vector<PageTurn>& turns, int pageCount) {
    for (const auto& turn : turns) {
        if (turn.page < 1 || turn.page > pageCount) {
            throw EngineError("Invalid page number: " + std::to_string(turn.page) + ". Document has " +
                              std::to_string(pageCount) + " pages.");
        }
        if (turn.angle % 90 != 0) {
            throw EngineError("Invalid angle: " + std::to_string(turn.angle) + ". Use 90, 180, 270 or -90");
        }
    }
}

// Streams go out exactly as they are stored: neither decoded nor newly compressed, so each
// page's content is the same bytes as before.
std::vector<std::uint8_t> writeUnchangedStreams(QPDF& document) {
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setPreserveEncryption(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

}  // namespace

int turnedRotation(int current, int angle) {
    const int turned = (current + angle) % 360;
    return turned < 0 ? turned + 360 : turned;
}

std::vector<PageTurn> sameTurn(const std::vector<int>& pages, int angle) {
    std::vector<PageTurn> turns;
    turns.reserve(pages.size());
    for (int page : pages) turns.push_back({page, angle});
    return turns;
}

std::vector<std::uint8_t> rotatePages(const Document& document, const std::vector<PageTurn>& turns,
                                      const CancelToken& cancel) {
    try {
        cancel.throwIfCancelled();
        checkTurns(turns, document.pageCount());
        // A copy of its own, so the document stays as it is for the user's next step; read from
        // the bytes it was loaded from where it can be, so every stream keeps its stored bytes.
        const auto bytes = document.rasteriserBytes();
        QPDF copy;
        copy.setSuppressWarnings(true);
        copy.processMemoryFile("rotate", reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto pages = copy.getAllPages();
        for (const auto& turn : turns) {
            cancel.throwIfCancelled();
            QPDFPageObjectHelper page(pages[static_cast<std::size_t>(turn.page - 1)]);
            // On top of the rotation the page shows, its own or inherited from its page tree.
            auto shown = page.getAttribute("/Rotate", false);
            const int current = shown.isNumber() ? static_cast<int>(std::lround(shown.getNumericValue())) : 0;
            page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(turnedRotation(current, turn.angle)));
        }
        cancel.throwIfCancelled();
        return writeUnchangedStreams(copy);
    } catch (...) {
        rethrowWithLead("Failed to rotate pages: ");
    }
}

}  // namespace vellora::engine
