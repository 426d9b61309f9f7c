/*
 * Turns page range text such as "1-3,z" into a list of 1-based page numbers. A first pass reads
 * the characters into numbers and the separators between them, and throws std::runtime_error on
 * bad syntax. A second pass checks each number against pageCount and expands each dash into a run,
 * which may count down.
 */
#include "finishing/PageRange.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace folivo {

namespace {

enum class Separator { Comma, Dash };

// Past this a number is out of range whatever the page count; saturating keeps
// absurdly long digit runs from overflowing.
constexpr std::int64_t kNumberCeiling = 1'000'000'000'000;

} // namespace

std::vector<int> parsePageRange(std::string_view text, int pageCount)
{
    enum class State { Top, InNumber, AfterNumber } state = State::Top;
    std::vector<std::int64_t> numbers;
    std::vector<Separator> separators; // separators[i] precedes numbers[i + 1]
    std::int64_t current = 0;
    bool lastSeparatorWasDash = false;

    for (const char ch : text) {
        if (ch >= '0' && ch <= '9') {
            if (state == State::AfterNumber)
                throw std::runtime_error("digit not expected");
            state = State::InNumber;
            // Digits accumulate into current, and the saturation below caps it, so a huge number
            // fails only at the range check.
            current = current * 10 + (ch - '0');
            if (current > kNumberCeiling)
                current = kNumberCeiling;
        } else if (ch == 'z') {
            if (state != State::Top)
                throw std::runtime_error("z not expected");
            state = State::AfterNumber;
            // "z" means the last page; the AfterNumber state rejects a digit after it, as in "z5",
            // and a second "z".
            current = pageCount;
        } else if (ch == ',' || ch == '-') {
            // A leading separator, or two in a row such as "1,,2", is rejected here.
            if (state == State::Top)
                throw std::runtime_error("unexpected separator");
            numbers.push_back(current);
            current = 0;
            state = State::Top;
            if (ch == ',') {
                // A comma resets the dash check, so "1-3,5-7" is accepted.
                lastSeparatorWasDash = false;
                separators.push_back(Separator::Comma);
            } else {
                // "1-3-5" is no run.
                if (lastSeparatorWasDash)
                    throw std::runtime_error("unexpected dash");
                lastSeparatorWasDash = true;
                separators.push_back(Separator::Dash);
            }
        } else {
            throw std::runtime_error("unexpected character");
        }
    }
    // Empty text and a trailing separator, as in "4-", both end here in state Top.
    if (state == State::Top)
        throw std::runtime_error("number expected");
    numbers.push_back(current);

    std::vector<int> pages;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::int64_t number = numbers[i];
        // Zero, and any number above pageCount (a capped one too), is rejected; with pageCount 0
        // even "z" fails.
        if (number < 1 || number > pageCount)
            throw std::runtime_error("number " + std::to_string(number) + " out of range");
        const int page = static_cast<int>(number);
        if (i == 0 || separators[i - 1] == Separator::Comma) {
            pages.push_back(page);
            continue;
        }
        // A run starts after the page already pushed: "2-5" gives 2,3,4,5, "5-2" gives 5,4,3,2,
        // and "3-3" adds nothing after 3.
        const int from = pages.back();
        if (page > from) {
            for (int p = from + 1; p <= page; ++p)
                pages.push_back(p);
        } else {
            for (int p = from - 1; p >= page; --p)
                pages.push_back(p);
        }
    }
    return pages;
}

} // namespace folivo
