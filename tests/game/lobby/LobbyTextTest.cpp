// What the lobby sends of typed names and passwords.
#include <gtest/gtest.h>

#include "game/lobby/LobbyText.h"

using namespace vx::game::lobby_text;

// Sets the two treatments of typed text side by side. Clean repairs a name where it can, by
// trimming, dropping control characters and cutting, and refuses it only when it is not valid
// UTF-8 or nothing is left. PasswordProblem changes nothing and returns a reason, empty when the
// password is accepted.
TEST(LobbyText, NamesAreCleanedCutOrRefused) {
    struct Case {
        std::string typed;
        bool ok;
        std::string text;
        const char* says;  // part of the message; "" for none
    } cases[] = {
        {"Ann", true, "Ann", ""},
        {"  Ann  ", true, "Ann", ""},
        {"A\tn\x7Fn\r\n", true, "Ann", "Control characters"},
        {"A\xC2\x85nn", true, "Ann", "Control characters"},  // U+0085, a C1 control
        {"Zoë 東京", true, "Zoë 東京", ""},
        {std::string(30, 'x'), true, std::string(24, 'x'), "cut to 24"},
        {std::string(23, 'x') + "éé", true, std::string(23, 'x') + "é", "cut to 24"},
        {"Ann\xff", false, "", "not valid text"},
        {"\xC0\xAF", false, "", "not valid text"},      // overlong "/"
        {"\xED\xA0\x80", false, "", "not valid text"},  // a surrogate
        {"Ann\xE6\x9D", false, "", "not valid text"},   // cut inside a character
        {"\x01\x02", false, "", "empty"},
        {"", false, "", "empty"},
    };
    // The limit counts characters and not bytes: 23 x and two é come back as 24 characters, which
    // take 25 bytes. A repaired name has ok set and still carries a message.
    for (const Case& c : cases) {
        Cleaned r = Clean(c.typed, kMaxPlayerName, "name");
        EXPECT_EQ(r.ok, c.ok) << c.typed;
        EXPECT_EQ(r.text, c.text) << c.typed;
        if (*c.says)
            EXPECT_NE(r.message.find(c.says), std::string::npos) << c.typed << ": " << r.message;
        else
            EXPECT_EQ(r.message, "") << c.typed;
    }
}

TEST(LobbyText, PasswordsAreSentAsTypedOrRefused) {
    EXPECT_EQ(PasswordProblem(""), "");
    EXPECT_EQ(PasswordProblem(" pass word "), "");  // blanks are part of a password
    EXPECT_NE(PasswordProblem("pw\n"), "");
    EXPECT_NE(PasswordProblem("pw\xff"), "");
    EXPECT_NE(PasswordProblem(std::string(33, 'p')), "");
    EXPECT_EQ(Lower("Alpha: TDM"), "alpha: tdm");
}
