// Walking set's targets and keeping each file as its reading left it.
#include "tlvfile/set_reading.hpp"

#include <set>
#include <string>

#include "tlvfile/file_paths.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

SetReading read_set(const TargetSelection& targets, const GivenValues& given, bool force, const Streams& streams) {
    SetReading reading;
    std::set<std::string> seen;
    TargetWalk walk(targets, streams.in, streams.err, RouteIdentities::taken);
    reading.several = several_targets(targets);
    while (const std::optional<Target> target = walk.next()) {
        if (std::holds_alternative<FoundFinding>(*target)) continue;
        const TargetFile& file = file_of(*target);
        const std::string path = utf8_text(utf8_path(file.given).lexically_normal());
        if (std::holds_alternative<FoundFile>(*target) && !seen.insert(path).second) continue;
        reading.kept.push_back(given.refusals.empty() ? read_and_plan(*target, given, force) : KeptFile{names_of(file), {}, {}, {}, {}, {}, false, false});
        reading.refused = reading.refused || reading.kept.back().refused;
    }
    reading.several = reading.several || reading.kept.size() > 1;
    reading.status = walk.status();
    return reading;
}

}  // namespace tlv
