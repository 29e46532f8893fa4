/*
 * Rejects a document whose page tree or page objects nest deeper than QPDF's recursion can take,
 * or that holds too many pages. pagesOf walks the tree with an explicit stack, keeping each page's
 * nearest inherited /Resources; each page then gets refuseDeepObjects and FormDrawLimit, in that
 * order.
 */
#include "core/structure_limits.hpp"

#include <set>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "core/form_draw_limit.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

struct PageNode {
    QPDFObjectHandle page;
    QPDFObjectHandle inheritedResources;  // the nearest ancestor's
};

// The page objects, found without recursion; throws when the tree is nested too deeply or holds
// too many pages.
std::vector<PageNode> pagesOf(QPDF& qpdf) {
    struct Pending {
        QPDFObjectHandle node;
        int depth;
        QPDFObjectHandle inheritedResources;
    };
    std::vector<PageNode> pages;
    std::set<QPDFObjGen> seenNodes;
    // The root starts at depth 1 with no inherited resources.
    std::vector<Pending> pending{{qpdf.getRoot().getKey("/Pages"), 1, QPDFObjectHandle::newNull()}};
    while (!pending.empty()) {
        auto [node, depth, inherited] = std::move(pending.back());
        pending.pop_back();
        if (!node.isDictionary()) continue;
        auto kids = node.getKey("/Kids");
        // A node without a /Kids array counts as a page, and the page past kMaxPages throws.
        if (!kids.isArray()) {
            pages.push_back({node, inherited});
            if (pages.size() > static_cast<std::size_t>(kMaxPages)) throw EngineError(kTooManyPagesReason);
            continue;
        }
        // Only nodes with kids are remembered, so a page named twice is listed twice and counts
        // twice toward kMaxPages.
        if (node.isIndirect() && !seenNodes.insert(node.getObjGen()).second) continue;
        // Checked after the repeat test: with the root at 1, a node with kids at depth 257 throws.
        if (depth > kMaxPageTreeDepth) throw EngineError(kDeepNestingReason);
        auto resources = node.getKey("/Resources");
        // A node's own /Resources dictionary replaces what it inherited, for itself and its kids.
        if (resources.isDictionary()) inherited = resources;
        for (auto& kid : kids.aitems()) pending.push_back({kid, depth + 1, inherited});
    }
    return pages;
}

// The deepest recursion of QPDF's copy of `page` into another document: a depth-first walk in
// the same order, with the same stops.
void refuseDeepObjects(const QPDFObjectHandle& page) {
    struct Frame {
        std::vector<QPDFObjectHandle> children;
        std::size_t next = 0;
    };
    std::set<QPDFObjGen> seen;
    std::vector<Frame> path;
    auto enter = [&](QPDFObjectHandle object, bool top) {
        if (object.isPagesObject()) return;
        if (object.isIndirect()) {
            // Each indirect object is entered once for the whole walk of this page.
            if (!seen.insert(object.getObjGen()).second) return;
            // Other pages are not entered, only the one the walk starts from.
            if (!top && object.isPageObject()) return;
        }
        Frame frame;
        if (object.isStream()) {
            frame.children.push_back(object.getDict());
        } else if (object.isArray()) {
            for (auto& item : object.aitems()) frame.children.push_back(item);
        } else if (object.isDictionary()) {
            for (auto& [key, value] : object.ditems()) frame.children.push_back(value);
        } else {
            return;
        }
        // path.size() is the current depth: with 5000 frames open, entering one more throws.
        if (static_cast<int>(path.size()) >= kMaxObjectDepth) throw EngineError(kDeepNestingReason);
        path.push_back(std::move(frame));
    };
    enter(page, true);
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.children.size()) {
            path.pop_back();
            continue;
        }
        enter(frame.children[frame.next++], false);
    }
}

}  // namespace

std::unique_ptr<QPDF> parseRefusingHostileStructure(std::span<const std::uint8_t> bytes) {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    try {
        qpdf->processMemoryFile("document", reinterpret_cast<const char*>(bytes.data()), bytes.size());
        refuseHostileStructure(*qpdf);
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception&) {
        // Any other parse failure gives null rather than an exception.
        return nullptr;
    }
    return qpdf;
}

void refuseHostileStructure(QPDF& qpdf) {
    const auto pages = pagesOf(qpdf);
    // Each page has its own seen set, so an object shared by many pages is walked once per page.
    for (const auto& node : pages) refuseDeepObjects(node.page);
    FormDrawLimit formDraws;
    for (const auto& node : pages) formDraws.refuse(node.page, node.inheritedResources);
}

}  // namespace vellora::engine
