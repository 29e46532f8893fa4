#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "pixels.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"
#include "vellora/engine/effects/effect_processor.hpp"

namespace vellora::engine {
namespace {

// A GPU context that is lost: every run fails. It records the graphs it was
// given, which are what a GPU library would compile.
class LostGpuSession : public gpu::Session {
public:
    explicit LostGpuSession(std::vector<gpu::Graph>& graphs) : graphs_(graphs) {}
    Raster run(const Raster&, const gpu::Graph& graph) override {
        graphs_.push_back(graph);
        throw std::runtime_error("context lost");
    }

private:
    std::vector<gpu::Graph>& graphs_;
};

std::vector<gpu::Kernel> kernelsOf(const gpu::Graph& graph) {
    std::vector<gpu::Kernel> kernels;
    for (const gpu::Node& node : graph.nodes()) kernels.push_back(node.kernel);
    return kernels;
}

Raster sample() {
    Raster area = testing::filledRaster(30, 20, testing::kWhite);
    testing::fillRect(area, 5, 5, 12, 8, testing::kBlack);
    return area;
}

// Without a GPU library there is no session, and the effects run on the CPU.
TEST(EffectProcessor, WithoutGpuUsesTheCpuPath) {
    EXPECT_EQ(gpu::createSession(), nullptr);
    EffectProcessor processor;
    EXPECT_FALSE(processor.useGPU());
    Raster area = sample(), expected = sample();
    processor.apply(area, {.method = "blur", .radius = 2});
    gaussianBlur(expected, 2);
    EXPECT_EQ(area.pixels, expected.pixels);
}

// A failed blur turns the GPU off for good: the next pixelate goes straight
// to the CPU. The caller never sees the GPU's error.
TEST(EffectProcessor, BlurFailureSwitchesTheGpuOff) {
    std::vector<gpu::Graph> graphs;
    EffectProcessor processor(std::make_unique<LostGpuSession>(graphs));
    ASSERT_TRUE(processor.useGPU());

    Raster area = sample(), expected = sample();
    processor.apply(area, {.method = "blur", .radius = 0.4});
    gaussianBlur(expected, 0.4);
    EXPECT_EQ(area.pixels, expected.pixels);
    EXPECT_FALSE(processor.useGPU());
    ASSERT_EQ(graphs.size(), 1u);
    // Below one pixel the GPU kernel is still 3 x 3 with deviation 1.
    const gpu::Node& blur = graphs[0].nodes()[1];
    EXPECT_EQ(blur.kernel, gpu::Kernel::GaussianBlur);
    EXPECT_EQ(blur.kernelSize, 3);
    EXPECT_EQ(blur.deviation, 1.0);
    EXPECT_EQ(graphs[0].nodes().back().kernel, gpu::Kernel::Cast);

    Raster blocks = sample(), expectedBlocks = sample();
    processor.apply(blocks, {.method = "pixelate", .radius = 4});
    pixelate(expectedBlocks, 4);
    EXPECT_EQ(blocks.pixels, expectedBlocks.pixels);
    EXPECT_EQ(graphs.size(), 1u);
}

TEST(EffectProcessor, PixelateFailureSwitchesTheGpuOff) {
    std::vector<gpu::Graph> graphs;
    EffectProcessor processor(std::make_unique<LostGpuSession>(graphs));
    Raster area = sample();
    processor.apply(area, {.method = "pixelate", .radius = 7.8});
    EXPECT_FALSE(processor.useGPU());
    ASSERT_EQ(graphs.size(), 1u);
    const auto& nodes = graphs[0].nodes();
    ASSERT_EQ(nodes.size(), 4u);  // input, down, up, cast
    EXPECT_EQ(nodes[1].width, 30 / 7);
    EXPECT_EQ(nodes[1].height, 20 / 7);
    EXPECT_EQ(nodes[2].width, 30);
    EXPECT_EQ(nodes[2].height, 20);
}

// A failed inner outline falls back for that area only; the GPU is tried
// again for the next one.
TEST(EffectProcessor, InnerOutlineFailureKeepsTheGpu) {
    std::vector<gpu::Graph> graphs;
    EffectProcessor processor(std::make_unique<LostGpuSession>(graphs));
    Raster area = sample(), expected = sample();
    processor.apply(area, {.method = "inner-outline", .factor = 0.9, .retainColors = true});
    outlineInk(expected, 0.9, 0.5, true);
    EXPECT_EQ(area.pixels, expected.pixels);
    EXPECT_TRUE(processor.useGPU());

    processor.apply(area, {.method = "inner-outline", .factor = 0.7, .drawOutline = false});
    ASSERT_EQ(graphs.size(), 2u);
    using gpu::Kernel;
    EXPECT_EQ(kernelsOf(graphs[0]), (std::vector<Kernel>{Kernel::Input, Kernel::ChannelThresholdInvert,
                                                          Kernel::Erode3x3, Kernel::SubtractWeighted,
                                                          Kernel::Invert, Kernel::Cast}));
    EXPECT_EQ(graphs[0].nodes()[3].inputs, (std::vector<int>{1, 2}));
    EXPECT_EQ(kernelsOf(graphs[1]), (std::vector<Kernel>{Kernel::Input, Kernel::InkReduction, Kernel::Cast}));
    EXPECT_EQ(graphs[1].nodes()[1].k, 0.7);
}

}  // namespace
}  // namespace vellora::engine
