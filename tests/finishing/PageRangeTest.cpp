/*
 * Tests parsePageRange, which turns text such as "1-3,5-4" into 1-based page numbers for a
 * document of count pages. It keeps the written order and any repeats, and "z" stands for the last
 * page. Each kind of bad input throws std::runtime_error with its own fixed message.
 */
#include "finishing/PageRange.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace folivo {
namespace {

TEST(PageRange, SelectsPagesInTheOrderWritten)
{
    const struct {
        const char* text;
        int count;
        std::vector<int> pages;
    } cases[] = {
        {"1-z", 4, {1, 2, 3, 4}}, {"z-1", 3, {3, 2, 1}},           {"2", 5, {2}},   {"z", 5, {5}},
        {"3,1,3", 5, {3, 1, 3}},  {"1-3,5-4", 5, {1, 2, 3, 5, 4}}, {"2-2", 5, {2}}, {"007", 9, {7}},
        {"1-z", 1, {1}},
    };
    // "z-1" with 3 pages runs backwards to 3, 2, 1, "2-2" yields a single page, and leading zeros
    // are read away, so "007" is 7.
    for (const auto& c : cases)
        EXPECT_EQ(parsePageRange(c.text, c.count), c.pages) << c.text;
}

TEST(PageRange, RefusesWithItsMessages)
{
    const struct {
        const char* text;
        int count;
        const char* message;
    } cases[] = {
        {"", 5, "number expected"},          {"1,", 5, "number expected"},
        {"1-", 5, "number expected"},        {"z2", 5, "digit not expected"},
        {"2z", 5, "z not expected"},         {"zz", 5, "z not expected"},
        {",1", 5, "unexpected separator"},   {"1,,2", 5, "unexpected separator"},
        {"1--2", 5, "unexpected separator"}, {"1-2-3", 5, "unexpected dash"},
        {"1 2", 5, "unexpected character"},  {"r1", 5, "unexpected character"},
        {"0", 5, "number 0 out of range"},   {"2-6", 5, "number 6 out of range"},
        {"1-z", 0, "number 1 out of range"},
    };
    // Each bad text must throw; reaching ADD_FAILURE means it was accepted. A count of 0 leaves no
    // valid page, so even "1-z" fails on 1.
    for (const auto& c : cases) {
        try {
            parsePageRange(c.text, c.count);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    // Digits that would wrap around to a page number stay out of range.
    for (const char* text : {"4294967297", "18446744073709551617", "1-4294967297"}) {
        try {
            parsePageRange(text, 5);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(" out of range")) << e.what();
        }
    }
}

} // namespace
} // namespace folivo
