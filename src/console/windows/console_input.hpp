// The input half of the Windows console backend: the console input's mode taken over and given
// back, and its events read without blocking into a bounded queue of key texts, in order with
// the window or buffer size events among them.
#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <string>

namespace tlv {

class ConsoleInput {
public:
    explicit ConsoleInput(HANDLE input) : input_(input) {}

    HANDLE handle() const { return input_; }
    // Notes the user's input mode; false when the console does not give it.
    bool save_mode();
    DWORD saved_mode() const { return saved_mode_; }
    // Whole key events and window size events; Ctrl+C reaches the control handler. Quick edit
    // stays as the user set it. False when the console refuses.
    bool take_over();
    // The user's input mode again; idempotent.
    void give_back();

    // Takes the waiting events, never blocking, up to and including the first window or buffer
    // size event: true when one came, so that what follows it is taken at the window it then
    // has. Key presses are queued when `keep_keys`, else dropped unseen.
    bool take_events(bool keep_keys);
    bool has_keys() const { return !keys_.empty(); }
    // The next queued key text, or "" when none is queued.
    std::string next_key();
    void drop_keys() { keys_.clear(); }

private:
    static constexpr DWORD batch = 64;

    void queue(const INPUT_RECORD& record);

    HANDLE input_;
    DWORD saved_mode_ = 0;
    bool mode_saved_ = false;
    bool taken_over_ = false;
    std::deque<std::string> keys_;
    // Events read from the console and not yet taken (those after a size event).
    std::array<INPUT_RECORD, batch> records_{};
    DWORD read_ = 0;
    DWORD taken_ = 0;
};

}  // namespace tlv
