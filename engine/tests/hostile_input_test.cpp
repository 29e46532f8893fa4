#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "hostile_fixtures.hpp"
#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/core/source_pdf.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/flatten/flatten.hpp"
#include "vellora/engine/merge/merge_documents.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"
#include "vellora/engine/split/split_document.hpp"

// Every engine operation on every hostile document, each in a child process whose address space
// is capped, so that a reader taking memory without bound fails its allocation (and the test)
// instead of the machine. An operation must succeed or fail with a message a person can read,
// leave its input as it was, and end: the test's time limit bounds it.
namespace vellora::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Several times what any operation here needs on a sound document (peaks stay under 200 MiB
// resident), below the 1.25 GiB a bomb inflates to.
constexpr rlim_t kMemoryCap = 1ull << 30;

const ByteSink kDiscard = [](const std::uint8_t*, std::size_t) {};

std::shared_ptr<SourcePdf> sourceOf(const Bytes& pdf) {
    return SourcePdf::fromBytes("hostile.pdf", std::make_shared<const Bytes>(pdf));
}

std::vector<int> allPages(const Document& document) {
    std::vector<int> pages(static_cast<std::size_t>(getPageCount(document)));
    std::iota(pages.begin(), pages.end(), 1);
    return pages;
}

const EffectArea kArea{.page = 0, .x = 10, .y = 10, .width = 100, .height = 100, .method = "cutout"};

struct Operation {
    const char* name;
    std::function<void(const Bytes&)> run;
};

const std::vector<Operation> kOperations{
    {"load and page info",
     [](const Bytes& pdf) {
         auto document = loadPDF(pdf);
         getPageDimensions(*document, getPageCount(*document));
     }},
    {"render", [](const Bytes& pdf) { renderPage(*PdfProxy::open(pdf), 1); }},
    {"thumbnail", [](const Bytes& pdf) { renderPageThumbnail(*loadPDF(pdf), 1); }},
    {"effects preview", [](const Bytes& pdf) { processPage(*PdfProxy::open(pdf), 1, {kArea}, {.scale = 2}); }},
    {"detect skew", [](const Bytes& pdf) { detectSkewAngle(*PdfProxy::open(pdf), 1); }},
    {"flatten", [](const Bytes& pdf) { flattenPDF(pdf, kDiscard, {.scale = 1}); }},
    {"find blank pages", [](const Bytes& pdf) { detectEmptyPages(pdf); }},
    {"extract text", [](const Bytes& pdf) { extractPdfContent(pdf); }},
    {"redact", [](const Bytes& pdf) { processPDF(pdf, {kArea}, {.scale = 1, .redact = true}); }},
    {"split", [](const Bytes& pdf) { writeSplitArchive(*sourceOf(pdf), {2}, kDiscard); }},
    {"merge",
     [](const Bytes& pdf) {
         auto source = sourceOf(pdf);
         mergeDocuments({source, source->reopen()}, kDiscard);
     }},
    {"reorder",
     [](const Bytes& pdf) {
         auto document = loadPDF(pdf);
         auto order = allPages(*document);
         std::reverse(order.begin(), order.end());
         reorderPages(*document, order);
     }},
    {"delete",
     [](const Bytes& pdf) {
         auto document = loadPDF(pdf);
         auto keep = allPages(*document);
         if (keep.size() > 1) keep.erase(keep.begin());
         deletePages(*document, keep);
     }},
};

struct Outcome {
    bool exited = false;  // normally, not by a signal
    std::string report;   // "ok" or the error's message
    double seconds = 0;
    long peakKib = 0;
};

// Runs `operation` on `pdf` in a child process under the memory cap.
Outcome runCapped(const Operation& operation, const Bytes& pdf) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const rlimit cap{kMemoryCap, kMemoryCap};
        setrlimit(RLIMIT_AS, &cap);
        std::string report = "ok";
        const Bytes before = pdf;
        try {
            operation.run(pdf);
        } catch (const std::exception& error) {
            report = error.what();
        }
        if (pdf != before) report = "the input changed";
        (void)!write(channel[1], report.data(), report.size());
        _exit(0);
    }
    close(channel[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) outcome.report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!outcome.exited) outcome.report = WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit status";
    outcome.peakKib = usage.ru_maxrss;
    return outcome;
}

// A message a person can act on: not empty, not an allocator's or library's internal name.
bool readable(const std::string& report) {
    return !report.empty() && report.find("bad_alloc") == std::string::npos &&
           report.find("std::") == std::string::npos && report != "the input changed";
}

class HostileInput : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileInput, EveryOperationEndsWithinTheMemoryCapWithAResultOrAClearMessage) {
    const auto& hostile = testing::hostileCases().at(GetParam());
    const Bytes pdf = hostile.build();
    for (const auto& operation : kOperations) {
        const Outcome outcome = runCapped(operation, pdf);
        // The figures of each run, for the record.
        std::printf("[hostile] %s | %s | %s | %.2f s | %ld MiB\n", hostile.name.c_str(), operation.name,
                    outcome.report.c_str(), outcome.seconds, outcome.peakKib / 1024);
        std::fflush(stdout);
        EXPECT_TRUE(outcome.exited) << operation.name << ": " << outcome.report;
        EXPECT_TRUE(readable(outcome.report)) << operation.name << ": " << outcome.report;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::Range<std::size_t>(0, testing::hostileCases().size()),
                         [](const auto& info) {
                             std::string name = testing::hostileCases().at(info.param).name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vellora::engine
