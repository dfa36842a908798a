// scene: disconnect first, so the next scene starts without a room.
#include "scene.h"

#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

void scene::DescribeMessages(MessageTable& t) {
    t.Add("loadScene", &scene::loadScene);
}

void scene::loadScene(std::string sceneName) {
    World& world = GetWorld();
    if (Network* net = Network::Find(world)) net->Disconnect();
    world.sceneManager().LoadScene(sceneName);
}

}  // namespace vx::game
