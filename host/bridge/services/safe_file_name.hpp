#pragma once

#include <string>
#include <string_view>

namespace vellora::bridge {

// A name a page or a path hands in, made fit to name a file or an archive entry: the part after
// the last '/' or '\', without control characters, with the characters other systems forbid in
// names (<>:"|?*) as '_', and "document" for what is then empty, "." or "..".
std::string safeBaseName(std::string_view name);

}  // namespace vellora::bridge
