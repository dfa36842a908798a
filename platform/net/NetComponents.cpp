// Installing the network client in a World and naming its component for content.
#include "platform/engine/ComponentRegistry.h"
#include "platform/net/Network.h"

namespace vx {

void InstallNetwork(World& world, NetworkSettings settings) {
    if (Network::Find(world)) {
        world.log().Warning("InstallNetwork: the World has a network client already");
        return;
    }
    world.AddSubsystem<Network>(world, std::move(settings));
}

void RegisterNetComponents(ComponentRegistry& registry) {
    registry.Register<NetworkView>("NetworkView")
        .Field("viewID", &NetworkView::sceneViewID)
        .Field("synchronization", &NetworkView::synchronization)
        .Field("observed", &NetworkView::observedComponents);
}

}  // namespace vx
