// Planning a file's record from the given values.
#include "tlvfile/write_plan.hpp"

#include "config_file/record_layout.hpp"

namespace tlv {

namespace {

// The given values into `record`: the JSON's (those `stored` holds already left as they are),
// then the arguments over them. A JSON entry refused is said, and nothing is taken from it.
void put_values(const GivenValues& given, const ConfigRecord* stored, ConfigRecord& record,
                std::vector<Refusal>& refusals) {
    Assignments values;
    for (int p = 1; p <= parameter_count; ++p) {
        const std::optional<JsonEntry>& entry = given.json[p];
        if (!entry || (stored != nullptr && holds_already(*entry, p, *stored))) continue;
        if (entry->refusal) {
            refusals.push_back(*entry->refusal);
            continue;
        }
        values.value[p] = entry->taken;
        values.given[p] = true;
    }
    store_values(record, merged(std::move(values), given.arguments));
}

// Written: a change, or a file that is not one record long.
void plan_writing(WritePlan& plan, const StoredRecord& before, bool long_file_written) {
    plan.to_write = !before.known || !plan.changed.empty() || before.file_length < record_length;
    plan.too_long = plan.to_write && before.file_length > record_length && !long_file_written;
}

}  // namespace

std::vector<int> changed_parameters(const ConfigRecord& before, const ConfigRecord& after) {
    std::vector<int> changed;
    for (int p = 1; p <= parameter_count; ++p) {
        if (before.field(p) != after.field(p)) changed.push_back(p);
    }
    return changed;
}

WritePlan plan_set(const GivenValues& given, const StoredRecord& before, bool force) {
    WritePlan plan;
    plan.after = before.record;
    put_values(given, &before.record, plan.after, plan.refusals);
    plan.changed = changed_parameters(before.record, plan.after);
    plan_writing(plan, before, force);
    return plan;
}

WritePlan plan_new(const GivenValues& given, const ConfigRecord& start) {
    WritePlan plan;
    plan.after = start;
    put_values(given, nullptr, plan.after, plan.refusals);
    for (int p = 1; p <= parameter_count; ++p) plan.changed.push_back(p);
    plan.to_write = true;
    return plan;
}

WritePlan plan_replacing(WritePlan planned, const StoredRecord& before) {
    // A record that cannot be read (a file open for writing only) changes whole.
    if (before.known) planned.changed = changed_parameters(before.record, planned.after);
    plan_writing(planned, before, false);
    return planned;
}

}  // namespace tlv
