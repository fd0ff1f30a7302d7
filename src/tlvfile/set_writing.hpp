// set's writing pass: each file kept by the reading written that is to be, unless a value is
// refused anywhere, and each said as it is done.
#pragma once

#include "tlvfile/given_values.hpp"
#include "tlvfile/set_reading.hpp"
#include "tlvfile/write_options.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Writes the files and says each; a fault writing one leaves the others. Values refused
// whatever the file are said once, and each file named as refused. The run's status.
int write_set(const SetReading& reading, const GivenValues& given, const WriteOptions& options, WriteReport& report);

}  // namespace tlv
