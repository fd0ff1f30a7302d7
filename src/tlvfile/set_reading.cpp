// Walking set's targets and keeping each file as its reading left it.
#include "tlvfile/set_reading.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tlvfile/file_paths.hpp"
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
    // at most three quarters full.
    void add(std::vector<std::uint64_t>& table, std::uint32_t tag, std::uint64_t place) {
        if (place > 0xffffffffu) throw std::length_error("too many files named");
        std::size_t& count = counts_[static_cast<std::size_t>(&table - tables_.data())];
        if ((count + 1) * 4 > table.size() * 3) {
            std::vector<std::uint64_t> larger(table.empty() ? 16 : table.size() * 2, 0);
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

SetReading read_set(const TargetSelection& targets, const GivenValues& given, bool force, const Streams& streams) {
    SetReading reading;
    reading.key = random_hash_key();
    PathsSeen seen(targets, reading.key);
    TargetWalk walk(targets, streams.in, streams.err, RouteIdentities::taken);
    reading.several = several_targets(targets);
    while (const std::optional<Target> target = walk.next()) {
        if (std::holds_alternative<FoundFinding>(*target)) continue;
        const TargetFile& file = file_of(*target);
        if (std::holds_alternative<FoundFile>(*target) && seen.seen_before(file.given, reading.kept)) continue;
        const KeptFile kept = given.refusals.empty() ? read_and_plan(*target, given, force, reading.key)
                                                     : KeptFile{file.given, {}, {}, {}, 0, false, false};
        reading.refused = reading.refused || kept.refused;
        reading.kept.add(kept);
    }
    reading.several = reading.several || reading.kept.size() > 1;
    reading.status = walk.status();
    return reading;
}

}  // namespace tlv
