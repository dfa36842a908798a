// m_CharacterSlots: the rebuild sequence, the buttons and the pick.
#include "m_CharacterSlots.h"

#include "game/common/GameKeys.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vx::game {

namespace {

// Indexed by team 0 to 2, in the same order as the content lists and the profile keys.
constexpr std::array<const char*, 3> kFolders = {"Characters/Team1", "Characters/Team2",
                                                 "Characters/Team3"};

// The first object of the tree (root first) carrying m_CharacterData, or null.
const nlohmann::json* DataObject(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
        for (const auto& c : *comps)
            if (c.is_object() && c.value("type", "") == "m_CharacterData") return &node;
    // Searches depth first, so a match deep in an earlier child wins over one in a later sibling.
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& k : *kids)
            if (const nlohmann::json* found = DataObject(k)) return found;
    return nullptr;
}

// Expects an object returned by DataObject, which guarantees the components array; without a text
// Icon the result is empty.
std::string IconOf(const nlohmann::json& object) {
    for (const auto& c : object["components"])
        if (c.value("type", "") == "m_CharacterData" && c.contains("Icon") && c["Icon"].is_string())
            return c["Icon"].get<std::string>();
    return {};
}

}  // namespace

void m_CharacterSlots::DescribeMessages(MessageTable& t) { t.Add("refresh", &m_CharacterSlots::refresh); }

void m_CharacterSlots::OnEnable() { refresh(); }

// Stops a rebuild in progress first, since two running together would each add their buttons to
// the same lists.
void m_CharacterSlots::refresh() {
    if (running_.id != 0) StopSequence(running_);
    running_ = StartSequence(Rebuild());
}

// Only a marked object named "Example" is turned down. A template without m_CharacterData is kept,
// with its name and no icon.
bool m_CharacterSlots::CandidateOf(const nlohmann::json& root, const std::string& name,
                                   Candidate& out) {
    out = {name, {}};
    const nlohmann::json* data = DataObject(root);
    if (!data) return true;
    if (data->value("name", "") == "Example") return false;
    out.icon = IconOf(*data);
    return true;
}

GameObject* m_CharacterSlots::Content(int team) {
    const Ref<GameObject>* lists[3] = {&team1_content, &team2_content, &team3_content};
    return lists[team]->Get();
}

// Works in three passes over several frames: empty the lists, collect the candidates, add the
// buttons. The loading panel shows throughout.
Sequence m_CharacterSlots::Rebuild() {
    World& world = GetWorld();
    // Pick calls refresh from a button's own click, so the old buttons must not be removed before
    // the next frame.
    co_await NextFrame();
    if (GameObject* p = loadingPan.Get()) p->SetActive(true);
    // Walks a copy of the children because SetParent(nullptr) takes each one out of the list being
    // read. Detaching them also keeps old buttons out of the new grid layout.
    for (int team = 0; team < 3; ++team)
        if (GameObject* list = Content(team))
            for (Transform* child : std::vector<Transform*>(list->transform().children())) {
                child->gameObject().SetActive(false);
                child->SetParent(nullptr);
                world.Destroy(child->gameObject());
            }
    std::array<std::vector<Candidate>, 3> candidates;
    for (int team = 0; team < 3; ++team) {
        for (const auto& t : world.resources().LoadAll(kFolders[static_cast<std::size_t>(team)])) {
            Candidate c;
            // "Characters/Team1/Player1" gives "Player1". Without a slash, rfind returns npos,
            // adding 1 wraps to 0, and the whole path is the name.
            std::string name = t->path().substr(t->path().rfind('/') + 1);
            if (CandidateOf(t->root(), name, c)) candidates[static_cast<std::size_t>(team)].push_back(c);
            // One template is handled per frame, which spreads the work of a long folder.
            co_await NextFrame();
        }
    }
    for (int team = 0; team < 3; ++team)
        for (const Candidate& c : candidates[static_cast<std::size_t>(team)]) {
            AddButton(team, c);
            co_await NextFrame();
        }
    if (GameObject* p = loadingPan.Get()) p->SetActive(false);
    // Marks the rebuild as finished, so the next refresh does not try to stop it.
    running_ = {};
}

// Relies on the child order of the button template: 0 is the icon, 2 the chosen marker, 3 the name
// label. A child that is absent is skipped.
void m_CharacterSlots::AddButton(int team, const Candidate& c) {
    World& world = GetWorld();
    GameObject* list = Content(team);
    if (!list || !buttonTemplate) return;
    GameObject* button = world.resources().Instantiate(buttonTemplate.path, std::nullopt,
                                                       std::nullopt, &list->transform());
    if (!button) return;
    button->SetName(c.name);
    if (auto* grid = list->GetComponent<GridLayoutGroup>()) grid->Arrange();
    const auto& kids = button->transform().children();
    if (!kids.empty() && !c.icon.empty())
        if (Image* icon = kids[0]->gameObject().GetComponent<Image>()) icon->SetSprite(c.icon);
    if (kids.size() > 3)
        if (Text* label = kids[3]->gameObject().GetComponent<Text>()) label->text = c.name;
    const std::string slot(keys::profile::kCharacterSlots[static_cast<std::size_t>(team)]);
    const std::string owned =
        std::string(keys::profile::kCharOwnedPrefix[static_cast<std::size_t>(team)]) + c.name;
    GameObject* marker = kids.size() > 2 ? &kids[2]->gameObject() : nullptr;
    Text* status = button->GetComponentInChildren<Text>(true);
    // An owned character shows YES or NO by comparing its name with the saved slot. One not owned
    // keeps the template's status text and has its marker hidden.
    if (m_PrefsHandler::GetInt(world, owned) == 1) {
        bool chosen = m_PrefsHandler::GetString(world, slot, slot) == c.name;
        if (marker) marker->SetActive(chosen);
        if (status) status->text = chosen ? "YES" : "NO";
    } else if (marker) {
        marker->SetActive(false);
    }
    if (Button* b = button->GetComponent<Button>()) {
        // Listeners that came with the template go first, so that a click runs this pick alone.
        b->onClick.RemoveAllListeners();
        // The listener holds a Ref and its own copy of the name: a click after this component is
        // gone does nothing, and the candidate need not outlive the rebuild.
        Ref<m_CharacterSlots> self(this);
        std::string name = c.name;
        b->onClick.AddListener([self, team, name] {
            if (auto* s = self.Get()) s->Pick(team, name);
        });
    }
}

// Picking also marks a character as owned if it was not. Both values are saved before refresh,
// because the rebuild reads them to set the markers.
void m_CharacterSlots::Pick(int team, const std::string& name) {
    World& world = GetWorld();
    const std::size_t i = static_cast<std::size_t>(team);
    const std::string owned = std::string(keys::profile::kCharOwnedPrefix[i]) + name;
    if (m_PrefsHandler::GetInt(world, owned) != 1) m_PrefsHandler::SetInt(world, owned, 1);
    m_PrefsHandler::SetString(world, keys::profile::kCharacterSlots[i], name);
    refresh();
}

}  // namespace vx::game
