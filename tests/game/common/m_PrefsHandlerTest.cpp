// The profile key handler: prefix, write-back defaults and the -1000 read-only marker.
#include <gtest/gtest.h>

#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"

using vx::World;
using vx::game::m_PrefsHandler;

namespace {
// The World is built directly in the caller's variable, because returning a temporary like this
// involves no copy or move.
World MakeWorld() {
    return World(vx::WorldOptions{.logToConsole = false});
}
}  // namespace

// Writes through the handler and reads through the raw store, which exposes the real key: the
// prefix ends in "v2" and "Kills" follows directly. A bool is kept as the int 1.
TEST(m_PrefsHandler, StoresUnderThePrefixWithNoSeparator) {
    World w = MakeWorld();
    m_PrefsHandler::SetInt(w, "Kills", 3);
    m_PrefsHandler::SetBool(w, "[WEP03]_Selected", true);
    EXPECT_EQ(w.prefs().GetInt("VORTANEX v2Kills"), 3);
    EXPECT_EQ(w.prefs().GetInt("VORTANEX v2[WEP03]_Selected"), 1);
    EXPECT_TRUE(m_PrefsHandler::HasKey(w, "Kills"));
    m_PrefsHandler::RemoveKey(w, "Kills");
    EXPECT_FALSE(w.prefs().HasKey("VORTANEX v2Kills"));
}

TEST(m_PrefsHandler, ADefaultIsWrittenBackOnFirstReadUnlessItIsTheMarker) {
    World w = MakeWorld();
    EXPECT_EQ(m_PrefsHandler::GetInt(w, "Level", 1), 1);
    EXPECT_TRUE(w.prefs().HasKey("VORTANEX v2Level")) << "reading Level the first time stores 1";
    // With the marker as default a missing key reads as 0, not as -1000, and stays missing.
    EXPECT_EQ(m_PrefsHandler::GetInt(w, "Kills", -1000), 0);
    EXPECT_FALSE(w.prefs().HasKey("VORTANEX v2Kills")) << "the marker reads without writing";
    m_PrefsHandler::SetInt(w, "Level", 7);
    EXPECT_EQ(m_PrefsHandler::GetInt(w, "Level", 1), 7) << "an existing key wins over the default";

    EXPECT_FLOAT_EQ(m_PrefsHandler::GetFloat(w, "sens", -1000), 0.0f);
    EXPECT_FALSE(m_PrefsHandler::HasKey(w, "sens"));
    EXPECT_FLOAT_EQ(m_PrefsHandler::GetFloat(w, "volume", 0.5f), 0.5f);
    EXPECT_TRUE(m_PrefsHandler::HasKey(w, "volume"));

    // Without a default a missing string reads as empty and nothing is stored; a default passed
    // explicitly is written back like the numbers.
    EXPECT_EQ(m_PrefsHandler::GetString(w, "PlayerName"), "");
    EXPECT_FALSE(m_PrefsHandler::HasKey(w, "PlayerName"));
    EXPECT_EQ(m_PrefsHandler::GetString(w, "Player1", "Player1"), "Player1");
    EXPECT_EQ(w.prefs().GetString("VORTANEX v2Player1"), "Player1");

    // The default of a bool is an int, so the marker works here too and reads as false, while 1
    // reads as true and is stored as 1.
    EXPECT_FALSE(m_PrefsHandler::GetBool(w, "Agree", -1000));
    EXPECT_FALSE(m_PrefsHandler::HasKey(w, "Agree"));
    EXPECT_TRUE(m_PrefsHandler::GetBool(w, "[WEP01]_Selected", 1));
    EXPECT_EQ(w.prefs().GetInt("VORTANEX v2[WEP01]_Selected"), 1);
    // The stored 2 wins over the default 1, and since 2 is not 1 the answer is false.
    m_PrefsHandler::SetInt(w, "odd", 2);
    EXPECT_FALSE(m_PrefsHandler::GetBool(w, "odd", 1)) << "true exactly when the stored int is 1";
}

TEST(m_PrefsHandler, DeleteAllAlsoRemovesUnprefixedKeys) {
    World w = MakeWorld();
    m_PrefsHandler::SetInt(w, "Win", 2);
    // These keys go straight into the store without the prefix, so a DeleteAll that matched on the
    // prefix would leave three entries behind.
    w.prefs().SetFloat("SensX", 2);
    w.prefs().SetFloat("FireX", 100);
    w.prefs().SetInt("buttonStateTrue", 1);
    m_PrefsHandler::DeleteAll(w);
    EXPECT_EQ(w.prefs().Size(), 0u);
}
