// LoadSceneManager: scene change at the end of the frame.
#include "LoadSceneManager.h"

#include "platform/engine/World.h"

namespace vx::game {

void LoadSceneManager::DescribeMessages(vx::MessageTable& t) {
    t.Add("LoadSceneName", &LoadSceneManager::LoadSceneName);
}

void LoadSceneManager::LoadSceneName(std::string scenename) {
    GetWorld().sceneManager().LoadScene(scenename);
}

}  // namespace vx::game
