#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The signature path text: "M" / "L" commands with two numbers each.
namespace vellora::engine::signature_path {

// A run of the path text: either a command with its two number texts, or anything else.
struct Piece {
    std::string_view text;  // exactly as written
    char command = 0;       // 'M' or 'L'; 0 for other text
    std::string_view xText;
    std::string_view yText;
    std::optional<double> x;  // set when the number text parses completely
    std::optional<double> y;
};

std::vector<Piece> split(std::string_view path);

}  // namespace vellora::engine::signature_path
