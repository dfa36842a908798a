// A virtual X server of the suite's own and the pictures read back from it, for the tests that
// open a window.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

namespace vx::test {

namespace fs = std::filesystem;

// Starts an Xvfb process for the test run and decodes image files so that tests can compare
// pixels. SetUp of the environment leaves either a display name in display or a reason in problem,
// and tests have to look at these before they open a window. TearDown stops the server again. Read
// returns a picture with an empty rgba when the file cannot be decoded.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Rows are stored one after another with 4 bytes per pixel: at width 10, pixel (3, 2) starts
    // at (2 * 10 + 3) * 4 = 92. The caller must stay inside the picture, as nothing is checked
    // here.
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    // Adds up the differences in red, green and blue and leaves out alpha, so the result runs from
    // 0 to 765.
    int Difference(int x0, int y0, int x1, int y1) const {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(At(x0, y0)[c] - At(x1, y1)[c]);
        return d;
    }
};

inline Png Read(const fs::path& file) {
    Png p;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which At relies on.
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

inline std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(fs::path(dir) / "Xvfb")) return (fs::path(dir) / "Xvfb").string();
    return {};
}

// An Xvfb of our own on a display number nobody uses, stopped when the suite ends.
class VirtualDisplay : public ::testing::Environment {
public:
    static inline std::string display;
    static inline std::string problem;

    void SetUp() override {
        std::string xvfb = FindXvfb();
        if (xvfb.empty()) {
            problem = "Xvfb is not installed (apt-get install xvfb)";
            return;
        }
        // Starting from the process id spreads parallel runs over different numbers: id 1234
        // starts at 90 + 34 = 124.
        for (int n = 90 + static_cast<int>(getpid() % 100); n < 400; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            std::string d = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execl(xvfb.c_str(), "Xvfb", d.c_str(), "-screen", "0", "2400x1200x24", "-nolisten",
                      "tcp", static_cast<char*>(nullptr));
                // Reached only if execl fails. _exit ends the child without running the exit
                // handlers copied from the test process.
                _exit(127);
            }
            // Waits up to 50 * 100 ms = 5 s for the server's socket to appear.
            for (int i = 0; i < 50 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            int status = 0;
            // A result of 0 means our child is still running. The socket alone is not enough,
            // since another server may have taken the number in the meantime.
            if (waitpid(pid_, &status, WNOHANG) == 0 &&
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                display = d;
                return;
            }
            // Still running but without a socket: stop it and collect it before trying the next
            // number.
            if (waitpid(pid_, &status, WNOHANG) == 0)
                kill(pid_, SIGTERM), waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        problem = "no free display for Xvfb";
    }
    void TearDown() override {
        // Without a server pid_ is -1, and kill(-1) would signal every process this user may
        // signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
};

}  // namespace vx::test
