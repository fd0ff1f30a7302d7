// Keeping one file of set as its reading found it, planned.
#include "tlvfile/kept_file.hpp"

#include "base/text_escaping.hpp"
#include "tlvfile/folder_route.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {

namespace {

// Only names and links: what the writing needs to go the same way again.
Route without_identities(const Route& route) {
    Route names{route.start, {}, {}};
    names.below.reserve(route.below.size());
    for (const RouteStep& step : route.below) names.below.push_back({step.name, {}, step.through_link});
    return names;
}

}  // namespace

// Messages name a file as given, its control characters escaped.
ResultNames names_of(const TargetFile& file) { return {file.shown, file.given}; }
ResultNames names_of(const KeptFile& file) { return {escaped_text(file.given), file.given}; }

KeptFile planned(const Target& target, const FileRead* read, const GivenValues& given, bool force, const HashKey& key) {
    if (const NoFile* none = std::get_if<NoFile>(&target)) {
        return {none->file.given, Faulted{none->fault, none->line, false, false}, without_identities(none->file.route),
                none->file.name, 0, false, false};
    }
    const TargetFile& found = file_of(target);
    KeptFile kept{found.given, {}, without_identities(found.route), found.name, 0, false, false};
    if (read->failure) std::rethrow_exception(read->failure);
    if (read->fault != 0) {
        kept.fault = Faulted{read->fault, "", false, false};
        return kept;
    }
    KeyedHash identities(key);
    add_route_identities(identities, found.route);
    add_identity(identities, read->identity);
    kept.identities = identities.value();
    const WritePlan plan = plan_set(given, read->stored, force);
    kept.refused = !plan.refusals.empty();
    kept.to_write = plan.to_write && !plan.too_long;
    return kept;
}

}  // namespace tlv
