// The console input's events as key texts, and its mode.
#include "console/windows/console_input.hpp"

#include "console/windows/key_events.hpp"

namespace tlv {

namespace {

constexpr std::size_t key_queue_bound = 64;

}  // namespace

bool ConsoleInput::save_mode() {
    mode_saved_ = GetConsoleMode(input_, &saved_mode_) != 0;
    return mode_saved_;
}

bool ConsoleInput::take_over() {
    // This replaces the whole mode, so line input and echo go off by being left out. The quick
    // edit bit counts only together with ENABLE_EXTENDED_FLAGS, and it comes from saved_mode_, so
    // save_mode must have run before.
    taken_over_ = SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                                             (saved_mode_ & ENABLE_QUICK_EDIT_MODE)) != 0;
    return taken_over_;
}

void ConsoleInput::give_back() {
    if (!taken_over_) return;
    taken_over_ = false;
    SetConsoleMode(input_, saved_mode_);
}

bool ConsoleInput::take_events(bool keep_keys) {
    for (;;) {
        // A new batch is read only once the last one is used up, which keeps events left behind a
        // size event in order.
        if (taken_ == read_) {
            taken_ = read_ = 0;
            DWORD waiting = 0;
            // ReadConsoleInputW waits when nothing is there, hence the count first.
            if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
            if (!ReadConsoleInputW(input_, records_.data(), batch, &read_) || read_ == 0) {
                read_ = 0;
                return false;
            }
        }
        while (taken_ < read_) {
            const INPUT_RECORD& record = records_[taken_++];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return true;
            if (keep_keys) queue(record);
        }
    }
}

void ConsoleInput::queue(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return;
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    const Key key = key_of({k.wVirtualKeyCode, static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
    if (key.none()) return;
    // Past the bound only the keys that are never dropped are queued, each once.
    if (keys_.size() >= key_queue_bound) {
        if (never_dropped(key)) keys_.push_back(key);
        return;
    }
    for (WORD n = 0; n < (k.wRepeatCount == 0 ? 1 : k.wRepeatCount) && keys_.size() < key_queue_bound; ++n) {
        keys_.push_back(key);
    }
}

Key ConsoleInput::next_key() {
    if (keys_.empty()) return key::none;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace tlv
