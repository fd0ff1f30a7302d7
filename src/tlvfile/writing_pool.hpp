// The files of set's writing done by a few workers at once, their outcomes told in the order
// the files were kept: each file's write and sync done by one worker, so that the syncs of
// many files overlap, and its outcome told only once its own work has returned.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "tlvfile/pool_size.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

class WritingPool {
public:
    using Work = std::function<WriteOutcome::State()>;

    // With one worker, or for a run's first file, the work is done by the caller when the
    // outcome is taken: no thread is started for a single file.
    explicit WritingPool(PoolSize size);
    WritingPool(const WritingPool&) = delete;
    WritingPool& operator=(const WritingPool&) = delete;
    ~WritingPool();

    bool full() const;
    bool empty() const;
    // A file whose outcome is known already, or is what `work` gives.
    void add(ResultNames names, WriteOutcome::State known);
    void add(ResultNames names, Work work);
    // The oldest outcome once it is done; what else the work raised is raised here.
    WriteOutcome take();

private:
    class Window;
    std::unique_ptr<Window> window_;
};

}  // namespace tlv
