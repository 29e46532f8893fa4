#include "vellora/engine/effects/gpu_session.hpp"

namespace vellora::engine::gpu {

// No GPU image library is linked into this build, so there is never a
// context with floating-point textures to run kernels on; the effects take
// their CPU path. A backend plugs in here.
std::unique_ptr<Session> createSession() { return nullptr; }

}  // namespace vellora::engine::gpu
