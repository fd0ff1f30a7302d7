// Planning a file's record from the given values.
#include "tlvfile/write_plan.hpp"

#include "config_file/record_layout.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

namespace {

// Whether the stored record holds the JSON entry already, byte for byte.
bool holds_already(const JsonEntry& entry, int p, const ConfigRecord& stored) {
    if (p == 1) return entry.as_written.password == password_glyphs(stored.password());
    if (parameter(p).kind == Kind::hexadecimal) return entry.as_written.number == static_cast<std::uint16_t>(stored.number(p));
    return entry.as_written.number == stored.number(p);
}

void store(ConfigRecord& record, int p, const TakenValue& value) {
    if (p == 1) {
        record.set_password(value.password);
    } else {
        record.set_number(p, value.number);
    }
}

// The given values into `record`: the argument's, else the JSON entry's, but an entry that
// `stored` holds already is left as it is. A JSON entry refused is said, an argument given
// for the same parameter or not.
void put_values(const GivenValues& given, const ConfigRecord* stored, ConfigRecord& record,
                std::vector<Refusal>& refusals) {
    for (int p = 1; p <= parameter_count; ++p) {
        const GivenValue& value = given.values[p];
        const bool json_taken = value.json && !(stored != nullptr && holds_already(*value.json, p, *stored));
        if (json_taken && value.json->refusal) refusals.push_back(*value.json->refusal);
        if (value.argument) {
            store(record, p, *value.argument);
        } else if (json_taken && !value.json->refusal) {
            store(record, p, value.json->taken);
        }
    }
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
