/*
 * Checks how recognized words become a line, how several lines become one, and how lines become a
 * text. The first two share one spacing rule, which looks at the characters on both sides of a
 * joint.
 */
#include "platform/recognized_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A space goes between two Latin words or numbers, but not beside a Chinese character, before
// closing punctuation or after an opening bracket. Words are trimmed first, and blank ones, the
// ideographic space included, leave no gap.
TEST(RecognizedText, JoinsWordsAsTheyAreWritten) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring line;
    };
    const Case cases[] = {
        {{L"截", L"图", L"软", L"件"}, L"截图软件"},
        {{L"Hello", L"world"}, L"Hello world"},
        {{L"版本", L"1.0"}, L"版本1.0"},
        {{L"共", L"3", L"个"}, L"共3个"},
        {{L"Windows", L"10", L"或", L"更高"}, L"Windows 10或更高"},
        {{L"你好", L"，", L"世界", L"。"}, L"你好，世界。"},
        {{L"Hello", L"，", L"世界"}, L"Hello，世界"},
        {{L"（", L"注意", L"）"}, L"（注意）"},
        {{L"“", L"截图", L"”"}, L"“截图”"},
        {{L"error", L":", L"file", L"not", L"found", L"."}, L"error: file not found."},
        {{L"(", L"see", L"below", L")"}, L"(see below)"},
        {{L"100", L"%"}, L"100%"},
        {{L"Zoë", L"café"}, L"Zoë café"},
        {{L" a ", L"", L"\u3000", L" b"}, L"a b"},
        {{L"\U00020000", L"x"}, L"\U00020000x"},  // an ideograph beyond the basic plane
        {{}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(lineFromWords(c.words), c.line);
    }
}

// CRLF, a lone LF and a lone CR all count as breaks. A run of them makes one joint, and one at the
// end adds nothing.
TEST(RecognizedText, MakesLinesOneByTheSameRule) {
    struct Case {
        std::wstring text;
        std::wstring line;
    };
    const Case cases[] = {
        {L"第一行\r\n第二行", L"第一行第二行"},
        {L"first line\nsecond", L"first line second"},
        {L"中文\r\nEnglish", L"中文English"},
        {L"end.\r\nNext", L"end. Next"},
        {L"a\r\n\r\nb\r\n", L"a b"},
        {L"a\rb", L"a b"},
        {L"单行", L"单行"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(oneLine(c.text), c.line);
    }
}

// CRLF stands between lines only, with none after the last.
TEST(RecognizedText, PutsEachLineOnALineOfItsOwn) {
    const std::vector<std::wstring> lines = {L"第一行", L"second", L"第三行"};
    EXPECT_EQ(textOfLines(lines), L"第一行\r\nsecond\r\n第三行");
    EXPECT_EQ(textOfLines({}), L"");
}

}  // namespace
