// A window of files being written, filled in order and emptied in order, and the workers that
// do the oldest work first.
#include "tlvfile/writing_pool.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "tlvfile/worker_threads.hpp"

namespace tlv {

namespace {

struct Slot {
    ResultNames names;
    WritingPool::Work work;
    std::optional<WriteOutcome::State> state;
    std::exception_ptr failure;
};

// The work is let go of here, outside the mutex: it holds its file's folder, and the last
// hold of a folder closes it, a system call the other threads would wait on the mutex for.
void run(Slot& slot, WritingPool::Work work) {
    try {
        slot.state = work();
    } catch (...) {
        slot.failure = std::current_exception();
    }
}

}  // namespace

class WritingPool::Window {
public:
    explicit Window(PoolSize size) : slots_(size.window < 1 ? 1 : size.window), wanted_(size.workers) {}
    ~Window() {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        workers_.clear();  // each joined
    }

    bool full() const { return count_ == slots_.size(); }
    bool empty() const { return count_ == 0; }

    void add(ResultNames names, Work work, std::optional<WriteOutcome::State> known) {
        const bool to_do = static_cast<bool>(work);
        std::size_t called = 0;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            const std::size_t place = (head_ + count_) % slots_.size();
            slots_[place] = Slot{std::move(names), std::move(work), std::move(known), {}};
            ++count_;
            if (to_do) jobs_.push_back(place);
            // Idle workers are called for half a window of work at once: a wake a file would
            // cost more system calls than the file.
            if (to_do && jobs_.size() * 2 >= slots_.size()) called = call_workers();
        }
        if (!to_do || wanted_ < 2) return;
        if (++works_ == 2) start_workers();
        wake(called);
    }

    WriteOutcome take() {
        std::unique_lock<std::mutex> hold(mutex_);
        Slot& head = slots_[head_];
        while (!done(head)) {
            if (workers_.empty()) {
                // The oldest job is the head's: every one before it was taken.
                jobs_.pop_front();
                hold.unlock();
                run(head, std::exchange(head.work, nullptr));
                hold.lock();
                continue;
            }
            if (const std::size_t called = call_workers(); called > 0) {
                hold.unlock();
                wake(called);
                hold.lock();
            }
            // Woken once half a window from the oldest on is done, and those taken then without
            // waiting: a wait for each file would cost more system calls than the file.
            waited_run_ = std::min(count_, std::max<std::size_t>(1, slots_.size() / 2));
            done_.wait(hold, [&] { return done_from_head(waited_run_); });
            waited_run_ = 0;
        }
        Slot taken = std::move(head);
        head = Slot{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
        hold.unlock();
        if (taken.failure) std::rethrow_exception(taken.failure);
        return {std::move(taken.names), std::move(*taken.state)};
    }

private:
    void start_workers() { tlv::start_workers(workers_, wanted_, [this] { work(); }); }

    void work() {
        std::unique_lock<std::mutex> hold(mutex_);
        while (true) {
            if (!stopping_ && jobs_.empty()) {
                ++idle_;
                work_.wait(hold, [&] { return stopping_ || called_ > 0; });
                --idle_;
                if (called_ > 0) --called_;
            }
            if (stopping_) return;
            if (jobs_.empty()) continue;  // called for jobs that others took meanwhile
            // A few files at a time, the oldest first, so that the mutex is taken less often:
            // a share of those waiting, so that the others have theirs.
            std::array<std::size_t, files_a_turn> places{};
            std::array<Work, files_a_turn> works;
            const std::size_t turn = std::clamp<std::size_t>(jobs_.size() / wanted_, 1, files_a_turn);
            std::size_t taken = 0;
            while (taken < turn && !jobs_.empty()) {
                const std::size_t place = jobs_.front();
                jobs_.pop_front();
                // The slot is left alone by the taking until its outcome is there.
                places[taken] = place;
                works[taken] = std::move(slots_[place].work);
                ++taken;
            }
            hold.unlock();
            std::array<Slot, files_a_turn> done;
            for (std::size_t n = 0; n < taken; ++n) run(done[n], std::exchange(works[n], nullptr));
            hold.lock();
            for (std::size_t n = 0; n < taken; ++n) {
                slots_[places[n]].state = std::move(done[n].state);
                slots_[places[n]].failure = done[n].failure;
            }
            if (waited_run_ > 0 && done_from_head(waited_run_)) {
                // Told past the mutex, so that the taking does not wake only to wait for it.
                hold.unlock();
                done_.notify_one();
                hold.lock();
            }
        }
    }

    // As many idle workers called as the jobs waiting need, a turn each, counting those called
    // already and not yet awake: however long they take to wake, the jobs are not called for
    // twice. A worker leaves its wait only when called (or at the end), and one that is not idle
    // takes the next jobs itself before it waits, so that while jobs wait some worker comes to
    // them. Asked with the mutex held; the calls are made past it, by `wake`.
    std::size_t call_workers() {
        const std::size_t needed = (jobs_.size() + files_a_turn - 1) / files_a_turn;
        const std::size_t called = needed > called_ ? std::min<std::size_t>(idle_ - called_, needed - called_) : 0;
        called_ += called;
        return called;
    }
    void wake(std::size_t called) {
        for (std::size_t n = 0; n < called; ++n) work_.notify_one();
    }

    static bool done(const Slot& slot) { return slot.state || slot.failure; }
    // Whether the `run` oldest slots are all done. Asked with the mutex held.
    bool done_from_head(std::size_t run) const {
        for (std::size_t n = 0; n < run; ++n) {
            if (!done(slots_[(head_ + n) % slots_.size()])) return false;
        }
        return true;
    }

    static constexpr std::size_t files_a_turn = 4;

    std::vector<Slot> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::deque<std::size_t> jobs_;  // the slots whose work is still to be done, oldest first
    unsigned wanted_;
    unsigned works_ = 0;  // work added, counted up to the start of the workers
    unsigned idle_ = 0;   // workers waiting for work
    unsigned called_ = 0;  // of those, the ones called to work and not yet awake
    std::size_t waited_run_ = 0;  // the oldest slots the taking waits to be done, 0 while it does not wait
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<std::jthread> workers_;
};

WritingPool::WritingPool(PoolSize size) : window_(std::make_unique<Window>(size)) {}
WritingPool::~WritingPool() = default;
bool WritingPool::full() const { return window_->full(); }
bool WritingPool::empty() const { return window_->empty(); }
void WritingPool::add(ResultNames names, WriteOutcome::State known) { window_->add(std::move(names), {}, std::move(known)); }
void WritingPool::add(ResultNames names, Work work) { window_->add(std::move(names), std::move(work), std::nullopt); }
WriteOutcome WritingPool::take() { return window_->take(); }

}  // namespace tlv
