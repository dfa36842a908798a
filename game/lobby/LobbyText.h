// LobbyText: what the lobby accepts of a typed player or room name before it goes out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx::game {

namespace lobby_text {

inline constexpr std::size_t kMaxPlayerName = 24;  // characters, before " [level]"
inline constexpr std::size_t kMaxRoomName = 32;    // characters, before ": mode"
inline constexpr std::size_t kMaxPassword = 32;

struct Cleaned {
    std::string text;     // what may be sent; empty when refused
    std::string message;  // for the player's eyes: why it was changed or refused; empty if fine
    bool ok = false;
};

// Control characters are dropped, blanks at the ends trimmed, an overlong text is cut at a
// character boundary. Invalid UTF-8 and a text left empty are refused. `what` names the field
// in the message ("name", "room name").
Cleaned Clean(std::string_view typed, std::size_t maxChars, std::string_view what);

// Why a typed password cannot be sent (empty when it can): invalid UTF-8, control
// characters, or longer than kMaxPassword characters. A password is never altered.
std::string PasswordProblem(std::string_view password);
// ASCII lower case, for the room search.
std::string Lower(std::string_view text);

// Whole characters of valid UTF-8 (a non-empty result also means the bytes were valid).
bool ValidUtf8(std::string_view text);
std::size_t CharacterCount(std::string_view text);

}  // namespace lobby_text

}  // namespace vx::game
