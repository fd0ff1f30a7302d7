// Workers reading the files of a walk into a window of results that is told in walk order.
#include "tlvfile/pooled_reading.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tlvfile/exit_status.hpp"
#include "tlvfile/tree_walk.hpp"
#include "tlvfile/worker_threads.hpp"

namespace tlv {

namespace {

// One place of the window: a target given by the walk, and its read once it is done.
struct Slot {
    Slot() = default;
    // A target told at once, made without a read of its own first.
    Slot(Target&& told, FileRead&& its_read, std::shared_ptr<TreeFolder> folder)
        : target(std::move(told)), read(std::move(its_read)), walked(std::move(folder)) {}

    std::string said;  // what the walk said reaching it
    std::optional<Target> target;
    FileRead read;
    // The folder walked last before the target was given, let go of with it.
    std::shared_ptr<TreeFolder> walked;
};

// The window and its workers, who also open and list the folders a tree walk hands them,
// before any file: those are what the walk waits for, and what gives them files to read. The
// workers start with the second file to read or the first folders handed, so that one file is
// read by the calling thread alone, as are all when no thread can be started.
class ReadingPool final : public FolderHands {
public:
    ReadingPool(PoolSize size, const FileReading& read_file)
        : read_file_(read_file), slots_(size.window), ready_(size.window), wanted_(size.workers) {}
    ReadingPool(const ReadingPool&) = delete;
    ReadingPool& operator=(const ReadingPool&) = delete;
    ~ReadingPool() override {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        workers_.clear();  // each joined
    }

    bool full() const { return count_ == slots_.size(); }
    bool empty() const { return count_ == 0; }
    // The oldest target's read is done: it may be told without waiting.
    bool oldest_ready() const { return count_ > 0 && ready_[head()].load(std::memory_order_acquire); }

    // The read of a target that needs no worker, to be moved from: the one made with its
    // folder, or an empty one when it is not a file to read; none when its file is still to
    // be read.
    FileRead* read_at_hand(const Target& target) {
        const FoundFile* found = std::get_if<FoundFile>(&target);
        if (found == nullptr) {
            no_read_ = FileRead{};
            return &no_read_;
        }
        return early_read(*found);
    }

    // A target with its read at hand told when nothing waits to be told before it: let go of
    // as a slot told is, without taking one.
    void told_at_once(Target&& target, FileRead&& read) {
        retiring_.emplace_back(std::move(target), std::move(read), std::move(walked_));
        retired();
    }

    void add(std::string said, Target&& target, FileRead* early) {
        const bool to_read = !early && std::holds_alternative<FoundFile>(target);
        if (to_read && ++files_ == 2) start_workers();
        // A slot past the taken ones is the telling's alone until it is made a job.
        const std::size_t place = (head() + count_) % slots_.size();
        Slot& slot = slots_[place];
        slot.said = std::move(said);
        slot.target = std::move(target);
        slot.walked = std::move(walked_);
        if (early != nullptr) slot.read = std::move(*early);
        ++count_;
        if (!to_read) {
            ready_[place].store(true, std::memory_order_relaxed);
            return;
        }
        bool wake = false;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            jobs_.push_back(place);
            wake = worth_waking(false);
        }
        if (wake) work_.notify_all();
    }

    // A target told, its folder closed and its memory (and its read's) given back by a worker,
    // which made most of it, a batch at a time, so that the telling does not spend its time on
    // them; by the telling itself when the workers are behind, so that the folders held stay
    // bounded. No lock: the workers leave a slot alone once it is ready, and look at the head
    // only to tell whether the telling may be waiting for it, under the mutex it waits with.
    void told() {
        const std::size_t place = head();
        Slot& head = slots_[place];
        retire(std::move(head));
        head.target.reset();
        head.read = FileRead{};  // moved from, which leaves its flags and numbers
        head.walked.reset();
        ready_[place].store(false, std::memory_order_relaxed);
        head_.store((place + 1) % slots_.size(), std::memory_order_relaxed);
        --count_;
    }

    // The oldest target with its read, once it is done (read here when no worker has taken
    // it), left in its place until it is told.
    const Slot& oldest() {
        const std::size_t place = head();
        Slot& head = slots_[place];
        if (ready_[place].load(std::memory_order_acquire)) return head;
        std::unique_lock<std::mutex> hold(mutex_);
        while (!ready_[place].load(std::memory_order_acquire)) {
            // The oldest job is the head's, every one before it told: while no worker has taken
            // it, it is read here, as waiting for a worker to take it would cost more.
            const bool untaken = !jobs_.empty() && jobs_.front() == place;
            if (!workers_.empty() && worth_waking(true)) work_.notify_all();
            if (!untaken) {
                done_.wait(hold);
                continue;
            }
            jobs_.pop_front();
            hold.unlock();
            FileRead read = read_file_(std::get<FoundFile>(*head.target));
            hold.lock();
            head.read = std::move(read);
            ready_[place].store(true, std::memory_order_relaxed);
        }
        return head;
    }

    // One idle worker is woken when the awake ones are too few for the folders waiting; it
    // wakes the next as it takes its share, and so on: a wake costs the walk more than a
    // folder's opening costs a worker.
    void hand(std::span<const std::shared_ptr<TreeFolder>> folders) override {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            folders_.insert(folders_.end(), folders.begin(), folders.end());
            wake = started_ && worth_another();
        }
        start_workers();
        if (wake) work_.notify_one();
    }

    // A folder no worker has taken yet is opened here rather than waited for, and while a
    // worker opens it the walk opens those handed after it that no worker has taken yet; the
    // reads of the files of a folder opened so are those of its targets the walk gives next.
    void finish(TreeFolder& folder) override {
        if (!folder.open_unless_taken() && !folder.opened()) {
            std::unique_lock<std::mutex> hold(mutex_);
            while (!folder.opened() && !folders_.empty()) {
                const std::shared_ptr<TreeFolder> next = folders_.front().lock();
                folders_.pop_front();
                if (next == nullptr) continue;
                hold.unlock();
                next->open_unless_taken(&read_file_);
                hold.lock();
            }
            ++folder_waits_;
            done_.wait(hold, [&] { return folder.opened(); });
            --folder_waits_;
        }
        early_.swap(folder.reads);  // the room of those before goes with the folder
        folder.reads.clear();
        early_next_ = 0;
        early_listing_ = folder.place ? folder.place->files.listing() : nullptr;
    }

    // Kept for the next target's slot, as that is most often the folder's own; one without
    // targets before it is let go of as a target told is.
    void let_go(std::shared_ptr<TreeFolder> folder) override {
        if (walked_ != nullptr) {
            Slot gone;
            gone.walked = std::move(walked_);
            retire(std::move(gone));
        }
        walked_ = std::move(folder);
    }

private:
    // A slot told, or a folder walked, to be let go of by a worker, handed over a batch at a
    // time under a lock of its own, so that the telling does not wait on the workers' lock; no
    // worker is woken for it, the first one at hand takes it. Let go of here when the workers'
    // batches and the one being gathered would hold more than the window does (the open files
    // counted for them), or without workers.
    void retire(Slot&& slot) {
        retiring_.push_back(std::move(slot));
        retired();
    }

    void retired() {
        const std::size_t batch = std::min(told_batch, std::max<std::size_t>(slots_.size() / 2, 1));
        if (retiring_.size() < batch) return;
        if (!workers_.empty()) {
            const std::lock_guard<std::mutex> hold(told_mutex_);
            shells_.swap(returned_);
            if (told_.size() + 2 * retiring_.size() <= slots_.size()) {
                if (told_.empty()) {
                    told_.swap(retiring_);
                } else {
                    std::move(retiring_.begin(), retiring_.end(), std::back_inserter(told_));
                }
                told_waiting_.store(true, std::memory_order_relaxed);
            }
        }
        retiring_.clear();  // its room kept; what the workers did not take let go of here
        returned_.clear();
    }

    // The read a worker made of the file with its folder: the next one kept, when the file is
    // of that folder (the walk gives the folder's targets in their order, its files read in
    // that order).
    FileRead* early_read(const FoundFile& found) {
        if (early_next_ == early_.size()) return nullptr;
        if (found.file.files.listing() != early_listing_) {
            early_next_ = early_.size();
            return nullptr;
        }
        return &early_[early_next_++];
    }

    // Idle workers are woken for half a window of files at once, or whatever there is when
    // the telling waits: a wake a file would cost more system calls than the reading. Asked
    // with the mutex held.
    bool worth_waking(bool telling_waits) const {
        return idle_ > 0 && !jobs_.empty() && (telling_waits || jobs_.size() * 2 >= slots_.size());
    }

    // Whether a worker is to be woken for the folders waiting: one awake for every few, none
    // while one woken is not yet at work. Counts the woken one when so. Asked with the mutex held.
    bool worth_another() {
        const std::size_t awake = running_ - idle_;
        const std::size_t wanted = (folders_.size() + folders_a_worker - 1) / folders_a_worker;
        if (waking_ > 0 || idle_ == 0 || awake >= wanted) return false;
        ++waking_;
        return true;
    }

    void start_workers() {
        if (started_) return;
        started_ = true;
        tlv::start_workers(workers_, wanted_, [this] { work(); });
    }

    void work() {
        std::vector<Slot> done;  // told, let go of here; its room passed back and forth with told_'s
        std::vector<std::shared_ptr<TreeFolder>> shells;  // the walked folders of those, emptied
        std::unique_lock<std::mutex> hold(mutex_);
        ++running_;
        while (true) {
            if (!stopping_ && !has_work()) {
                ++idle_;
                work_.wait(hold, [&] { return stopping_ || has_work(); });
                --idle_;
                if (waking_ > 0) --waking_;
            }
            if (stopping_) return;
            // What was told is let go of first, so that the telling does not come to let go of
            // it itself: by one worker (another finds it empty when more came meanwhile).
            if (told_waiting_.load(std::memory_order_relaxed) && told_waiting_.exchange(false, std::memory_order_relaxed)) {
                hold.unlock();
                {
                    const std::lock_guard<std::mutex> told(told_mutex_);
                    done.swap(told_);
                }
                for (Slot& slot : done) {
                    if (slot.walked == nullptr) continue;
                    slot.walked->let_go_of_contents();
                    shells.push_back(std::move(slot.walked));
                }
                done.clear();
                {
                    const std::lock_guard<std::mutex> told(told_mutex_);
                    std::move(shells.begin(), shells.end(), std::back_inserter(shells_));
                }
                shells.clear();
                hold.lock();
                continue;
            }
            if (!folders_.empty()) {
                open_folders(hold);
                continue;
            }
            // A few files at a time, the oldest first, so that the mutex is taken less often:
            // a share of those waiting, so that the others have theirs.
            std::array<std::size_t, files_a_turn> places{};
            const std::size_t turn = std::clamp<std::size_t>(jobs_.size() / wanted_, 1, files_a_turn);
            std::size_t taken = 0;
            while (taken < turn && !jobs_.empty()) {
                places[taken++] = jobs_.front();
                jobs_.pop_front();
            }
            std::array<FileRead, files_a_turn> reads;
            hold.unlock();
            // The slots are left alone by the telling until they are ready.
            for (std::size_t n = 0; n < taken; ++n) reads[n] = read_file_(std::get<FoundFile>(*slots_[places[n]].target));
            hold.lock();
            bool head_ready = false;
            for (std::size_t n = 0; n < taken; ++n) {
                slots_[places[n]].read = std::move(reads[n]);
                ready_[places[n]].store(true, std::memory_order_release);
                head_ready = head_ready || places[n] == head();
            }
            if (head_ready) {
                // Told past the mutex, so that the telling does not wake only to wait for it.
                hold.unlock();
                done_.notify_all();
                hold.lock();
            }
        }
    }

    // A few folders at a time, the first first, as the files; whoever waits for one is told
    // once it is opened. The walk counts itself among the waiting before it looks whether the
    // folder is opened, and a worker opens it before it looks whether anyone waits: one of the
    // two sees the other.
    void open_folders(std::unique_lock<std::mutex>& hold) {
        std::array<std::weak_ptr<TreeFolder>, folders_a_worker> taken;
        const std::size_t turn = std::clamp<std::size_t>(folders_.size() / wanted_, 1, folders_a_worker);
        std::size_t count = 0;
        while (count < turn && !folders_.empty()) {
            taken[count++] = std::move(folders_.front());
            folders_.pop_front();
        }
        const bool wake = worth_another();
        hold.unlock();
        if (wake) work_.notify_one();
        for (std::size_t n = 0; n < count; ++n) {
            const std::shared_ptr<TreeFolder> folder = taken[n].lock();
            if (folder != nullptr && folder->open_unless_taken(&read_file_) && folder_waits_.load() > 0) {
                // Past the walk's look under the mutex, so that it is waiting when told.
                { const std::lock_guard<std::mutex> passed(mutex_); }
                done_.notify_all();
            }
            taken[n].reset();
        }
        hold.lock();
    }

    bool has_work() const { return !jobs_.empty() || !folders_.empty(); }

    static constexpr std::size_t files_a_turn = 4;
    static constexpr std::size_t told_batch = 16;
    static constexpr std::size_t folders_a_worker = 4;

    const FileReading& read_file_;
    std::vector<Slot> slots_;
    std::vector<std::atomic<bool>> ready_;  // by slot: its read is done
    std::atomic<std::size_t> head_{0};  // the oldest slot, told next; changed by the telling alone
    std::size_t count_ = 0;  // the slots taken, from head_ on; the telling's
    std::size_t head() const { return head_.load(std::memory_order_relaxed); }
    std::deque<std::size_t> jobs_;  // the slots whose files are still to be read, oldest first
    // Handed, still to be opened (or opened by the walk): not held, so that a folder the walk
    // has opened and walked is closed then, however far behind the workers are.
    std::deque<std::weak_ptr<TreeFolder>> folders_;
    std::vector<FileRead> early_;  // the reads of the files of the folder finished last, in order
    std::size_t early_next_ = 0;   // the first of them not yet taken
    FileRead no_read_;             // the read of a target that is not a file
    const FolderListing* early_listing_ = nullptr;  // that folder's listing, which its files share
    std::shared_ptr<TreeFolder> walked_;  // the folder walked last, for the next slot
    std::mutex told_mutex_;
    std::vector<Slot> told_;  // told, to be let go of by a worker; under told_mutex_
    std::atomic<bool> told_waiting_{false};  // told_ holds some
    std::vector<Slot> retiring_;  // told, to be handed to the workers with the next batch
    // The folders the walk made and walked, emptied by the workers and let go of by the walk,
    // so that the walk's room for folders is its own and never meets the workers' frees.
    std::vector<std::shared_ptr<TreeFolder>> shells_;  // under told_mutex_
    std::vector<std::shared_ptr<TreeFolder>> returned_;
    unsigned wanted_;
    unsigned files_ = 0;       // files added, counted up to the start of the workers
    unsigned running_ = 0;     // workers started and at work (the telling starts them)
    unsigned idle_ = 0;        // workers waiting for a job
    unsigned waking_ = 0;      // of those, woken for folders and not yet at work
    std::atomic<unsigned> folder_waits_{0};  // the walk waits for a folder a worker is opening
    bool started_ = false;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable work_;  // a job, or the end, for the workers
    std::condition_variable done_;  // the head read or a folder opened, for the walk and the telling
    std::vector<std::jthread> workers_;
};

std::string taken_text(std::ostringstream& said) {
    std::string text = said.str();
    if (!text.empty()) said.str("");
    return text;
}

}  // namespace

int read_pooled(TargetWalk& walk, std::ostringstream& walk_said, PoolSize size, std::istream& in, bool names_waiting,
                std::ostream& err, const std::function<int(const Target&, const FileRead*)>& tell) {
    return read_pooled(walk, walk_said, size, in, names_waiting, err, read_found, tell);
}

int read_pooled(TargetWalk& walk, std::ostringstream& walk_said, PoolSize size, std::istream& in, bool names_waiting,
                std::ostream& err, const FileReading& read_file,
                const std::function<int(const Target&, const FileRead*)>& tell) {
    int status = exit_status::done;
    ReadingPool pool(size, read_file);
    // The walk hands its folders ahead to the pool only while the pool is there.
    struct Handing {
        TargetWalk& walk;
        ~Handing() { walk.hand_folders(nullptr, 0); }
    } const handing{walk};
    walk.hand_folders(&pool, size.folders);
    // Nothing written when the walk said nothing: a write to err flushes the stream tied to it.
    const auto say = [&](const std::string& said) {
        if (!said.empty()) err << said;
    };
    const auto tell_oldest = [&] {
        const Slot& slot = pool.oldest();
        say(slot.said);
        status = exit_status::worst(status, tell(*slot.target, &slot.read));
        pool.told();
    };
    const auto tell_all = [&] {
        while (!pool.empty()) tell_oldest();
    };
    while (true) {
        // Told as soon as read, so that the window empties and what follows is told at once.
        while (pool.oldest_ready()) tell_oldest();
        if (pool.full()) tell_oldest();
        if (names_waiting && !pool.empty() && in.rdbuf()->in_avail() <= 0) tell_all();
        Target* target = nullptr;
        try {
            target = walk.next_here();
        } catch (...) {
            tell_all();
            say(taken_text(walk_said));
            throw;
        }
        std::string said = taken_text(walk_said);
        if (target == nullptr) {
            tell_all();
            say(said);
            return status;
        }
        FileRead* read = pool.read_at_hand(*target);
        if (read != nullptr && pool.empty()) {
            say(said);
            status = exit_status::worst(status, tell(*target, &*read));
            pool.told_at_once(std::move(*target), std::move(*read));
            continue;
        }
        pool.add(std::move(said), std::move(*target), read);
    }
}

}  // namespace tlv
