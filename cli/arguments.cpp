/*
 * Implements Arguments: the constructor sorts every token into flags, option values or positionals
 * in one pass and rejects anything undeclared. The accessors then parse the stored text only when
 * asked, turning bad text into a UsageError that names the option.
 */
#include "arguments.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vellora::cli {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and any token not starting with '-' are positional.
        if (arg.size() < 2 || arg[0] != '-') {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // The token is split at its first '=', so "--page=3" gives name "--page" and value "3",
        // and "--page=" gives an empty value.
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        // A flag written with a value, such as "--help=1", is not taken as a flag; it falls
        // through and is an unknown option unless the name also takes a value.
        if (flags.count(name) && !inlineValue) {
            flags_.insert(name);
        } else if (valueOptions.count(name)) {
            // A value given in a separate token takes the next token even if that token starts
            // with '-'.
            if (!inlineValue && i + 1 >= args.size()) throw UsageError("Option " + name + " needs a value");
            // A repeated option keeps its last value.
            values_[name] = inlineValue ? *inlineValue : args[++i];
        } else {
            throw UsageError("Unknown option " + name);
        }
    }
}

std::optional<std::string> Arguments::value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> Arguments::number(const std::string& name) const {
    const auto text = value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double parsed = std::strtod(text->c_str(), &end);
    // The empty check is needed because strtod on "" leaves `end` at the terminator. This rejects
    // "3x", "inf", "nan", 0 and negatives, while strtod still lets leading whitespace such as " 3"
    // through.
    if (text->empty() || *end != '\0' || !std::isfinite(parsed) || parsed <= 0) {
        throw UsageError("Option " + name + " needs a positive number, not \"" + *text + "\"");
    }
    return parsed;
}

std::optional<int> Arguments::integer(const std::string& name) const {
    const auto text = value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const long parsed = std::strtol(text->c_str(), &end, 10);
    // The bound keeps the cast to int exact; a strtol overflow clamps to LONG_MAX, which the same
    // bound rejects.
    if (text->empty() || *end != '\0' || parsed <= 0 || parsed > 1'000'000) {
        throw UsageError("Option " + name + " needs a positive whole number, not \"" + *text + "\"");
    }
    return static_cast<int>(parsed);
}

std::optional<engine::PageRanges> Arguments::pageRanges(const std::string& name) const {
    const auto text = value(name);
    if (!text) return std::nullopt;
    try {
        // Syntax errors in page ranges come back as UsageErrors prefixed with the option name.
        return engine::PageRanges::parse(*text);
    } catch (const engine::PageRangeSyntaxError& error) {
        throw UsageError(name + ": " + error.what());
    }
}

}  // namespace vellora::cli
