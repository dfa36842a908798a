// Log: spdlog console output plus an in-memory capture per World.
#include "Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace vx {

namespace {
// Time of day, the logger's name (which World or service), the level, the text.
constexpr const char* kLinePattern = "%H:%M:%S.%e [%n] %^%l%$: %v";
}  // namespace

std::shared_ptr<spdlog::logger> MakeConsoleLogger(std::string name, LogStream stream) {
    spdlog::sink_ptr sink;
    if (stream == LogStream::Stdout)
        sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    else
        sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    // Unregistered, so two Worlds of one name never share a logger through spdlog's registry.
    auto logger = std::make_shared<spdlog::logger>(std::move(name), std::move(sink));
    logger->set_pattern(kLinePattern);
    logger->set_level(spdlog::level::debug);
    return logger;
}

Log::Log(std::string name, bool toConsole)
    : logger_(MakeConsoleLogger(std::move(name))), console_(toConsole) {}

Log::~Log() = default;

void Log::SetConsole(bool on) {
    console_ = on;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (lines_.size() >= captureLimit_)
        lines_.erase(lines_.begin(), lines_.begin() + captureLimit_ / 2);
    lines_.push_back({level, std::string(text)});
    if (!console_) return;
    switch (level) {
        case LogLevel::Debug:
            logger_->debug(text);
            break;
        case LogLevel::Info:
            logger_->info(text);
            break;
        case LogLevel::Warning:
            logger_->warn(text);
            break;
        case LogLevel::Error:
            logger_->error(text);
            break;
    }
}

bool Log::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Log::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace vx
