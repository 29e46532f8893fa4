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
        if (arg.size() < 2 || arg[0] != '-') {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        if (flags.count(name) && !inlineValue) {
            flags_.insert(name);
        } else if (valueOptions.count(name)) {
            if (!inlineValue && i + 1 >= args.size()) throw UsageError("Option " + name + " needs a value");
            values_[name].push_back(inlineValue ? *inlineValue : args[++i]);
        } else {
            throw UsageError("Unknown option " + name);
        }
    }
}

std::optional<std::string> Arguments::value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> Arguments::values(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<double> Arguments::number(const std::string& name) const {
    const auto text = value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double parsed = std::strtod(text->c_str(), &end);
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
    if (text->empty() || *end != '\0' || parsed <= 0 || parsed > 1'000'000) {
        throw UsageError("Option " + name + " needs a positive whole number, not \"" + *text + "\"");
    }
    return static_cast<int>(parsed);
}

std::optional<std::vector<int>> Arguments::pageNumbers(const std::string& name, const std::string& example) const {
    auto pages = integerList(name, example);
    for (int page : pages.value_or(std::vector<int>{})) {
        if (page < 1) throw UsageError(name + " must list page numbers, e.g. " + example);
    }
    return pages;
}

std::optional<std::vector<int>> Arguments::integerList(const std::string& name, const std::string& example) const {
    const auto text = value(name);
    if (!text) return std::nullopt;
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(text->find(',', start), text->size());
        const std::string item = text->substr(start, comma - start);
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
            throw UsageError(name + " must list page numbers, e.g. " + example);
        }
        numbers.push_back(static_cast<int>(parsed));
        if (comma == text->size()) return numbers;
        start = comma + 1;
    }
}

}  // namespace vellora::cli
