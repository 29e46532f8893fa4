/*
 * Reads the batch's file list from a manifest and parses the --shard option. The manifest's format
 * is chosen by its first non-space character: '[' means JSON, and anything else means one path a
 * line. Relative paths are then resolved against the manifest's folder. Each malformed input
 * becomes a UsageError that quotes the offending text or path.
 */
#include "batch_file_list.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"

namespace vellora::cli {

namespace {

// The characters isspace accepts in the C locale.
constexpr std::string_view kSpace = " \t\r\n\f\v";

std::vector<std::string> jsonPaths(const std::string& text, const std::string& manifestPath) {
    try {
        // Parse errors and arrays holding non-strings both throw here, and both become a
        // UsageError.
        return nlohmann::json::parse(text).get<std::vector<std::string>>();
    } catch (const std::exception& error) {
        throw UsageError("the manifest " + manifestPath + " is not a JSON array of paths: " + error.what());
    }
}

std::vector<std::string> linePaths(const std::string& text) {
    std::vector<std::string> paths;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline splits on '\n' only, so the '\r' of CRLF files is stripped here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(kSpace);
        // Kept lines are stored unchanged, including any leading or trailing spaces.
        if (first == std::string::npos || line[first] == '#') continue;
        paths.push_back(line);
    }
    return paths;
}

// A whole number that is all of `text`.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    // from_chars rejects a leading '+' or whitespace and fails on overflow. "-1" parses and is
    // left to the caller's range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> readManifest(const std::string& manifestPath) {
    std::ifstream file(manifestPath, std::ios::binary);
    std::ostringstream content;
    // An empty file also fails here, because inserting an empty stream buffer sets failbit, so it
    // reads as unreadable rather than listing nothing.
    if (!file || !(content << file.rdbuf())) throw UsageError("cannot read the manifest " + manifestPath);
    const std::string text = content.str();
    const auto first = text.find_first_not_of(kSpace);
    // A line-format manifest whose first path starts with '[' is read as JSON.
    const bool json = first != std::string::npos && text[first] == '[';
    std::vector<std::string> paths = json ? jsonPaths(text, manifestPath) : linePaths(text);
    if (paths.empty()) throw UsageError("the manifest " + manifestPath + " lists no file");

    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    for (auto& path : paths) {
        // Only the JSON form can hold an empty path, since blank lines are skipped.
        if (path.empty()) throw UsageError("the manifest " + manifestPath + " lists an empty path");
        // For example, manifest "lists/m.txt" naming "a.pdf" gives "lists/a.pdf"; a manifest in
        // the current folder has an empty parent, so its paths stay unchanged.
        if (std::filesystem::path(path).is_relative()) path = (folder / path).string();
    }
    return paths;
}

engine::Shard parseShard(const std::string& text) {
    const auto slash = text.find('/');
    const std::string_view view = text;
    // Text without a slash fails, and "2/3/4" fails because "3/4" is not a whole number.
    const auto index = slash == std::string::npos ? std::nullopt : wholeNumber(view.substr(0, slash));
    const auto count = slash == std::string::npos ? std::nullopt : wholeNumber(view.substr(slash + 1));
    // For example, "0/3", "4/3" and "1/0" are all refused, while "3/3" is accepted.
    if (!index || !count || *count < 1 || *index < 1 || *index > *count)
        throw UsageError("--shard expects I/N, whole numbers with 1 <= I <= N, not \"" + text + "\"");
    return {*index, *count};
}

}  // namespace vellora::cli
