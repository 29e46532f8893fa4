/*
 * Serializes a launch request into length-prefixed little-endian bytes and parses it back with a
 * bounds-checked reader. It also renders arguments as quoted, escaped strings for the console
 * report. Encoding writes a count, the working directory, then each argument; decoding accepts
 * only input whose strings use up every byte exactly.
 */
#include "launch_message.hpp"

#include <cstdio>

namespace vellora::desktop {
namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> u32() {
    // The offset never exceeds the size, so this subtraction cannot wrap; it counts the bytes
    // still unread.
    if (bytes_.size() - offset_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[offset_ + i]} << (8 * i);
    offset_ += 4;
    return value;
  }

  std::optional<std::string> string() {
    const auto length = u32();
    // Fails either when the length itself is truncated or when fewer than `length` bytes remain.
    if (!length || bytes_.size() - offset_ < *length) return std::nullopt;
    std::string value(reinterpret_cast<const char*>(bytes_.data() + offset_), *length);
    offset_ += *length;
    return value;
  }

  bool atEnd() const { return offset_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::vector<std::uint8_t> encodeLaunchRequest(const LaunchRequest& request) {
  std::vector<std::uint8_t> out;
  // The +1 accounts for the working directory, so two arguments give a count of 3.
  putU32(out, static_cast<std::uint32_t>(request.args.size() + 1));
  const auto putString = [&out](const std::string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  };
  putString(request.workingDirectory);
  for (const auto& arg : request.args) putString(arg);
  return out;
}

std::optional<LaunchRequest> decodeLaunchRequest(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxLaunchRequestBytes) return std::nullopt;
  Reader reader(bytes);
  const auto count = reader.u32();
  // Every string needs at least its 4-byte length, which bounds a forged count.
  if (!count || *count == 0 || *count > bytes.size() / 4) return std::nullopt;
  LaunchRequest request;
  auto cwd = reader.string();
  if (!cwd) return std::nullopt;
  request.workingDirectory = std::move(*cwd);
  for (std::uint32_t i = 1; i < *count; ++i) {
    auto arg = reader.string();
    if (!arg) return std::nullopt;
    request.args.push_back(std::move(*arg));
  }
  // Trailing bytes after the last string make the whole message invalid.
  if (!reader.atEnd()) return std::nullopt;
  return request;
}

std::string formatArgumentList(const std::vector<std::string>& args) {
  std::string out = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    appendQuoted(out, args[i]);
  }
  out += ']';
  return out;
}

void reportSecondLaunch(std::ostream& out, const LaunchRequest& request) {
  out << "🔄 Single instance: Second launch detected\n"
      << "   Args: " << formatArgumentList(request.args) << '\n'
      << "   CWD: " << request.workingDirectory << '\n'
      << std::flush;
}

}  // namespace vellora::desktop
