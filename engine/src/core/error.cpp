#include "vellora/engine/core/error.hpp"

#include <cstring>
#include <exception>

namespace vellora::engine {

bool isCancellation(const std::exception& error) {
    return dynamic_cast<const EngineError*>(&error) != nullptr &&
           std::strstr(error.what(), "cancelled") != nullptr;
}

void throwCancelled() { throw EngineError("Operation cancelled"); }

void rethrowWithLead(const std::string& lead) {
    try {
        throw;
    } catch (const std::exception& error) {
        if (isCancellation(error)) throw;
        const std::string reason = *error.what() ? error.what() : "Unknown error";
        throw EngineError(lead + reason);
    } catch (...) {
        throw EngineError(lead + "Unknown error");
    }
}

void rethrowWithPrefix(const std::string& prefix) { rethrowWithLead(prefix + ": "); }

}  // namespace vellora::engine
