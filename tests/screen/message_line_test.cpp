// The message line and its wait for Esc.
#include <gtest/gtest.h>

#include "screen/message_line.hpp"
#include "support/memory_session.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

TEST(MessageLine, ShowsUntilALoneEscThenBlanksToColumn79) {
    MemorySession s;
    s.console.write_cell(24, 80, 'Z', 0x1F);
    s.state.message_text = "PASSWORD must have 6 characters with NO spaces";
    const std::string line = "MISTAKE - PASSWORD must have 6 characters with NO spaces - press <ESC> ";
    ASSERT_EQ(line.size(), 71u);
    // Keys other than a lone Esc change nothing.
    s.platform.press(key::enter);
    s.platform.type("ab");
    s.platform.press(key::up);
    s.platform.press(key::extended(key_code::esc));  // an extended key with the code of Esc
    EXPECT_THROW(show_message_line(s.console, s.state.message_text), ScriptExhausted);
    EXPECT_EQ(s.text(24, 1, 71), line);
    EXPECT_EQ(s.attribute(24, 1), 128 + 4 * 16 + 15);
    EXPECT_EQ(s.attribute(24, 71), 128 + 4 * 16 + 15);

    s.platform.press(key::esc);
    show_message_line(s.console, s.state.message_text);
    EXPECT_EQ(s.text(24, 1, 79), std::string(79, ' '));
    EXPECT_EQ(s.attribute(24, 1), 7);
    EXPECT_EQ(s.attribute(24, 79), 7);
    EXPECT_EQ(s.text(24, 80, 1), "Z");
    EXPECT_EQ(s.attribute(24, 80), 0x1F);
    EXPECT_EQ(current_attribute(s.console.screen()), 7);
}

}  // namespace
}  // namespace tlv
