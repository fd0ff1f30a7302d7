// Walking set's targets and keeping each file as its reading left it.
#include "tlvfile/set_reading.hpp"

#include <string>
#include <unordered_map>

#include "tlvfile/file_paths.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// The paths of the files kept, for a selection that may name one twice (several arguments,
// a list of names): a keyed hash of each, the match confirmed by the path kept, so that two
// paths that share a hash are still both kept. A single argument names each file once (a
// tree is walked without following links), and costs nothing here.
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
        const auto [first, last] = places_.equal_range(value);
        for (auto place = first; place != last; ++place) {
            if (normal(kept.given_at(place->second)) == path) return true;
        }
        places_.emplace(value, kept.size());
        return false;
    }

private:
    static std::string normal(const std::string& given) { return utf8_text(utf8_path(given).lexically_normal()); }

    const HashKey& key_;
    bool used_;
    std::unordered_multimap<std::uint64_t, std::size_t> places_;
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
