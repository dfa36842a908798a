// m_CharacterSlots: the character screen: one button per character template of each team,
// the chosen one marked, a pick stored by name for the spawn to build.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class m_CharacterSlots : public Component {
public:
    Ref<GameObject> team1_content, team2_content, team3_content;
    TemplateRef buttonTemplate;
    Ref<GameObject> loadingPan;

    struct Candidate {
        std::string name;  // the template's own name: what the spawn builds from
        std::string icon;
    };

    static void DescribeMessages(MessageTable& t);

    void OnEnable() override;
    // Starts the rebuild; one already running is cut short first, so no list doubles.
    void refresh();
    void Pick(int team, const std::string& name);
    bool rebuilding() const { return running_.id != 0; }
    // A template's candidate: its m_CharacterData object (one named "Example" is skipped); a
    // template without one still counts under its own name, with no icon.
    static bool CandidateOf(const nlohmann::json& root, const std::string& name, Candidate& out);

private:
    Sequence Rebuild();
    GameObject* Content(int team);
    void AddButton(int team, const Candidate& c);
    SequenceHandle running_;
};

}  // namespace vx::game
