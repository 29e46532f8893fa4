// The file-system scope's path checks with paths from outside. A fixed tree of folders holds
// the allowed folder, a picked file outside it, and symbolic links that lead out, loop, or
// dangle; "{root}" in the input stands for that tree. resolve() must either refuse (403) or
// give a canonical path that is inside the scope, also as the system reads it (up to a NUL).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridge/http/http_error.hpp"
#include "bridge/services/file_system_scope.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vellora;

struct ScopeTree {
    bridge::testing::TempDir root;
    fs::path allowed;
    fs::path picked;
    bridge::FileSystemScope scope;

    ScopeTree() {
        const fs::path base = fs::canonical(root.path());
        allowed = base / "allowed";
        picked = base / "outside/picked.pdf";
        fs::create_directories(allowed / "sub");
        fs::create_directories(base / "outside/folder");
        bridge::testing::writeText(picked, "%PDF-1.4");
        bridge::testing::writeText(allowed / "sub/file.pdf", "%PDF-1.4");
        fs::create_symlink("../outside", allowed / "out");
        fs::create_symlink("../outside/new.pdf", allowed / "dangling-out");
        fs::create_symlink("sub/new.pdf", allowed / "dangling-in");
        fs::create_symlink("loop", allowed / "loop");
        fs::create_symlink(allowed / "sub", base / "outside/back-in");
        scope.allowTree(allowed);
        scope.allowPicked(picked);
    }

    bool inside(const fs::path& canonical) const {
        if (canonical == picked) return true;
        auto [folderEnd, pathAt] = std::mismatch(allowed.begin(), allowed.end(), canonical.begin(), canonical.end());
        return folderEnd == allowed.end();
    }
};

ScopeTree& tree() {
    static ScopeTree instance;
    return instance;
}

[[noreturn]] void fault(const std::string& input, const std::string& what) {
    std::fprintf(stderr, "resolve(\"%s\"): %s\n", input.c_str(), what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopeTree& scope = tree();
    std::string input(reinterpret_cast<const char*>(data), size);
    for (auto at = input.find("{root}"); at != std::string::npos; at = input.find("{root}")) {
        input.replace(at, 6, scope.allowed.parent_path().string());
    }
    fs::path resolved;
    try {
        resolved = scope.scope.resolve(input);
    } catch (const bridge::HttpError& refusal) {
        if (refusal.status() != 403) fault(input, "refused with " + std::to_string(refusal.status()));
        return 0;
    }
    if (!resolved.is_absolute()) fault(input, "gave a relative path " + resolved.string());
    for (const auto& part : resolved) {
        if (part == "." || part == "..") fault(input, "gave a path that is not canonical: " + resolved.string());
    }
    if (!scope.inside(resolved)) fault(input, "let out " + resolved.string());
    // The system stops reading a path at its first NUL: that path must be inside too.
    const std::string asSystemReadsIt = resolved.c_str();
    fs::path reached;
    try {
        reached = bridge::canonicalise(asSystemReadsIt);
    } catch (const fs::filesystem_error&) {
        return 0;  // a path the system cannot follow either
    }
    if (!scope.inside(reached)) fault(input, "lets the system reach " + asSystemReadsIt);
    return 0;
}
