// The files set's reading kept, in the order read, packed for its writing: each file's route
// told by what it shares with the one before (files in path order share most of theirs), its
// name and start only where they change, its "file" only where it is not the route's path,
// and one keyed hash in place of every identity. A file of a tree takes some 20 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tlvfile/kept_file.hpp"

namespace tlv {

class KeptFiles {
public:
    void add(const KeptFile& file);
    std::size_t size() const { return count_; }
    // The bytes the packed files take.
    std::size_t bytes() const;
    // The "file" of the one kept at that place, as it was kept.
    std::string given_at(std::size_t place) const;

    // The files in the order kept, one at each call of next().
    class Reader {
    public:
        explicit Reader(const KeptFiles& files) : files_(files) {}
        std::optional<KeptFile> next();

    private:
        const KeptFiles& files_;
        std::size_t block_ = 0;
        std::size_t offset_ = 0;
        std::size_t read_ = 0;
        KeptFile last_;
    };

private:
    struct Place {
        std::size_t block;
        std::size_t offset;
    };
    // Every so many files one is told whole, so that any is read from the last of those before it.
    static constexpr std::size_t whole_every = 64;
    static constexpr std::size_t block_bytes = 64 * 1024;

    std::vector<std::vector<unsigned char>> blocks_;  // filled one after another, never moved once full
    std::vector<Place> wholes_;
    std::size_t count_ = 0;
    KeptFile last_;  // the file told before, which the next is told against
};

}  // namespace tlv
