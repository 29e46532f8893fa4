#pragma once

#include <stdexcept>
#include <string>

namespace vellora::bridge {

// Thrown by route handlers to answer with a status and `{"error": message}`; the router turns it
// into the response, so handlers can bail out from any depth.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

inline HttpError badRequest(const std::string& message) { return {400, message}; }
inline HttpError forbidden(const std::string& message) { return {403, message}; }
inline HttpError notFound(const std::string& message) { return {404, message}; }

}  // namespace vellora::bridge
