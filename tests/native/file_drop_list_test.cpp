/*
 * Checks that readFileDropList takes names from a dropped-file block without going beyond its
 * bytes, the caller's limit or the longest allowed name. Blocks are a 20-byte header, whose first
 * field is the offset of the names, followed by wide or ANSI names; damaged ones are made by
 * patching that offset or cutting bytes off the end. Complete names before the damage are kept,
 * and a bad offset gives an empty list.
 */
#include "platform/file_drop_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_drop_block.h"

namespace {

using namespace test_drop;

struct WideCase {
    const char* name;
    Bytes block;
    std::vector<std::u16string> expected;
};

// Works on its own copy, so the caller's block stays whole. The count must not exceed the size, or
// the subtraction wraps.
Bytes withoutLast(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

std::vector<WideCase> wideCases() {
    const Bytes twoNames = wideBlock({u"C:\\a.png", u"D:\\图片\\b.jpg"});
    Bytes offsetAtEnd = twoNames;
    // An offset equal to the size leaves no bytes for names.
    putU32(offsetAtEnd, 0, static_cast<std::uint32_t>(offsetAtEnd.size()));
    Bytes offsetPastEnd = twoNames;
    putU32(offsetPastEnd, 0, 0xFFFFFFFF);
    Bytes offsetInHeader = twoNames;
    // One byte before the 20-byte header ends, the nearest offset that must be refused.
    putU32(offsetInHeader, 0, 19);
    Bytes offsetZero = twoNames;
    putU32(offsetZero, 0, 0);
    // Each wide name ends in a two-byte zero and the list in one more. Cutting 2 bytes removes
    // only the list's end and keeps both names; cutting 4 also takes the second name's terminator,
    // so that name is dropped. The gap case starts its names at 20 + 3 = 23, so units must be
    // readable at odd addresses.
    return {
        {"two names", twoNames, {u"C:\\a.png", u"D:\\图片\\b.jpg"}},
        {"names after a gap, at an odd offset",
         joined(joined(header(23, true), {7, 7, 7}), wideNames({u"E:\\c.bmp"})),
         {u"E:\\c.bmp"}},
        {"empty list", wideBlock({}), {}},
        {"names only a terminator short of the list's end",
         withoutLast(twoNames, 2),
         {u"C:\\a.png", u"D:\\图片\\b.jpg"}},
        {"second name without its terminator", withoutLast(twoNames, 4), {u"C:\\a.png"}},
        {"one name without a terminator",
         withoutLast(joined(header(20, true), wideNames({u"C:\\a.png"}, false)), 2),
         {}},
        {"a half unit after the last name",
         joined(twoNames, {0x41}),
         {u"C:\\a.png", u"D:\\图片\\b.jpg"}},
        {"offset at the block's end", offsetAtEnd, {}},
        {"offset far past the block", offsetPastEnd, {}},
        {"offset inside the header", offsetInHeader, {}},
        {"offset zero", offsetZero, {}},
        {"header cut short", withoutLast(header(20, true), 1), {}},
        {"nothing at all", {}, {}},
    };
}

TEST(FileDropList, ReadsWideNamesWithinTheBlockOnly) {
    for (const WideCase& c : wideCases()) {
        SCOPED_TRACE(c.name);
        // The limit of 100 is far above the names in each case, so it plays no part here.
        FileDropList list = readFileDropList(c.block, 100);
        EXPECT_EQ(list.wideNames, c.expected);
        EXPECT_TRUE(list.ansiNames.empty());
    }
}

TEST(FileDropList, ReadsAnsiNamesAsTheirBytes) {
    // "D:\图片.png" in the Chinese ANSI code page (GBK).
    const std::string gbk = "D:\\\xCD\xBC\xC6\xAC.png";
    // The false flag marks the names as ANSI; they come back as raw bytes, not converted to
    // Unicode.
    Bytes block = joined(header(20, false), ansiNames({"C:\\a.png", gbk}));
    FileDropList list = readFileDropList(block, 100);
    EXPECT_EQ(list.ansiNames, (std::vector<std::string>{"C:\\a.png", gbk}));
    EXPECT_TRUE(list.wideNames.empty());

    // ANSI terminators are single bytes, so 2 bytes are the list's end and the second name's
    // terminator.
    FileDropList cut = readFileDropList(withoutLast(block, 2), 100);
    EXPECT_EQ(cut.ansiNames, (std::vector<std::string>{"C:\\a.png"}));
}

TEST(FileDropList, TakesNoMoreThanAskedOfAHugeList) {
    std::vector<std::u16string> many(100000, u"a");
    FileDropList list = readFileDropList(wideBlock(many), 64);
    EXPECT_EQ(list.size(), 64u);
    // A limit of zero is valid and gives no names.
    EXPECT_EQ(readFileDropList(wideBlock(many), 0).size(), 0u);
}

TEST(FileDropList, ANameLongerThanAnyPathEndsTheList) {
    // The longest length is still accepted. One unit more ends the reading there: the name before
    // it stays, and the b after it is not reached.
    const std::u16string longest(kLongestDroppedName, u'x');
    const std::u16string tooLong(kLongestDroppedName + 1, u'x');
    EXPECT_EQ(readFileDropList(wideBlock({longest, u"b"}), 10).wideNames,
              (std::vector<std::u16string>{longest, u"b"}));
    EXPECT_EQ(readFileDropList(wideBlock({u"a", tooLong, u"b"}), 10).wideNames,
              (std::vector<std::u16string>{u"a"}));
}

}  // namespace
