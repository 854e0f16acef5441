// Outside text in messages: printable text of any language as it is, every byte a terminal could
// take as a command written out.
#include "platform/shown_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownText, EscapesWhatATerminalWouldObeyAndKeepsText) {
    const struct {
        const char* What;
        std::string Text;
        std::string Shown;
    } cases[] = {
        {"plain", "stretch", "stretch"},
        {"letters of other languages", "Jos\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8f\x81",
         "Jos\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8f\x81"},
        {"a colour escape", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"a title set by escape", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        {"tab, line end, DEL", "a\tb\r\n\x7f", "a\\x09b\\x0d\\x0a\\x7f"},
        {"a C1 control in UTF-8",
         "x\xc2\x9b"
         "31m",
         "x\\xc2\\x9b31m"},
        {"a byte that is no UTF-8", "\xff\xfe", "\\xff\\xfe"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a sequence cut short", "ab\xe6\x97", "ab\\xe6\\x97"},
        {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText(c.Text), c.Shown) << c.What;
    }
}

} // namespace
