#pragma once

#include <memory>
#include <vector>

#include "vellora/engine/core/raster.hpp"

// The seam for running effects on a GPU image-operation library. An area is
// uploaded as an 8-bit height x width x 4 tensor; kernels read channel values
// normalised to 0..1 with nearest sampling, clamp reads outside the image to
// its edge, and write back quantised to 8 bits.
namespace vellora::engine::gpu {

enum class Kernel {
    Input,                   // the uploaded area
    GaussianBlur,            // kernelSize x kernelSize, `deviation`; rgb convolved, alpha 1
    ResizeNearest,           // to width x height: out(i, j) = in(floor(i W1/W2), floor(j H1/H2))
    InkReduction,            // rgb' = 1 - (1 - rgb)(1 - k)
    ThresholdInvert,         // gray = .299r + .587g + .114b; rgb' = gray <= threshold ? 1 : 0
    ChannelThresholdInvert,  // each of r, g, b: 1 if <= threshold, else 0
    Erode3x3,                // each channel: minimum over the 3 x 3 neighbourhood
    SubtractWeighted,        // rgb' = max(0, A.rgb - k B.rgb), alpha from A
    Invert,                  // rgb' = 1 - rgb
    Cast,                    // identity to 8 bits; ends every graph
};

struct Node {
    Kernel kernel = Kernel::Input;
    std::vector<int> inputs{};  // ids of earlier nodes
    double k = 0;
    double threshold = 0;
    int kernelSize = 0;
    double deviation = 0;
    int width = 0;
    int height = 0;
};

// Kernels in the order they run; node 0 is the input, the last node the output.
class Graph {
public:
    Graph() { nodes_.push_back(Node{}); }

    static constexpr int input = 0;
    int add(Node node) {
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    std::vector<Node> nodes_;
};

// One GPU context with its compiled kernels.
class Session {
public:
    virtual ~Session() = default;
    // Runs the graph on the area and returns the last node's 8-bit output
    // (of the size that node gives). Throws on any failure.
    virtual Raster run(const Raster& area, const Graph& graph) = 0;
};

// A new session, or nullptr when no GPU context with floating-point textures
// can be made. This build links no GPU image library, so it is always nullptr.
std::unique_ptr<Session> createSession();

}  // namespace vellora::engine::gpu
