// The given values read once: the arguments checked, the document read and its entries checked.
#include "tlvfile/given_values.hpp"

namespace tlv {

GivenReading read_given_values(const ValueArguments& arguments, const StandardInput& standard_input) {
    GivenReading reading;
    GivenValues& given = reading.values;
    Assignments taken = read_assignments(arguments.assignments);
    given.refusals = std::move(taken.refusals);
    for (int p = 1; p <= parameter_count; ++p) {
        if (taken.given[p]) given.values[p].argument = std::move(taken.value[p]);
    }
    if (arguments.json.empty()) return reading;
    const JsonValues document = read_json_values(arguments.json, standard_input);
    reading.usage_error = document.usage_error;
    // The document's own refusals (a key, a type, a number past its range) come first.
    given.refusals.insert(given.refusals.begin(), document.refusals.begin(), document.refusals.end());
    JsonEntries entries = checked_entries(document, arguments.json);
    for (int p = 1; p <= parameter_count; ++p) given.values[p].json = std::move(entries[p]);
    return reading;
}

std::vector<Refusal> refusals_of_new(const GivenValues& given) {
    std::vector<Refusal> refusals = given.refusals;
    for (const GivenValue& value : given.values) {
        if (value.json && value.json->refusal) refusals.push_back(*value.json->refusal);
    }
    return refusals;
}

}  // namespace tlv
