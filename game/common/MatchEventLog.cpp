// MatchEventLog: JSON lines written by hand, so the header stays free of the JSON library.
#include "MatchEventLog.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/World.h"

namespace vx::game {

namespace {

// Flushes the World's event log when a frame ends.
class EventLogFrameEnd : public WorldSubsystem {
public:
    explicit EventLogFrameEnd(World& world) : world_(world) {}
    // Runs every frame, which costs little when nothing was written, as Flush returns at once
    // without pending lines.
    void OnFrameEnd() override { MatchEventLog::Of(world_).Flush(); }

private:
    World& world_;
};

void AppendText(std::string& out, std::string_view s) {
    out += '"';
    // Reading the bytes as unsigned matters: where char is signed, a UTF-8 byte from 0x80 up would
    // be negative, pass the test for control characters below and be escaped wrongly.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, double v) {
    // JSON has no notation for NaN or infinity; printing them would make the whole line unreadable
    // to a parser.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // Keeps six significant digits: 12345.678 is written as 12345.7 and 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

// Each field as ,"name":value (the event line's fixed fields come first).
void AppendFields(std::string& out, const EventFields& fields, bool firstComma = true) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const EventField& f = fields[i];
        // A list item's first field follows "{" directly and takes no comma, while an event's
        // first field follows "type" and needs one.
        if (i || firstComma) out += ',';
        AppendText(out, f.name);
        out += ':';
        f.value.AppendJson(out);
    }
}

}  // namespace

void EventValue::AppendJson(std::string& out) const {
    switch (kind_) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += int_ ? "true" : "false"; return;
        case Kind::Int: out += std::to_string(int_); return;
        case Kind::Number: AppendNumber(out, number_); return;
        case Kind::Text: AppendText(out, text_); return;
        case Kind::Position:
            out += '[';
            AppendNumber(out, position_.x);
            out += ',';
            AppendNumber(out, position_.y);
            out += ',';
            AppendNumber(out, position_.z);
            out += ']';
            return;
        case Kind::List:
            out += '[';
            for (size_t i = 0; i < list_.items.size(); ++i) {
                if (i) out += ',';
                out += '{';
                // AppendFields calls AppendJson for each value, so a list may hold further lists.
                AppendFields(out, list_.items[i], false);
                out += '}';
            }
            out += ']';
            return;
    }
}

std::string FormatEvent(double t, int64_t frame, int actor, std::string_view type,
                        const EventFields& fields) {
    // Time 1.5, frame 90, actor 2, type "kill" and no fields give
    // {"t":1.5,"frame":90,"actor":2,"type":"kill"}.
    std::string line = "{\"t\":";
    AppendNumber(line, t);
    line += ",\"frame\":" + std::to_string(frame) + ",\"actor\":" + std::to_string(actor) +
            ",\"type\":";
    AppendText(line, type);
    AppendFields(line, fields);
    line += '}';
    return line;
}

MatchEventLog& MatchEventLog::Of(World& world) {
    auto& log = world.Statics<MatchEventLog>();
    // Set on every call, since Write does nothing without a World.
    log.world = &world;
    return log;
}

bool MatchEventLog::Open(const std::string& path) {
    // An earlier file is finished before path_ and lines_ are replaced, so reopening starts a new
    // count.
    Close();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) {
        if (world) world->log().Errorf("Match events: cannot write '{}'", path);
        return false;
    }
    path_ = path;
    lines_ = 0;
    // Close leaves the subsystem in place, so the lookup keeps a second Open from adding another.
    if (world && !world->GetSubsystem<EventLogFrameEnd>()) world->AddSubsystem<EventLogFrameEnd>(*world);
    return true;
}

void MatchEventLog::Close() {
    // Closing the stream writes out what it still buffers, so nothing remains pending.
    pending_ = false;
    if (file_.is_open()) file_.close();
    // Drops the error bits a failed write left behind, so they do not carry over to the next file.
    file_.clear();
}

void MatchEventLog::Flush() {
    if (!pending_ || !file_.is_open()) return;
    pending_ = false;
    if (!file_.flush()) {
        if (world) world->log().Errorf("Match events: writing '{}' failed; the log stops here", path_);
        Close();
    }
}

void MatchEventLog::Write(std::string_view type, int actor, const EventFields& fields) {
    if (!file_.is_open() || !world) return;
    const Time& time = world->time();
    // Ends the line with '\n' because std::endl would flush on every event.
    file_ << FormatEvent(time.time, time.frameCount, actor, type, fields) << '\n';
    pending_ = true;
    // After a failure the file is closed, so later calls return at the first check and the error
    // is logged once. The failed line is not counted.
    if (!file_) {
        world->log().Errorf("Match events: writing '{}' failed; the log stops here", path_);
        Close();
        return;
    }
    ++lines_;
}

}  // namespace vx::game
