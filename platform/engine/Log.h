// Log: one logger per World; every line can be captured so tests assert on exact texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace spdlog {
class logger;
}

namespace vx {

enum class LogLevel { Debug, Info, Warning, Error };

enum class LogStream { Stdout, Stderr };

// Every console logger of a program comes from here (the Worlds', the embedded room service's,
// the server's), so the whole process writes one line format.
std::shared_ptr<spdlog::logger> MakeConsoleLogger(std::string name,
                                                  LogStream stream = LogStream::Stderr);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // `name` appears in console output so several Worlds in one process stay apart.
    explicit Log(std::string name, bool toConsole = true);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(LogLevel level, std::string_view text);
    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <class... A>
    void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    void SetConsole(bool on);
    // Captured lines, oldest first; capped so a chatty long run cannot grow without bound.
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void ClearLines() { lines_.clear(); }
    void SetCaptureLimit(size_t limit) { captureLimit_ = limit; }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::vector<LogLine> lines_;
    size_t captureLimit_ = 100000;
    bool console_;
};

}  // namespace vx
