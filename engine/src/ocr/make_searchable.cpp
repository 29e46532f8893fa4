#include "vellora/engine/ocr/make_searchable.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/ordered_work.hpp"
#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "vellora/engine/core/raster_budget.hpp"
#include "ocr/page_reader.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Pages read ahead of the one being added: enough to keep every recogniser busy, few enough
// that the words waiting are little.
constexpr int kPagesAheadPerWorker = 2;

// What one reader holds besides its page's pictures: the recogniser's models and working memory
// and the orientation detector's (about 50 MB measured on a 300-dpi Letter page; rounded up).
constexpr std::size_t kRecogniserBytes = std::size_t{64} << 20;
// What the readers may hold together, whatever the core count and the page count: the run's
// memory stays flat from a few pages to thousands.
constexpr std::size_t kReadersBytes = std::size_t{768} << 20;

// A reader's memory on a page read at `dpi`: its recogniser, the page's RGBA raster and the three
// one-byte pictures made from it (grey, levelled, ink mask), all alive at once at worst.
std::size_t readerBytes(const std::vector<ViewportSize>& pages, int dpi) {
    const std::size_t raster = largestRasterBytes(pages, withinPixelBudget(dpi / 72.0));
    return kRecogniserBytes + raster + raster / 4 * 3;
}

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// "eng+deu" checked against the installed languages before any recogniser starts: a missing one
// is named, and nothing but installed names reaches the engine's file lookup. Without the engine
// there is nothing to check against: starting the recogniser then says so.
void checkLanguages(const std::string& languages) {
    const auto installed = ocrLanguages();
    if (installed.empty()) return;
    std::stringstream parts(languages);
    std::string name;
    bool any = false;
    while (std::getline(parts, name, '+')) {
        if (std::find(installed.begin(), installed.end(), name) == installed.end()) {
            throw EngineError("Language not installed: " + (name.empty() ? languages : name));
        }
        any = true;
    }
    if (!any) throw EngineError("Language not installed: " + languages);
}

// The resolution each page is read at: kOcrResolution, or its largest image's (pixels across
// the page as displayed) when finer, at most kMaxOcrResolution.
std::vector<int> readingResolutions(QPDF& qpdf) {
    std::vector<int> resolutions;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        const auto box = visibleBoxOf(page);
        const double longest = std::max(box.urx - box.llx, box.ury - box.lly);
        double finest = 0;
        try {
            for (auto [name, image] : page.getImages()) {
                auto dictionary = image.getDict();
                auto width = dictionary.getKey("/Width");
                auto height = dictionary.getKey("/Height");
                if (!width.isInteger() || !height.isInteger() || longest <= 0) continue;
                const double pixels = static_cast<double>(std::max(width.getIntValue(), height.getIntValue()));
                finest = std::max(finest, pixels * 72 / longest);
            }
        } catch (const std::exception&) {
            // Resources the object model cannot walk: the usual resolution.
        }
        resolutions.push_back(std::clamp(static_cast<int>(std::lround(finest)), kOcrResolution, kMaxOcrResolution));
    }
    return resolutions;
}

// One reader per worker (ocrReaderThreads), each with rasteriser documents of its own on the
// shared bytes.
class Readers {
public:
    Readers(const std::vector<std::uint8_t>& pdf, unsigned wanted, const std::string& languages, int dpi)
        : bytes_(g_bytes_new_static(pdf.data(), pdf.size())) {
        auto first = PdfProxy::open(pdf);
        const int pages = first->pageCount();
        const unsigned threads = ocrReaderThreads(wanted, first->viewportSizes(), dpi);
        for (unsigned worker = 0; worker < threads; ++worker) {
            auto proxy = worker == 0 ? first : first->openAnother();
            readers_.push_back(std::make_unique<PageReader>(proxy, openPopplerDocument(bytes_.get()), languages));
        }
        pageCount_ = pages;
    }

    int pageCount() const { return pageCount_; }
    unsigned size() const { return static_cast<unsigned>(readers_.size()); }
    PageReader& operator[](unsigned worker) { return *readers_[worker]; }

private:
    GBytesPtr bytes_;
    std::vector<std::unique_ptr<PageReader>> readers_;
    int pageCount_ = 0;
};

// What the workers hand over for a page: nothing to do (it has text), or what reading found.
struct PageOutcome {
    bool read = false;
    PageReading reading;
};

void turnPage(QPDFPageObjectHelper& page, int clockwise) {
    const int rotation = (displayedRotation(storedRotation(page)) + clockwise) % 360;
    page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
}

OcrResult recognise(const std::vector<std::uint8_t>& pdf, const OcrOptions& options) {
    options.cancel.throwIfCancelled();
    auto document = Document::load(pdf);
    report(options.progress, 0);
    const auto resolutions = document->withQpdf([](QPDF& qpdf) { return readingResolutions(qpdf); });

    const int finest = resolutions.empty() ? kOcrResolution : *std::max_element(resolutions.begin(), resolutions.end());
    // Both go before the document is written, so that the recognisers and the rasteriser's copy
    // of the file are not held beside the written one.
    auto readers = std::make_unique<Readers>(pdf, options.threads, options.languages, finest);
    const int count = readers->pageCount();
    const unsigned threads = readers->size();
    auto readPage = [&](unsigned worker, int index, const CancelToken& stop) {
        if (stop.cancelled() || options.cancel.cancelled()) throwCancelled();
        PageReader& reader = (*readers)[worker];
        PageOutcome outcome;
        if (!options.force && reader.hasText(index + 1, options.cancel)) return outcome;
        outcome.read = true;
        outcome.reading =
            reader.read(index + 1, resolutions[static_cast<std::size_t>(index)], options.rotatePages, options.cancel);
        return outcome;
    };
    auto work = std::make_unique<OrderedWork<PageOutcome>>(threads, count, kPagesAheadPerWorker * static_cast<int>(threads),
                                                           readPage);

    OcrResult result;
    bool changed = false;
    document->withQpdf([&](QPDF& qpdf) {
        auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        for (int index = 0; index < count && index < static_cast<int>(pages.size()); ++index) {
            options.cancel.throwIfCancelled();
            PageOutcome outcome = work->take(index);
            QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
            if (!outcome.read) {
                result.report.skipped.push_back(index + 1);
            } else {
                result.report.recognised.push_back(index + 1);
                if (outcome.reading.uprightTurn != 0) {
                    turnPage(page, outcome.reading.uprightTurn);
                    result.report.turned.push_back({index + 1, storedRotation(page)});
                    changed = true;
                }
                if (!outcome.reading.words.empty()) {
                    addTextLayer(qpdf, page, outcome.reading.words);
                    changed = true;
                }
            }
            report(options.progress, (index + 1) * 100 / count);
        }
        work.reset();
        readers.reset();
        result.pdf = changed ? writePdf(qpdf) : pdf;
    });
    return result;
}

OrientResult orient(const std::vector<std::uint8_t>& pdf, const OrientOptions& options) {
    options.cancel.throwIfCancelled();
    auto document = Document::load(pdf);
    report(options.progress, 0);
    Readers readers(pdf, options.threads, "eng", kOcrResolution);
    const int count = readers.pageCount();
    OrderedWork<OrientationReading> work(readers.size(), count, kPagesAheadPerWorker * static_cast<int>(readers.size()),
                                         [&](unsigned worker, int index, const CancelToken& stop) {
                                             if (stop.cancelled() || options.cancel.cancelled()) throwCancelled();
                                             return readers[worker].orientation(index + 1, kOcrResolution, options.cancel);
                                         });
    OrientResult result;
    bool changed = false;
    document->withQpdf([&](QPDF& qpdf) {
        auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        for (int index = 0; index < count && index < static_cast<int>(pages.size()); ++index) {
            options.cancel.throwIfCancelled();
            const OrientationReading found = work.take(index);
            QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
            PageOrientation entry{index + 1, found.uprightTurn, found.confidence, false, storedRotation(page)};
            entry.turned = found.uprightTurn != 0 && found.confidence >= kOrientationConfidence;
            if (entry.turned && !options.detectOnly) {
                turnPage(page, found.uprightTurn);
                entry.rotation = storedRotation(page);
                changed = true;
            }
            result.pages.push_back(entry);
            report(options.progress, (index + 1) * 100 / count);
        }
        result.pdf = changed ? writePdf(qpdf) : pdf;
    });
    return result;
}

}  // namespace

unsigned ocrReaderThreads(unsigned wanted, const std::vector<ViewportSize>& pages, int dpi) {
    const unsigned threads = workerThreads(wanted, static_cast<int>(pages.size()));
    return pagesInFlight(threads, static_cast<int>(threads), readerBytes(pages, dpi), kReadersBytes).threads;
}

OcrResult makeSearchable(const std::vector<std::uint8_t>& pdf, const OcrOptions& options) {
    checkLanguages(options.languages);
    try {
        return recognise(pdf, options);
    } catch (...) {
        rethrowWithPrefix("Make Searchable failed");
    }
}

std::vector<bool> pagesWithText(const std::vector<std::uint8_t>& pdf, CancelToken cancel, unsigned threads) {
    try {
        Document::load(pdf);
        Readers readers(pdf, threads, "eng", kOcrResolution);
        const int count = readers.pageCount();
        OrderedWork<bool> work(readers.size(), count, kPagesAheadPerWorker * static_cast<int>(readers.size()),
                               [&](unsigned worker, int index, const CancelToken& stop) {
                                   if (stop.cancelled() || cancel.cancelled()) throwCancelled();
                                   return readers[worker].hasText(index + 1, cancel);
                               });
        std::vector<bool> result;
        for (int index = 0; index < count; ++index) {
            cancel.throwIfCancelled();
            result.push_back(work.take(index));
        }
        return result;
    } catch (...) {
        rethrowWithPrefix("Make Searchable failed");
    }
}

OrientResult orientPages(const std::vector<std::uint8_t>& pdf, const OrientOptions& options) {
    try {
        return orient(pdf, options);
    } catch (...) {
        rethrowWithPrefix("Orientation failed");
    }
}

std::vector<std::string> ocrLanguages() { return installedOcrLanguages(); }

}  // namespace vellora::engine
