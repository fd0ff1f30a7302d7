// The handlers of the signals that end a run, and the cleanups they run.
#include "system/posix/ending_signals.hpp"

#include <atomic>
#include <iterator>

namespace tlv::ending_signals {

namespace {

// A handler cannot reach an object, so what it needs is file-wide: the notice and the
// actions that were there before ours.
std::atomic<Notice> notice_now{nullptr};

constexpr std::size_t handled_count = ending.size() + crashes.size() + 1;  // and SIGXFSZ
struct Previous {
    int signal_number = 0;
    struct sigaction action {};
    bool replaced = false;
};
Previous previous[handled_count];

static_assert(std::atomic<Notice>::is_always_lock_free, "the handler reads it");

// Async-signal-safe: the cleanups, then the signal again with its default action, so that
// the shell sees 128 + the signal (a program starts with the defaults, ignored ones apart).
void end_now(int signal_number) {
    cleanups::run_cleanups();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_signal(int signal_number) {
    const Notice notice = notice_now.load();
    if (notice != nullptr && ends_the_run(signal_number)) {
        notice(signal_number);
        return;
    }
    end_now(signal_number);
}

bool replace(Previous& p, int signal_number, void (*handler)(int), int flags) {
    p.signal_number = signal_number;
    p.replaced = false;
    if (::sigaction(signal_number, nullptr, &p.action) != 0) return false;
    // A signal the parent chose to ignore (nohup, a background job) stays ignored.
    if (!(p.action.sa_flags & SA_SIGINFO) && p.action.sa_handler == SIG_IGN) return true;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (::sigaction(signal_number, &action, nullptr) != 0) return false;
    p.replaced = true;
    return true;
}

}  // namespace

bool catch_them(Notice notice) noexcept {
    notice_now = notice;
    std::size_t next = 0;
    bool all = true;
    // Taken in the loop of its owner: no SA_RESTART, so a blocked read or write returns to
    // see it. Ending at once: the default comes back on entry, and the raise in the handler
    // is delivered there and then.
    const int ending_flags = notice != nullptr ? 0 : SA_RESETHAND | SA_NODEFER;
    for (const int s : ending) all = replace(previous[next++], s, on_signal, ending_flags) && all;
    for (const int s : crashes) all = replace(previous[next++], s, on_signal, SA_RESETHAND | SA_NODEFER) && all;
    all = replace(previous[next++], SIGXFSZ, SIG_IGN, 0) && all;
    if (!all) let_go();
    return all;
}

void let_go() noexcept {
    for (auto it = std::rbegin(previous); it != std::rend(previous); ++it) {
        if (!it->replaced) continue;
        it->replaced = false;
        struct sigaction now {};
        if (::sigaction(it->signal_number, nullptr, &now) != 0) continue;
        const auto ours = it->signal_number == SIGXFSZ ? SIG_IGN : on_signal;
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == ours) ::sigaction(it->signal_number, &it->action, nullptr);
    }
    notice_now = nullptr;
}

}  // namespace tlv::ending_signals
