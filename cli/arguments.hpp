#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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
    std::optional<std::string> value(const std::string& name) const;  // the last one given
    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> values(const std::string& name) const;
    std::optional<double> number(const std::string& name) const;  // a positive number
    std::optional<int> integer(const std::string& name) const;     // a positive whole number
    // A comma-separated list of page numbers (1-based), "4,8"; `example` names one in the error.
    std::optional<std::vector<int>> pageNumbers(const std::string& name, const std::string& example) const;
    // Whole numbers separated by commas ("3,1,2"); anything else is a UsageError naming
    // `example`. Whether they are sensible page numbers is the caller's check.
    std::optional<std::vector<int>> integerList(const std::string& name, const std::string& example) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::vector<std::string>> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

}  // namespace vellora::cli
