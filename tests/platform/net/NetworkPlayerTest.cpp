// How a player is written in chat and log lines.
#include <gtest/gtest.h>

#include "platform/net/NetworkPlayer.h"

namespace vx {
namespace {

// Checks the text ToString builds: the name, a space, then the marks for inactive and master in
// that order.
TEST(NetworkPlayer, IsWrittenWithQuotedNicknameStateAndMasterMark) {
    const struct {
        int id;
        std::string nickname;
        bool inactive, master;
        std::string text;
    } cases[] = {
        {3, "Ann [4]", false, false, "'Ann [4]' "},
        {3, "Ann [4]", true, false, "'Ann [4]' (inactive)"},
        {3, "Ann [4]", false, true, "'Ann [4]' (master)"},
        {3, "Ann [4]", true, true, "'Ann [4]' (inactive)(master)"},
        {7, "", false, false, "#07 "},
        {12, "", false, true, "#12 (master)"},
    };
    // An empty nickname falls back to the ID padded to two digits, so 7 gives "#07 " with the
    // space kept.
    for (const auto& c : cases) {
        NetworkPlayer p;
        p.ID = c.id;
        p.nickname = c.nickname;
        p.isInactive = c.inactive;
        p.isMasterClient = c.master;
        EXPECT_EQ(p.ToString(), c.text);
    }
}

}  // namespace
}  // namespace vx
