/*
 * Classifies and rewraps exceptions: cancellation is an EngineError whose text contains
 * "cancelled", and rethrowWithLead, called inside a catch block, rethrows with a lead added,
 * passing cancellation and RasteriserNeeded through and keeping PasswordRequired's kind and an
 * EngineError's detail.
 */
#include "vellora/engine/core/error.hpp"

#include <cstring>
#include <exception>

namespace vellora::engine {

bool isCancellation(const std::exception& error) {
    return dynamic_cast<const EngineError*>(&error) != nullptr &&
           std::strstr(error.what(), "cancelled") != nullptr;
}

std::string detailOf(const std::exception& error) {
    const auto* engineError = dynamic_cast<const EngineError*>(&error);
    return engineError ? engineError->detail() : error.what();
}

void throwCancelled() { throw EngineError("Operation cancelled"); }

void rethrowWithLead(const std::string& lead) {
    try {
        throw;
    } catch (const std::exception& error) {
        if (isCancellation(error) || dynamic_cast<const RasteriserNeeded*>(&error)) throw;
        // An empty what() becomes "Unknown error", so a message never ends at the lead.
        const std::string reason = *error.what() ? error.what() : "Unknown error";
        // The detail of a wrapped engine failure stays with it.
        if (const auto* password = dynamic_cast<const PasswordRequired*>(&error)) {
            throw PasswordRequired(lead + reason, password->passwordWasWrong());
        }
        const auto* engineError = dynamic_cast<const EngineError*>(&error);
        throw EngineError(lead + reason, engineError ? engineError->detail() : std::string());
    } catch (...) {
        throw EngineError(lead + "Unknown error");
    }
}

void rethrowWithPrefix(const std::string& prefix) { rethrowWithLead(prefix + ": "); }

}  // namespace vellora::engine
