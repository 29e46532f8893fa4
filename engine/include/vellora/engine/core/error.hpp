#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vellora::engine {

// The one exception type of the engine. Its message is the user-readable text
// that screens and command-line users see; `detail` is what a library said about the
// failure, kept for "Show details" and the debug log (empty when there is nothing more).
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EngineError(const std::string& message, std::string detail)
        : std::runtime_error(message), detail_(std::move(detail)) {}

    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// Reading the document needs the rasteriser, which this program does not carry; the message
// is the reason the document is refused without it. A program that carries the rasteriser
// beside it hands the work over; the error passes through wrapping unchanged.
class RasteriserNeeded : public EngineError {
public:
    using EngineError::EngineError;
};

// Loading met a document that needs its open password: none was given ("the file is protected
// by a password") or the one given does not open it ("the password is wrong"). Screens ask for
// the password on this error instead of showing it; wrapping adds its prefix and keeps the type.
class PasswordRequired : public EngineError {
public:
    PasswordRequired(const std::string& message, bool passwordWasWrong)
        : EngineError(message), passwordWasWrong_(passwordWasWrong) {}

    bool passwordWasWrong() const { return passwordWasWrong_; }

private:
    bool passwordWasWrong_;
};

// The detail of an EngineError, or the text of any other exception.
std::string detailOf(const std::exception& error);

// A cancelled operation is an EngineError whose message contains "cancelled";
// callers pass it through unwrapped and never show it to the user.
bool isCancellation(const std::exception& error);

[[noreturn]] void throwCancelled();

// Call from inside a catch block: rethrows the exception being handled as
// EngineError("<prefix>: <reason>"), the reason being the underlying message or
// "Unknown error". Cancellations and RasteriserNeeded pass through unchanged.
[[noreturn]] void rethrowWithPrefix(const std::string& prefix);

// As rethrowWithPrefix, the message being `lead` followed directly by the reason.
[[noreturn]] void rethrowWithLead(const std::string& lead);

}  // namespace vellora::engine
