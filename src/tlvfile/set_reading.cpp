// Walking set's targets and keeping each file as its reading left it: read by the walk, or
// by a pool of workers and kept in the walk's order.
#include "tlvfile/set_reading.hpp"

#include <array>
#include <sstream>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/thread_room.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/pool_size.hpp"
#include "tlvfile/pooled_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// The paths of the files kept, for a selection that may name one twice (several arguments,
// a list of names): a keyed hash of each, a match confirmed by the path kept, so that two
// paths that share a hash are still both kept. Each path takes 8 bytes in one of many small
// open tables, so that no table grows by much at once. A single argument names each file
// once (a tree is walked without following links), and costs nothing here.
class PathsSeen {
public:
    PathsSeen(const TargetSelection& targets, const HashKey& key)
        : key_(key), used_(targets.files.size() > 1 || !targets.files0_from.empty()) {}

    // Whether the path was kept before; if not, it is now known as that of the file kept next.
    bool seen_before(const std::string& given, const KeptFiles& kept) {
        if (!used_) return false;
        const std::string path = normal(given);
        KeyedHash hash(key_);
        hash.add(path);
        const std::uint64_t value = hash.value();
        std::vector<std::uint64_t>& table = tables_[value >> 56];
        const std::uint32_t tag = static_cast<std::uint32_t>(value);
        for (std::size_t slot = first_slot(table, tag); !table.empty(); slot = (slot + 1) % table.size()) {
            const std::uint64_t entry = table[slot];
            if (entry == 0) break;
            if (static_cast<std::uint32_t>(entry >> 32) == tag && normal(kept.given_at((entry & 0xffffffffu) - 1)) == path)
                return true;
        }
        add(table, tag, kept.size() + 1);
        return false;
    }

private:
    static std::string normal(const std::string& given) { return utf8_text(utf8_path(given).lexically_normal()); }
    static std::size_t first_slot(const std::vector<std::uint64_t>& table, std::uint32_t tag) {
        return table.empty() ? 0 : tag % table.size();
    }

    // An entry is the tag above the place after the file's, 0 an empty slot; a table is kept
    // at most fifteen sixteenths full and grows by a quarter, so that the tables take at most
    // about 11 bytes an entry: a probe compares tags, read in order, and reads a path only
    // where the tags match.
    void add(std::vector<std::uint64_t>& table, std::uint32_t tag, std::uint64_t place) {
        if (place > 0xffffffffu) throw std::length_error("too many files named");
        std::size_t& count = counts_[static_cast<std::size_t>(&table - tables_.data())];
        if ((count + 1) * 16 > table.size() * 15) {
            std::vector<std::uint64_t> larger(table.empty() ? 16 : table.size() + table.size() / 4, 0);
            for (const std::uint64_t entry : table) {
                if (entry != 0) put(larger, entry);
            }
            table.swap(larger);
        }
        put(table, (static_cast<std::uint64_t>(tag) << 32) | place);
        ++count;
    }
    static void put(std::vector<std::uint64_t>& table, std::uint64_t entry) {
        std::size_t slot = first_slot(table, static_cast<std::uint32_t>(entry >> 32));
        while (table[slot] != 0) slot = (slot + 1) % table.size();
        table[slot] = entry;
    }

    const HashKey& key_;
    bool used_;
    std::array<std::vector<std::uint64_t>, 256> tables_;
    std::array<std::size_t, 256> counts_{};
};

}  // namespace

SetReading read_set(const TargetSelection& targets, const GivenValues& given, bool force, unsigned workers,
                    const Streams& streams) {
    SetReading reading;
    reading.key = random_hash_key();
    PathsSeen seen(targets, reading.key);
    reading.several = several_targets(targets);
    // Told in the walk's order on this thread, whoever read the file.
    const auto keep = [&](const Target& target, const FileRead* read) {
        if (std::holds_alternative<FoundFinding>(target)) return exit_status::done;
        const TargetFile& file = file_of(target);
        if (std::holds_alternative<FoundFile>(target) && seen.seen_before(file.given, reading.kept)) return exit_status::done;
        std::optional<FileRead> here;
        if (read == nullptr && given.refusals.empty() && std::holds_alternative<FoundFile>(target)) {
            here = read_found(std::get<FoundFile>(target));
            read = &*here;
        }
        const KeptFile kept = given.refusals.empty() ? planned(target, read, given, force, reading.key)
                                                     : KeptFile{file.given, {}, {}, {}, 0, false, false};
        reading.refused = reading.refused || kept.refused;
        reading.kept.add(kept);
        return exit_status::done;
    };
    // Values refused whatever the file read none; one file, or one worker asked for: no thread.
    const PoolSize size = workers == 1 || !reading.several || !given.refusals.empty() ? PoolSize{}
                                                                                      : pool_size(workers, thread_room(), most_targets(targets));
    if (size.workers > 1) {
        std::ostringstream walk_said;
        TargetWalk walk(targets, streams.in, walk_said, RouteIdentities::taken);
        read_pooled(walk, walk_said, size, streams.in, targets.files0_from == "-", streams.err, keep);
        reading.status = walk.status();
    } else {
        TargetWalk walk(targets, streams.in, streams.err, RouteIdentities::taken);
        while (const std::optional<Target> target = walk.next()) keep(*target, nullptr);
        reading.status = walk.status();
    }
    reading.several = reading.several || reading.kept.size() > 1;
    return reading;
}

}  // namespace tlv
