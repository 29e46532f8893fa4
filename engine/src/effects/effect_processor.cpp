/*
 * Applies a named effect to a raster, trying a GPU graph first and falling back to the CPU
 * functions. apply picks the effect by its method name; tryGpu asks a builder lambda to describe
 * the effect as graph nodes, and runGpuOp runs that graph under a mutex and checks the output
 * size. The atomic useGpu_ flag is shared by all callers: a failed blur or pixelate graph clears
 * it for the rest of the processor's life, while a failed inner-outline graph only falls back for
 * that call.
 */
#include "vellora/engine/effects/effect_processor.hpp"

#include <algorithm>
#include <cmath>

#include "vellora/engine/effects/cpu_effects.hpp"
#include "vellora/engine/effects/region.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

using gpu::Graph;
using gpu::Kernel;
using gpu::Node;

// floor(value) as a pixel count, at least `least`; NaN counts as `least`.
int wholePixelsAtLeast(double value, int least) {
    const double floored = std::floor(value);
    // Worked example: 2.7 with least 1 gives 2, 0.4 gives 1, and NaN fails the comparison and
    // gives 1; the 1e9 cap keeps the cast to int in range.
    return floored > least ? static_cast<int>(std::min(floored, 1e9)) : least;
}

// Kernel size and deviation as the GPU blur uses them: a kernel spanning
// about one deviation each way, at least 3 x 3.
int blurGraph(Graph& graph, int input, double radius) {
    // Radius 4.6 gives a kernel of 9 and a deviation of 4.6; radius 0.5 gives a kernel of 3 and a
    // deviation of 1.
    const int kernelSize = std::max(3, 2 * wholePixelsAtLeast(radius, 0) + 1);
    const double deviation = std::max(1.0, std::isnan(radius) ? 0.0 : radius);
    return graph.add(Node{.kernel = Kernel::GaussianBlur, .inputs = {input}, .kernelSize = kernelSize,
                          .deviation = deviation});
}

int pixelateGraph(Graph& graph, int input, double radius, int width, int height) {
    const int block = wholePixelsAtLeast(radius, 1);
    // Nearest shrinking, then growing back, makes the blocks. A 100 x 50 area with radius 8 goes
    // to 12 x 6 and back to 100 x 50; the max(1, ...) stops a zero size when the block is larger
    // than the area.
    const int down = graph.add(Node{.kernel = Kernel::ResizeNearest, .inputs = {input},
                                    .width = std::max(1, width / block), .height = std::max(1, height / block)});
    return graph.add(Node{.kernel = Kernel::ResizeNearest, .inputs = {down}, .width = width, .height = height});
}

int innerOutlineGraph(Graph& graph, int input, const EffectParams& params) {
    if (!params.drawOutline) {
        return graph.add(Node{.kernel = Kernel::InkReduction, .inputs = {input}, .k = params.factor});
    }
    const Kernel threshold = params.retainColors ? Kernel::ChannelThresholdInvert : Kernel::ThresholdInvert;
    // With retainColors the threshold is taken per channel, not on the whole pixel.
    const int mask = graph.add(Node{.kernel = threshold, .inputs = {input}, .threshold = params.balance});
    const int eroded = graph.add(Node{.kernel = Kernel::Erode3x3, .inputs = {mask}});
    // The mask minus its eroded copy leaves only the ink's edge ring, weighted by factor, before
    // the inversion.
    const int shaded =
        graph.add(Node{.kernel = Kernel::SubtractWeighted, .inputs = {mask, eroded}, .k = params.factor});
    return graph.add(Node{.kernel = Kernel::Invert, .inputs = {shaded}});
}

}  // namespace

EffectProcessor::EffectProcessor() : EffectProcessor(gpu::createSession()) {}

EffectProcessor::EffectProcessor(std::unique_ptr<gpu::Session> session)
    : session_(std::move(session)), useGpu_(session_ != nullptr) {}

EffectProcessor::~EffectProcessor() = default;

Raster EffectProcessor::runGpuOp(const Raster& area, const GraphBuilder& build) {
    if (!session_) throw EngineError("No GPU session");
    Graph graph;
    const int output = build(graph, Graph::input);
    // A Cast node is appended after the builder's output, whatever that output is.
    graph.add(Node{.kernel = Kernel::Cast, .inputs = {output}});
    // The session is run by one caller at a time; building the graph happens before the lock.
    std::lock_guard lock(gpuMutex_);
    Raster result = session_->run(area, graph);
    if (result.width != area.width || result.height != area.height) {
        throw EngineError("Failed to create output tensor");
    }
    return result;
}

bool EffectProcessor::tryGpu(Raster& area, const GraphBuilder& build, bool disableOnFailure) {
    if (!useGpu_.load()) return false;
    try {
        area = runGpuOp(area, build);
        return true;
    } catch (...) {
        // Any GPU failure is the CPU path's cue, never the caller's error.
        if (disableOnFailure) useGpu_.store(false);
        return false;
    }
}

void EffectProcessor::apply(Raster& area, const EffectParams& params) {
    if (area.width <= 0 || area.height <= 0) return;
    const std::string& method = params.method;
    const double radius = params.radius;
    if (method == "blur") {
        auto build = [radius](Graph& graph, int input) { return blurGraph(graph, input, radius); };
        if (!tryGpu(area, build, true)) gaussianBlur(area, radius);
    } else if (method == "pixelate") {
        auto build = [radius, &area](Graph& graph, int input) {
            return pixelateGraph(graph, input, radius, area.width, area.height);
        };
        if (!tryGpu(area, build, true)) pixelate(area, radius);
    } else if (method == "inner-outline") {
        auto build = [&params](Graph& graph, int input) { return innerOutlineGraph(graph, input, params); };
        // Passing false here leaves the GPU on for blur and pixelate even when this graph fails.
        if (tryGpu(area, build, false)) return;
        if (params.drawOutline) {
            outlineInk(area, params.factor, params.balance, params.retainColors);
        } else {
            reduceInk(area, params.factor);
        }
    } else if (method == "add-text") {
        drawCentredText(area, params.text, params.fontSize, params.clearBackground);
    }
    // "cutout" has no effect step: the caller paints the area white.
}

Raster EffectProcessor::applyToRegion(const Raster& source, double x, double y, double width, double height,
                                      const EffectParams& params) {
    // The effect runs on a copy of the clamped region, so the source raster is never changed.
    Raster area = copyRegion(source, clampRegion(source, x, y, width, height));
    apply(area, params);
    return area;
}

EffectProcessor& sharedEffectProcessor() {
    // Built on the first call; C++ makes that first construction happen once even with concurrent
    // callers.
    static EffectProcessor processor;
    return processor;
}

void applyEffect(Raster& area, const EffectParams& params) { sharedEffectProcessor().apply(area, params); }

}  // namespace vellora::engine
