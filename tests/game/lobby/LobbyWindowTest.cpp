// The lobby through the window's own input path (mouse and text events into the frontend's
// input, as SDL delivers them) on a real room service, and a second vortanex process that
// finds the room on the command line and joins it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "frontend/SdlInput.h"
#include "frontend/UiBridge.h"
#include "game/GameSetup.h"
#include "game/lobby/r_MenuUIController.h"
#include "net/server/ServerHost.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/net/Network.h"
#include "platform/ui/RectTransform.h"
#include "tests/TempPath.h"

using namespace vx;

namespace {

// Plays one client inside the test and a second one as a separate process, both against a server
// on a local port. Click and Type turn widget paths into SDL events for input_, which the World
// reads on its next Step. RunProcess starts the binary through the shell and returns a Finished
// with its exit code and output. Because server and process run in real time, the test must keep
// calling Frame while it waits, or its own client would stand still.
struct Finished {
    int code = -1;
    std::string out;
};

// Reads until the command closes its output, so it blocks for the whole run. Error output is
// merged into out for the failure messages. The code is -1 when the command could not be started
// or did not exit normally, for example when a signal ended it.
Finished RunProcess(const std::string& command) {
    Finished f;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return f;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) f.out += buf.data();
    int status = pclose(p);
    f.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

class LobbyWindow : public ::testing::Test {
protected:
    // The server comes first, because the client needs the port it got. Both pairs of window sizes
    // equal the screen size, so widget positions can be used as mouse positions without scaling.
    void SetUp() override {
        net::ServerHostOptions o;
        std::string error;
        host_ = net::ServerHost::Start(o, nullptr, &error);
        ASSERT_TRUE(host_) << error;
        game::ClientOptions c;
        c.name = "Ann";
        c.logToConsole = false;
        c.network.serverAddress = "127.0.0.1";
        c.network.serverPort = host_->Port();
        world_ = game::CreateGameWorld(c);
        world_->screen().width = 1280;
        world_->screen().height = 720;
        input_.SetWindowSize(1280, 720, 1280, 720);
        world_->input().AddSource(&input_);
        bridge_ = std::make_unique<UiBridge>(*world_);
        ASSERT_TRUE(world_->sceneManager().LoadSceneNow("Main"));
    }

    // The sleep keeps game time close to real time, which the server runs on; the 600 frames of
    // FramesUntil are thus about ten seconds.
    void Frame() {
        world_->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    bool FramesUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    // Press and release are both queued before the single Frame. A missing widget fails the test
    // but returns from Click alone, so the caller goes on.
    void Click(const std::string& path) {
        GameObject* go = world_->Find(path);
        ASSERT_NE(go, nullptr) << path;
        UiRect r = go->GetComponent<RectTransform>()->ScreenRect({1280, 720});
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(r.center().x);
            e.button.y = static_cast<int>(r.center().y);
            input_.HandleEvent(e, bridge_.get());
        }
        Frame();
    }
    // The click gives the field the focus, and 30 backspaces clear what it holds, so a longer old
    // text would leave a rest. SDL's text buffer holds 32 bytes: text is cut at 31, and the zeroed
    // event keeps the terminator.
    void Type(const std::string& path, const std::string& text) {
        Click(path);
        for (int i = 0; i < 30; ++i) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
            input_.HandleEvent(key, bridge_.get());
            key.type = SDL_KEYUP;
            input_.HandleEvent(key, bridge_.get());
        }
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
        input_.HandleEvent(e, bridge_.get());
        Frame();
    }

    // Declared first and so destroyed last: the server is still there while the World shuts down.
    std::unique_ptr<net::ServerHost> host_;
    SdlInput input_;  // outlives the World that reads it
    std::unique_ptr<World> world_;
    std::unique_ptr<UiBridge> bridge_;  // after the World it serves
};

TEST_F(LobbyWindow, ARoomMadeThroughTheWindowIsFoundAndJoinedByAnotherProcess) {
    World& w = *world_;
    ASSERT_TRUE(FramesUntil([&] {
        auto* menu = game::r_MenuUIController::instance(w).Get();
        return menu && menu->m_State == game::MenuState::Lobby && w.Find("Canvas/Main/LobbyPan");
    }));
    Type("Canvas/Profile/PlayerName", "Ann");
    Click("Canvas/Main/LobbyPan/CreateRoom");
    Type("Canvas/Main/CreateServerPan/RoomName", "Window room");
    Type("Canvas/Main/CreateServerPan/CRPassword", "pw");
    Click("Canvas/Main/CreateServerPan/Continue");
    ASSERT_TRUE(FramesUntil([&] { return w.sceneManager().activeSceneName() == "Royale"; }));
    EXPECT_EQ(Network::Of(w).room()->name, "Window room: TDM");
    EXPECT_EQ(Network::Of(w).nickname(), "Ann [1]");

    // The second process gets an empty profile directory of its own and shares no preferences with
    // Ann.
    const auto profile = test::TempPath("vx-lobby-window-bob");
    std::filesystem::remove_all(profile);
    const std::string base = std::string(VX_VORTANEX_BINARY) + " --headless --server 127.0.0.1:" +
                             std::to_string(host_->Port()) + " --profile '" + profile.string() + "'";
    // The other process runs while this World keeps its frames going.
    auto list = std::async(std::launch::async, RunProcess, base + " --list");
    while (list.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Frame();
    Finished listed = list.get();
    EXPECT_EQ(listed.code, 0) << listed.out;
    EXPECT_NE(listed.out.find("Window room: TDM"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("locked"), std::string::npos) << listed.out;

    auto join = std::async(std::launch::async, RunProcess,
                           base + " --join 'Window room' --password pw --name Bob --frames 90");
    // Remembered frame by frame, because Bob leaves when his 90 frames are over and a check after
    // the process ended could come too late.
    bool sawBob = false;
    while (join.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        Frame();
        sawBob = sawBob || Network::Of(w).playerList().size() == 2;
    }
    Finished joined = join.get();
    EXPECT_EQ(joined.code, 0) << joined.out;
    EXPECT_NE(joined.out.find("map Royale"), std::string::npos) << joined.out;
    EXPECT_TRUE(sawBob) << "Ann's room never held the second player";
    std::filesystem::remove_all(profile);
}

}  // namespace
