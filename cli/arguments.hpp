#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "vellora/engine/core/page_ranges.hpp"

namespace vellora::cli {

// A mistake in the command line; the program prints it with the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one command: options that take a value ("--page 3",
// "--page=3", "-o out.png"), flags ("--help") and positional arguments.
// Anything not declared is a UsageError.
class Arguments {
public:
    Arguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags = {});

    bool flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> value(const std::string& name) const;
    std::optional<double> number(const std::string& name) const;  // a positive number
    std::optional<int> integer(const std::string& name) const;     // a positive whole number
    // Pages as users name them ("1-3, 7, 10-z"); text that names no pages is a UsageError.
    std::optional<engine::PageRanges> pageRanges(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

}  // namespace vellora::cli
