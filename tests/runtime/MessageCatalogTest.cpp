// The catalog's texts as the report and the prompt show them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "runtime/MessageCatalog.h"

namespace {

struct CatalogCase {
    std::uint16_t id;
    std::string_view text;
};

// A few entries of every class, with the exact bytes the report writes.
constexpr CatalogCase catalogCases[] = {
    {0x1002, "Syntax error"},
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x100B, "Division by zero"},
    {0x1039, "Device I/O error"},
    {0x1045, "Communication-buffer overflow"},
    {0x104B, "Path/File access error"},
    {0x1050, "Feature removed"},
    {0x10FF, "Unprintable error"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9000, "String space corrupt"},
    {0x9006, "STOP"},
    {0x9400, "No line number in "},
    {0x9803, "DOS memory-arena error"},
    {0x9804, "Far heap corrupt"},
    {0x9A00, "R6000\r\n- stack overflow\r\n"},
    {0x9A04, "R6004\r\n- DOS 2.10 or later required"},
    {0x9A0F, "R6015\r\n- unexpected interrupt\r\n"},
    {0x9AFF, "\r\nrun-time error "},
};

TEST(MessageCatalog, EntriesReadExactly) {
    for (const auto& c : catalogCases) {
        const auto text = MessageCatalog::lookup(c.id);
        ASSERT_TRUE(text.has_value()) << std::hex << c.id;
        EXPECT_EQ(*text, c.text) << std::hex << c.id;
    }
}

TEST(MessageCatalog, IdsWithoutEntryFindNothing) {
    for (const int id : {0x0000, 0x1001, 0x1008, 0x8002, 0x9A01, 0xFFFF}) {
        EXPECT_FALSE(MessageCatalog::lookup(static_cast<std::uint16_t>(id)).has_value())
            << std::hex << id;
    }
}

TEST(MessageCatalog, OrdinaryNumbersWithoutEntryAreUnprintable) {
    for (const int code : {1, 8, 12, 60, 77, 81, 254, 255}) {
        EXPECT_EQ(MessageCatalog::errorText(static_cast<ErrorCode>(code)), "Unprintable error")
            << code;
    }
}

TEST(MessageCatalog, ErrorTextTakesOrdinaryNumbersFromTheirOwnRange) {
    // Ordinary error n is entry 1000h + n; the fatal classes are their own entries, and a code of
    // another class without an entry falls back the same way.
    EXPECT_EQ(MessageCatalog::errorText(7), "Out of memory");
    EXPECT_EQ(MessageCatalog::errorText(57), "Device I/O error");
    EXPECT_EQ(MessageCatalog::errorText(0x9007), "Out of stack space");
    EXPECT_EQ(MessageCatalog::errorText(0x9804), "Far heap corrupt");
    EXPECT_EQ(MessageCatalog::errorText(0x9005), "Unprintable error");
}

}  // namespace
