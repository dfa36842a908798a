// WhoKilledWho: the feed's senders, its lines and their drawing.
#include "WhoKilledWho.h"

#include <algorithm>
#include <cmath>

#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/MatchEventLog.h"
#include "game/common/m_PrefsHandler.h"
#include "game/player/RoomQueries.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {

namespace {

std::string Hex(const Color& c) {
    // Clamping keeps each part within two hex digits, and adding 0.5 rounds to the nearest step:
    // 0.65 * 255 + 0.5 = 166.25, which becomes 166 or A6.
    auto byte = [](float v) { return static_cast<int>(math::Clamp01(v) * 255 + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b),
                  byte(c.a));
    return buf;
}

}  // namespace

// Handlers are found by these strings. OnPlayerDisconnected and OnMasterClientSwitched send
// "PlayerLeftRoom" by name, so a string changed here must change there too.
void WhoKilledWho::DescribeMessages(MessageTable& table) {
    table.Add("AddKillNotification", &WhoKilledWho::AddKillNotification);
    table.Add("PlayerFellDown", &WhoKilledWho::PlayerFellDown);
    table.Add("PlayerJoinedTeam", &WhoKilledWho::PlayerJoinedTeam);
    table.Add("PlayerLeftRoom", &WhoKilledWho::PlayerLeftRoom);
}

void WhoKilledWho::DescribeRpcs(RpcTable& table) {
    // The name and the order of the parameters must match the call in Send.
    table.Add("networkAddMessage", &WhoKilledWho::networkAddMessage);
}

std::string WhoKilledWho::LocalNickname() const {
    Network* net = Network::Find(GetWorld());
    return net ? net->nickname() : "";
}

// Adds no line itself; lines are made where networkAddMessage runs. Without a view, with viewID 0
// or outside a room, the message is silently dropped.
void WhoKilledWho::Send(const std::string& killer, const std::string& killed,
                        const std::string& middle, const std::string& team) {
    NetworkView* view = GetComponent<NetworkView>();
    Network* net = Network::Find(GetWorld());
    if (!view || view->viewID() == 0 || !net || !net->inRoom()) return;
    view->RPC("networkAddMessage", RpcTarget::All, killer, killed, middle, team);
}

void WhoKilledWho::Start() {
    Network* net = Network::Find(GetWorld());
    if (net && net->inRoom()) Send(LocalNickname(), "", "connected", "");
}

// Runs for the local player as the killer: raises the kill count in the stored profile, say from 7
// to 8, then announces the kill with the local team, which decides the colours in TDM.
void WhoKilledWho::AddKillNotification(std::string victim) {
    World& world = GetWorld();
    int& kills = world.Statics<KillFeedStatics>().Kills;
    kills = m_PrefsHandler::GetInt(world, keys::profile::Kills, 0);
    m_PrefsHandler::SetInt(world, keys::profile::Kills, kills + 1);
    Send(LocalNickname(), victim, "killed", LocalTeamName(world));
}

void WhoKilledWho::PlayerFellDown(std::string name) {
    Send(name, "", "fell down", "");
}

// The team goes into the text but not into the team argument, so in TDM the line is drawn white.
void WhoKilledWho::PlayerJoinedTeam(std::string team) {
    Send(LocalNickname(), "", "joined " + team, "");
}

void WhoKilledWho::PlayerLeftRoom(std::string name) {
    Send(name, "", "left", "");
}

// Turns one received message into a feed line. The texts come from another client, so they pass
// through FeedText before they are stored, logged or drawn.
void WhoKilledWho::networkAddMessage(std::string killer, std::string killed,
                                     std::string middleText, std::string teamName,
                                     const NetworkMessageInfo& info) {
    World& world = GetWorld();
    WhoKillWho line;
    line.killer = WhoKillWho::FeedText(killer);
    line.killed = WhoKillWho::FeedText(killed);
    line.middleText = WhoKillWho::FeedText(middleText);
    line.timer = kLineSeconds;
    // Apart from cutting, FeedText only adds blanks, so a result shorter than its input proves a
    // cut. The shortened line is still shown; the refusal just records it.
    if (line.killer.size() < killer.size() || line.killed.size() < killed.size() ||
        line.middleText.size() < middleText.size())
        refusals_.Refuse(world, "Feed line from player " + std::to_string(info.sender.ID),
                         "a text longer than 48 bytes was cut");
    // In TDM teamName is the killer's team, and the victim gets the other team's colour. Any name
    // that is neither empty nor Team1's counts as the second team. Outside TDM both names share
    // team1Color.
    if (RoomGameMode(world) == "TDM") {
        if (teamName.empty()) {
            line.killerColor = line.killedColor = Color::White();
        } else if (teamName == vocabulary::TeamName(TeamTitles::Team1)) {
            line.killerColor = team1Color;
            line.killedColor = team2Color;
        } else {
            line.killerColor = team2Color;
            line.killedColor = team1Color;
        }
    } else {
        line.killerColor = line.killedColor = team1Color;
    }
    // Must come before the push below, which moves the strings out of line.
    MatchEventLog::Of(world).Write("feed", info.sender.ID,
                                   {{"killer", line.killer},
                                    {"middle", line.middleText},
                                    {"killed", line.killed}});
    // New lines join at the end, so the surplus dropped from the front is the oldest.
    whoKillWho.push_back(std::move(line));
    while (whoKillWho.size() > kMaxLines) whoKillWho.erase(whoKillWho.begin());
}

void WhoKilledWho::Update() {
    const float dt = GetWorld().time().frameDeltaTime;
    for (auto& line : whoKillWho) line.timer -= dt;
    // A line whose timer reaches exactly 0 goes as well. Update is the only place here where lines
    // expire; OnGUI draws whatever is left.
    std::erase_if(whoKillWho, [](const WhoKillWho& l) { return !(l.timer > 0); });
}

UiRect WhoKilledWho::FeedArea(World& world) {
    const float w = static_cast<float>(world.screen().width);
    const float s = static_cast<float>(world.screen().height) / kLayoutHeight;
    // The area is as tall as kMaxLines lines, however many are showing. If kLayoutHeight is 720, a
    // 1920 by 1080 screen gives s = 1.5, top = 127.5 and a width of about 549.
    const float width = w / 3.5f, top = 85 * s, bottom = top + kMaxLines * kLineStep * s;
    float right = w;
    // Shown touch controls keep the corner: the lines end left of any control that the most
    // lines would cover, so they stay put as lines come and go.
    if (auto* ui = world.GetSubsystem<UiSystem>()) {
        // Moving left can bring the area under a control already passed over, so the passes repeat
        // until one changes nothing. This ends because right drops below c.x each time, so no
        // control can match twice. With s = 1.5, a control starting at x = 1700 puts right at
        // 1691.
        for (bool moved = true; moved;) {
            moved = false;
            for (const UiRect& c : ui->touchControlAreas) {
                const bool across = c.y < bottom && c.yMax() > top;
                if (across && c.x < right && c.xMax() > right - width) {
                    right = c.x - 6 * s;
                    moved = true;
                }
            }
        }
    }
    return {right - width, top, width, bottom - top};
}

void WhoKilledWho::OnGUI() {
    if (whoKillWho.empty() || covered) return;
    World& world = GetWorld();
    // Sized like the HUD, which draws its 720-unit layout at the screen's height.
    const float s = static_cast<float>(world.screen().height) / kLayoutHeight;
    const UiRect area = FeedArea(world);
    // Kept after the first successful load; while it is null, each draw tries again.
    if (!backing_) backing_ = world.resources().LoadTexture(kLinePicture, false);
    Gui gui(world);
    const GuiStyle box = gui.skin().box;
    GuiStyle words = gui.skin().label;
    words.alignment = TextAnchor::MiddleRight;
    words.wordWrap = false;
    words.fontSize = static_cast<int>(std::lround(kFontSize * s));
    const Color middle{1, 1, 1, 0.65f};
    float y = area.y;
    for (const WhoKillWho& line : whoKillWho) {
        // Lines run downwards from the oldest. Each is kLineHeight tall, but y advances by
        // kLineStep, the same step FeedArea measures with.
        const UiRect rect{area.x, y, area.width, kLineHeight * s};
        // The HUD's dark backing under the translucent box keeps the words readable on a
        // bright sky; the names take their own colours at full strength.
        gui.SetColor(Color::White());
        gui.DrawTexture(rect, backing_);
        gui.SetColor({1, 1, 1, 0.65f});
        gui.Box(rect, {}, box);
        gui.SetColor(Color::White());
        // The texts were escaped on arrival, so only these colour tags take effect.
        std::string text = "<color=" + Hex(line.killerColor) + ">" + line.killer + "</color> <color=" +
                           Hex(middle) + ">" + line.middleText + "</color> <color=" +
                           Hex(line.killedColor) + ">" + line.killed + "</color>";
        // The text is aligned right, so narrowing the label by 10 * s leaves a margin inside the
        // box's right edge.
        gui.Label({rect.x, rect.y, rect.width - 10 * s, rect.height}, text, words);
        y += kLineStep * s;
    }
}

void WhoKilledWho::OnJoinedRoom() {
    SetEnabled(true);
}

void WhoKilledWho::OnCreatedRoom() {
    SetEnabled(true);
}

void WhoKilledWho::OnLeftRoom() {
    // Emptied on leaving so that lines from this room do not appear in the next one. The component
    // then stays disabled until a room is joined or created.
    whoKillWho.clear();
    SetEnabled(false);
}

// Only the master client announces a departure, so the room gets one line and not one from each
// client. If the master itself left, the name is kept until OnMasterClientSwitched.
void WhoKilledWho::OnPlayerDisconnected(const NetworkPlayer& player) {
    Network* net = Network::Find(GetWorld());
    if (!net || player.nickname.empty()) return;
    if (net->isMasterClient())
        SendMessage("PlayerLeftRoom", player.nickname);
    else if (net->masterClient().ID == player.ID)
        masterLeft_ = player.nickname;  // the room names the next master right after
}

void WhoKilledWho::OnMasterClientSwitched(const NetworkPlayer& newMaster) {
    Network* net = Network::Find(GetWorld());
    // Only the client that has become master sends the kept name, which again makes one line for
    // the room.
    if (!masterLeft_.empty() && net && net->isMasterClient() && newMaster.isLocal)
        SendMessage("PlayerLeftRoom", masterLeft_);
    // Cleared on the other clients too; otherwise one that became master later would announce the
    // same departure again.
    masterLeft_.clear();
}

}  // namespace vx::game
