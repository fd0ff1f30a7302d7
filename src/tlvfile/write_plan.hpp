// What one file is to hold, planned from the given values and what it holds: a pure function
// of those, cheap enough to plan again at the writing from the bytes read under the lock.
#pragma once

#include <vector>

#include "config_file/config_record.hpp"
#include "config_file/record_openings.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/given_values.hpp"

namespace tlv {

struct WritePlan {
    ConfigRecord after;             // what the file is to hold
    std::vector<int> changed;       // the parameters whose bytes the write changes
    std::vector<Refusal> refusals;  // values this file refuses: nothing is written anywhere
    bool to_write = false;          // a change, or a short file made whole
    bool too_long = false;          // to write, but longer than a record and not forced: left as it is
};

// The parameters whose stored bytes differ, in parameter order.
std::vector<int> changed_parameters(const ConfigRecord& before, const ConfigRecord& after);

// set: the values given into what the file holds; the others keep their stored bytes. A JSON
// entry the file holds already is kept unchecked. A record equal to the stored one is not
// written, but a short file is made whole; a longer file is written only when forced.
WritePlan plan_set(const GivenValues& given, const StoredRecord& before, bool force);

// new: the values given over `start` (the record a new file starts with), every JSON entry
// checked, as nothing is stored to keep.
WritePlan plan_new(const GivenValues& given, const ConfigRecord& start);

// new over an existing file: the planned record replaces what it holds (whatever it held when
// its record could not be read); the same record is not written again, but a short file is
// made whole; a longer file is never written.
WritePlan plan_replacing(WritePlan planned, const StoredRecord& before);

}  // namespace tlv
