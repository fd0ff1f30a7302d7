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

void run(Slot& slot, WritingPool::Work& work) {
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
        bool wake = false;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            const std::size_t place = (head_ + count_) % slots_.size();
            slots_[place] = Slot{std::move(names), std::move(work), std::move(known), {}};
            ++count_;
            if (to_do) jobs_.push_back(place);
            // Idle workers are woken for half a window of work at once: a wake a file would
            // cost more system calls than the file.
            wake = to_do && idle_ > 0 && jobs_.size() * 2 >= slots_.size();
        }
        if (!to_do || wanted_ < 2) return;
        if (++works_ == 2) start_workers();
        if (wake) wake_workers();
    }

    WriteOutcome take() {
        std::unique_lock<std::mutex> hold(mutex_);
        Slot& head = slots_[head_];
        while (!done(head)) {
            if (workers_.empty()) {
                // The oldest job is the head's: every one before it was taken.
                jobs_.pop_front();
                hold.unlock();
                run(head, head.work);
                hold.lock();
                continue;
            }
            if (idle_ > 0 && !jobs_.empty()) {
                hold.unlock();
                wake_workers();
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
                work_.wait(hold, [&] { return stopping_ || !jobs_.empty(); });
                --idle_;
            }
            if (stopping_) return;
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
            for (std::size_t n = 0; n < taken; ++n) run(done[n], works[n]);
            hold.lock();
            for (std::size_t n = 0; n < taken; ++n) {
                slots_[places[n]].state = std::move(done[n].state);
                slots_[places[n]].failure = done[n].failure;
            }
            if (waited_run_ > 0 && done_from_head(waited_run_)) done_.notify_one();
        }
    }

    // As many idle workers woken as the work waiting needs, a turn each, rather than all.
    void wake_workers() {
        std::size_t wake = 0;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            wake = std::min<std::size_t>(idle_, (jobs_.size() + files_a_turn - 1) / files_a_turn);
        }
        for (std::size_t n = 0; n < wake; ++n) work_.notify_one();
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
