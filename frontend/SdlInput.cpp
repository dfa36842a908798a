// SdlInput: event handling and the per-frame sample.
#include "SdlInput.h"

#include <algorithm>

namespace vx {

// Gathers SDL events between frames and hands them over as one input frame. HandleEvent sorts each
// event into held and tapped key bits, pointer state, relative motion, scroll and typed text,
// offering it to the UI or the on-screen controls where they apply. Sample merges all that into
// the frame and clears what belongs to a single frame, while held keys and the mouse position
// carry on. SetWindowSize supplies the sizes behind the pointer conversions, so it must follow
// every window resize.
KeyCode KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 and then 0, so zero cannot be reached by an offset from
    // either end of the game's digits.
    if (code == SDL_SCANCODE_0) return KeyCode::Alpha0;
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // Both enter keys share one key bit, so the keypad also confirms and types a newline.
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        default:
            return KeyCode::None;
    }
}

bool TypesText(KeyCode key) {
    auto k = static_cast<int>(key);
    // Two spans of the enum's own order are tested, so a key added to KeyCode inside either span
    // counts as typing. Return and Backspace are not covered here; HandleEvent names them itself.
    return (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Space)) ||
           (k >= static_cast<int>(KeyCode::Minus) && k <= static_cast<int>(KeyCode::RightBracket));
}

// The ratio turns window units into drawable pixels: a 1280 x 720 window with a 2560 x 1440
// drawable gives 2, so an event at (100, 50) lands on (200, 100). Sizes are raised to at least 1
// so that a zero-sized window cannot cause a division by zero.
void SdlInput::SetWindowSize(int width, int height, int drawableWidth, int drawableHeight) {
    size_ = {std::max(drawableWidth, 1), std::max(drawableHeight, 1)};
    pixelRatio_ = size_ / glm::vec2(std::max(width, 1), std::max(height, 1));
    touch_.SetScreenSize(drawableWidth, drawableHeight);
}

// A release clears only the held bit. The tapped bit stays until Sample, so a press and release
// between two samples is still seen for one frame.
void SdlInput::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    auto i = static_cast<size_t>(key);
    held_.set(i, down);
    if (down) tapped_.set(i);
}

// Offers a press to the UI, then to the on-screen controls, and last to the game as a mouse key;
// the first taker ends the search. A negative pointer is the mouse. When the UI takes it, the flag
// makes sure the matching release goes back to the UI, wherever the mouse is by then.
void SdlInput::OnPointerDown(int pointer, glm::vec2 at, int button, PointerTarget* ui) {
    if (ui && ui->PointerDown(at)) {
        if (pointer < 0) uiHoldsMouse_ = true;
        return;
    }
    // A locked mouse aims; only fingers press the on-screen controls then.
    bool mouseAims = pointer < 0 && cursorLocked_;
    if (touchControlsShown && !mouseAims && touch_.PointerDown(pointer, at)) return;
    if (pointer < 0) SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), true);
}

void SdlInput::OnPointerUp(int pointer, glm::vec2 at, int button, PointerTarget* ui) {
    if (pointer < 0 && uiHoldsMouse_) {
        uiHoldsMouse_ = false;
        if (ui) ui->PointerUp(at);
        return;
    }
    // The release follows the capture and not the position, so a control lets go even when the
    // pointer has slid off it.
    if (touch_.Holds(pointer)) {
        touch_.PointerUp(pointer);
        return;
    }
    if (pointer < 0)
        SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), false);
}

void SdlInput::HandleEvent(const SDL_Event& e, PointerTarget* ui) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            KeyCode key = KeyFromScancode(e.key.keysym.scancode);
            // Only presses are diverted to the field. Releases still reach SetKey, so a key that
            // was down when the field gained focus does not stay held.
            if (down && ui && ui->WantsText()) {
                // Editing keys go to the focused field, and keys that type are the field's too:
                // a name typed into a field must not also walk the player.
                if (key == KeyCode::Backspace) ui->Type("\b");
                if (key == KeyCode::Return) ui->Type("\n");
                if (key == KeyCode::Backspace || key == KeyCode::Return || TypesText(key)) break;
            }
            // Auto-repeat must not set the tapped bit again, or a held key would look like a
            // string of new presses. The two lines below do accept repeats, so holding Backspace
            // keeps deleting.
            if (!e.key.repeat || !down) SetKey(key, down);
            if (down && key == KeyCode::Backspace) typed_ += '\b';
            if (down && key == KeyCode::Return) typed_ += '\n';
            break;
        }
        // Printable characters come from here, already shaped by the keyboard layout, while
        // Backspace and Return produce no text event and are added under the key events above.
        case SDL_TEXTINPUT:
            if (ui && ui->WantsText())
                ui->Type(e.text.text);
            else
                typed_ += e.text.text;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as their own events
            mouse_ = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Several motions can arrive within one frame, so they are summed until Sample takes
            // them.
            relative_ +=
                glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            if (ui && uiHoldsMouse_) ui->PointerMove(mouse_);
            touch_.PointerMove(-1, mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL counts left 1, middle 2, right 3, while the game wants left 0, right 1, middle
            // 2. The side buttons 4 and 5 become 3 and 4.
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : e.button.button - 1;
            // Keeps the offset added to Mouse0 within five mouse keys; a sixth button would give 5
            // and is dropped.
            if (button < 0 || button > 4) break;
            mouse_ = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // A locked cursor aims the game: presses are game keys, never UI clicks.
            PointerTarget* target = cursorLocked_ ? nullptr : ui;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                OnPointerDown(-1, mouse_, button, target);
            else
                OnPointerUp(-1, mouse_, button, target);
            break;
        }
        case SDL_MOUSEWHEEL: {
            glm::vec2 wheel(e.wheel.preciseX, e.wheel.preciseY);
            scroll_ += wheel;
            if (ui && !cursorLocked_) ui->Scroll(mouse_, wheel);  // scroll views under the mouse
            break;
        }
        case SDL_FINGERDOWN: {
            touchControlsShown = true;  // a real touch screen: show the controls from now on
            // Keeping the low 31 bits makes the id non-negative, so a finger never collides with
            // the mouse's -1. Motion and lift events must use the same mask to find the capture.
            int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            glm::vec2 at = FingerToPixels(e.tfinger.x, e.tfinger.y);
            // Press and release are sent together and no capture is made, so this finger's later
            // motion cannot drag a control.
            if (ui && ui->PointerDown(at)) {
                ui->PointerUp(at);  // a tap on a widget is a click
                break;
            }
            touch_.PointerDown(id, at);
            break;
        }
        case SDL_FINGERMOTION:
            touch_.PointerMove(static_cast<int>(e.tfinger.fingerId & 0x7fffffff),
                               FingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            touch_.PointerUp(static_cast<int>(e.tfinger.fingerId & 0x7fffffff));
            break;
        default:
            break;
    }
}

void SdlInput::Sample(InputFrame& frame) {
    // Keys are merged with OR to keep what is already in the frame. The axes below read the merged
    // set, so a quick tap moves the player for one frame too.
    frame.keys |= held_ | tapped_;
    tapped_.reset();
    // Opposite keys cancel: D with A gives 1 - 1 = 0, and D with RightArrow still gives 1.
    auto axis = [&](KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) {
        auto on = [&](KeyCode k) { return frame.keys.test(static_cast<size_t>(k)); };
        return (on(plus1) || on(plus2) ? 1.0f : 0.0f) - (on(minus1) || on(minus2) ? 1.0f : 0.0f);
    };
    float h = axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    float v = axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    if (h != 0) frame.axes["Horizontal"] = std::clamp(frame.axes["Horizontal"] + h, -1.0f, 1.0f);
    if (v != 0) frame.axes["Vertical"] = std::clamp(frame.axes["Vertical"] + v, -1.0f, 1.0f);
    // Mouse axes are distances and are not clamped: 20 units at the default sensitivity give 2. Y
    // is subtracted because SDL counts downwards and the axis counts upwards.
    if (cursorLocked_ && relative_ != glm::vec2(0)) {
        frame.axes["Mouse X"] += relative_.x * mouseSensitivity;
        frame.axes["Mouse Y"] -= relative_.y * mouseSensitivity;
    }
    // Dropped even while the cursor is free, or motion made in a menu would swing the view once
    // the cursor locks.
    relative_ = {0, 0};
    // The input layer counts pixels from the bottom left, as the game's GUI maths expects.
    frame.mousePosition = {mouse_.x, size_.y - mouse_.y};
    frame.scroll += scroll_;
    scroll_ = {0, 0};
    frame.typed += typed_;
    typed_.clear();
    // Runs last so the stick adds to the keyboard's axes and clamps the sum.
    if (touchControlsShown) touch_.Sample(frame);
}

}  // namespace vx
