// The given values read once: the arguments checked, the document read and its entries checked.
#include "tlvfile/given_values.hpp"

namespace tlv {

GivenReading read_given_values(const ValueArguments& arguments, const StandardInput& standard_input) {
    GivenReading reading;
    GivenValues& given = reading.values;
    given.arguments = read_assignments(arguments.assignments);
    given.refusals = given.arguments.problems;
    if (arguments.json.empty()) return reading;
    const JsonValues document = read_json_values(arguments.json, standard_input);
    reading.usage_error = document.trouble;
    // The document's own refusals (a key, a type, a number past its range) come first.
    given.refusals.insert(given.refusals.begin(), document.problems.begin(), document.problems.end());
    given.json = checked_entries(document, arguments.json);
    return reading;
}

std::vector<Refusal> refusals_of_new(const GivenValues& given) {
    std::vector<Refusal> refusals = given.refusals;
    for (const std::optional<JsonEntry>& entry : given.json) {
        if (entry && entry->refusal) refusals.push_back(*entry->refusal);
    }
    return refusals;
}

}  // namespace tlv
