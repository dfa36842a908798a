// MatchEventLog: the match event log of one World: one JSON object a line for what happens.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace vx {
class World;
}

namespace vx::game {

struct EventField;
using EventFields = std::vector<EventField>;

// A list of objects inside an event (each player's row of a round's end).
struct EventList {
    std::vector<EventFields> items;
};

// One field's value: nothing, a flag, a whole number, a number, a text, a position or a list.
class EventValue {
public:
    enum class Kind { Null, Bool, Int, Number, Text, Position, List };
    EventValue() = default;
    EventValue(std::nullptr_t) {}
    EventValue(bool b) : kind_(Kind::Bool), int_(b) {}
    EventValue(int i) : kind_(Kind::Int), int_(i) {}
    EventValue(int64_t i) : kind_(Kind::Int), int_(i) {}
    EventValue(float f) : kind_(Kind::Number), number_(f) {}
    EventValue(double d) : kind_(Kind::Number), number_(d) {}
    EventValue(const char* s) : kind_(Kind::Text), text_(s) {}
    EventValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    EventValue(const Vector3& p) : kind_(Kind::Position), position_(p) {}
    EventValue(EventList l) : kind_(Kind::List), list_(std::move(l)) {}

    // Appends the value as JSON; a number that is not finite is written as null.
    void AppendJson(std::string& out) const;

private:
    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    double number_ = 0;
    std::string text_;
    Vector3 position_{0};
    EventList list_;
};

struct EventField {
    std::string name;
    EventValue value;
};

class MatchEventLog {
public:
    // The World's log; it writes nothing until opened.
    static MatchEventLog& Of(World& world);

    // Starts (truncating) the file at `path`; false with a log line when it cannot be written.
    // Called between frames, as it may give the World the step that flushes at each frame end.
    bool Open(const std::string& path);
    void Close();
    bool isOpen() const { return file_.is_open(); }

    // One line: "t" (game time, s), "frame", "actor" (0 where there is none), "type", then
    // `fields` in the order given. A frame's lines reach the file together when the frame ends
    // (and when the log is closed), so a reader between frames sees all of them and a match is
    // not a write call per shot.
    void Write(std::string_view type, int actor, const EventFields& fields = {});
    // Hands the lines written since the last flush to the file.
    void Flush();

    // How many lines were written since the log was opened.
    int64_t linesWritten() const { return lines_; }

    // Set by Of(): the World whose clock stamps the lines.
    World* world = nullptr;

private:
    std::ofstream file_;
    std::string path_;
    int64_t lines_ = 0;
    bool pending_ = false;  // lines written since the last flush
};

// The text of one event line, without the newline (the log's own format, for tests and tools).
std::string FormatEvent(double t, int64_t frame, int actor, std::string_view type,
                        const EventFields& fields);

}  // namespace vx::game
