// AutoplayTeamMenu: join buttons read from their labels, a moment to read them, then a tap at the
// button's centre through the same pointer path a click or a touch takes.
#include "AutoplayTeamMenu.h"

#include <algorithm>
#include <cctype>

#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {

namespace {

// Also the grain of every delay measured in Sample: a 0.4 s reaction starting at one glance ends
// no earlier than the second glance after it, about 0.5 s on.
constexpr double kLookEvery = 0.25;  // seconds between glances at the screen
constexpr const char* kResumeLabel = "Resume";

// Null when the button carries no text; both callers check for that before reading it.
const Text* LabelOf(const Button& b) {
    return b.gameObject().GetComponentInChildren<Text>();
}

}  // namespace

std::optional<JoinButtonView> ReadJoinLabel(const std::string& label) {
    // The last parenthesis counts, so a team name may hold some itself: "A(b)(3)" gives team
    // "A(b)" with 3 players.
    const size_t open = label.rfind('(');
    // Needs a team name and at least one character between the parentheses: "Team_1()" has size 8
    // with `open` at 6, and 8 < 9 rejects it.
    if (open == std::string::npos || open == 0 || label.size() < open + 3 || label.back() != ')')
        return std::nullopt;
    const std::string digits = label.substr(open + 1, label.size() - open - 2);
    // Six digits at most keep std::stoi within int, so it cannot throw; a sign or a space fails
    // the digit test.
    if (digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    JoinButtonView v;
    v.team = label.substr(0, open);
    v.players = std::stoi(digits);
    return v;
}

// The result points into `shown`, so it is good only while that vector lives unchanged.
const JoinButtonView* ChooseJoinButton(const std::vector<JoinButtonView>& shown,
                                       const std::string& preferred, bool sidesCount) {
    const JoinButtonView* best = nullptr;
    for (const JoinButtonView& v : shown) {
        if (!v.pressable) continue;
        if (!preferred.empty() && v.team == preferred) return &v;
        // Strictly fewer, so a tie keeps the earlier button: counts 3, 2, 2 pick the second.
        if (!best || (sidesCount && v.players < best->players)) best = &v;
    }
    return best;
}

bool SidesCount(const std::string& mode) {
    return mode == vocabulary::ModeString(ModeOptions::TDM) ||
           mode == vocabulary::ModeString(ModeOptions::Zombies);
}

// Mixing in a constant other than the gunner's gives the two different random streams from one
// seed.
AutoplayTeamMenu::AutoplayTeamMenu(World& world, uint64_t seed, std::string preferred)
    : world_(world), rng_(seed ^ 0x7ea3), preferred_(std::move(preferred)) {}

std::vector<JoinButtonView> AutoplayTeamMenu::ShownJoinButtons() {
    std::vector<JoinButtonView> shown;
    for (Button* b : world_.FindObjectsOfType<Button>()) {
        const Text* label = LabelOf(*b);
        auto view = label ? ReadJoinLabel(label->text) : std::nullopt;
        if (!view) continue;
        view->button = b;
        view->pressable = b->IsInteractable();
        shown.push_back(std::move(*view));
    }
    return shown;
}

Button* AutoplayTeamMenu::ShownButtonLabelled(const std::string& text) {
    for (Button* b : world_.FindObjectsOfType<Button>())
        if (const Text* label = LabelOf(*b); label && label->text == text && b->IsInteractable())
            return b;
    return nullptr;
}

// The room's mode, as its name in the lobby told the player.
std::string AutoplayTeamMenu::RoomMode() const {
    Network* net = world_.GetSubsystem<Network>();
    std::optional<NetworkRoom> room = net ? net->room() : std::nullopt;
    if (!room) return "";
    return room->customProperties.Get<std::string>(std::string(keys::room::GameMode)).value_or("");
}

bool AutoplayTeamMenu::Tap(Button& button) {
    const RectTransform* rect = button.rectTransform();
    if (!rect) return false;
    const Vector2 screen{float(world_.screen().width), float(world_.screen().height)};
    const Vector2 at = rect->ScreenRect(screen).center();
    UiPointer pointer(world_);
    // Only what lies on top can be pressed: a panel over the button takes the tap instead.
    if (pointer.WidgetAt(at) != &button) return false;
    pointer.Tap(at);
    return true;
}

void AutoplayTeamMenu::Sample(bool hasBody) {
    const double now = world_.time().time;
    if (now < nextLook_ || !world_.GetSubsystem<UiSystem>()) return;
    nextLook_ = now + kLookEvery;
    std::vector<JoinButtonView> shown = ShownJoinButtons();
    // Join buttons on screen stand for the open menu; once they are gone, the next appearance gets
    // a fresh reaction time.
    if (shown.empty()) {
        seenSince_ = -1;
        return;
    }
    if (seenSince_ < 0) {
        seenSince_ = now;
        reaction_ = std::uniform_real_distribution<double>(0.4, 1.2)(rng_);
    }
    if (now - seenSince_ < reaction_) return;
    if (hasBody) {
        if (Button* resume = ShownButtonLabelled(kResumeLabel); resume && Tap(*resume))
            seenSince_ = -1;
        // With a body it stops here even when no resume button could be tapped, so it never
        // presses a join button while playing.
        return;
    }
    const JoinButtonView* pick = ChooseJoinButton(shown, preferred_, SidesCount(RoomMode()));
    if (!pick || !Tap(*pick->button)) return;
    // Counts taps delivered, not joins confirmed.
    ++joins_;
    lastJoined_ = pick->team;
    // If the menu is still up at the next glance, a new reaction time must pass before another
    // tap.
    seenSince_ = -1;
}

}  // namespace vx::game
