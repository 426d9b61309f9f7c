#pragma once

#include <string_view>
#include <vector>

namespace folivo {

// The 1-based pages a range names, in order. The text is a comma-separated list of
// items; an item is a number, "z" (the last page) or two of these joined by "-"
// (an ascending or descending run, both ends included). Throws std::runtime_error
// with one of "number expected", "digit not expected", "z not expected",
// "unexpected separator", "unexpected dash", "unexpected character" or
// "number N out of range" (any number outside 1..pageCount).
std::vector<int> parsePageRange(std::string_view text, int pageCount);

} // namespace folivo
