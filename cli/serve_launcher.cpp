#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "commands.hpp"

namespace vellora::cli {

// The headless door is its own program beside this one, so that the other commands do not load
// the HTTP and TLS libraries at every start (a tenth of a one-page render).
int launchServe(const CommandArgs& args) {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) throw std::runtime_error(std::string("Cannot find vellora-serve: ") + std::strerror(errno));
    const auto server = std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path() /
                        "vellora-serve";

    std::vector<char*> argv{const_cast<char*>("vellora-cli serve")};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(server.c_str(), argv.data());
    throw std::runtime_error("Cannot start " + server.string() + ": " + std::strerror(errno));
}

}  // namespace vellora::cli
