#pragma once

#include <stdexcept>
#include <string>

namespace vellora::engine {

// The one exception type of the engine. Its message is the user-readable text
// that screens and command-line users see.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cancelled operation is an EngineError whose message contains "cancelled";
// callers pass it through unwrapped and never show it to the user.
bool isCancellation(const std::exception& error);

[[noreturn]] void throwCancelled();

// Call from inside a catch block: rethrows the exception being handled as
// EngineError("<prefix>: <reason>"), the reason being the underlying message or
// "Unknown error". Cancellations pass through unchanged.
[[noreturn]] void rethrowWithPrefix(const std::string& prefix);

// As rethrowWithPrefix, the message being `lead` followed directly by the reason.
[[noreturn]] void rethrowWithLead(const std::string& lead);

}  // namespace vellora::engine
