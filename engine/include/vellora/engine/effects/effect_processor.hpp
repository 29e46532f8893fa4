#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "vellora/engine/effects/effects.hpp"
#include "vellora/engine/effects/gpu_session.hpp"
#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// Runs effects, on the GPU when it has a session and on the CPU otherwise.
// GPU failures never reach the caller: a failed blur or pixelate turns the
// GPU path off for the rest of this processor's life; a failed inner outline
// falls back for that area only. Thread-safe; GPU work runs one call at a time.
class EffectProcessor {
public:
    EffectProcessor();  // tries to create a GPU session
    explicit EffectProcessor(std::unique_ptr<gpu::Session> session);
    ~EffectProcessor();
    EffectProcessor(const EffectProcessor&) = delete;
    EffectProcessor& operator=(const EffectProcessor&) = delete;

    bool useGPU() const { return useGpu_.load(); }

    // The effect on the whole area, in place.
    void apply(Raster& area, const EffectParams& params);

    // The effect on a rectangle of `source` (clamped to it), as a new raster
    // of the clamped size; the source is not modified. An empty rectangle
    // gives a 0 x 0 raster.
    Raster applyToRegion(const Raster& source, double x, double y, double width, double height,
                         const EffectParams& params);

private:
    using GraphBuilder = std::function<int(gpu::Graph& graph, int input)>;
    // Runs the graph the builder makes on the area; throws without a session.
    Raster runGpuOp(const Raster& area, const GraphBuilder& build);
    // True when the GPU replaced the area; false when the CPU path must run.
    bool tryGpu(Raster& area, const GraphBuilder& build, bool disableOnFailure);

    std::unique_ptr<gpu::Session> session_;
    std::atomic<bool> useGpu_;
    std::mutex gpuMutex_;
};

// The processor behind applyEffect, created on first use.
EffectProcessor& sharedEffectProcessor();

}  // namespace vellora::engine
