// set's writing pass: each file kept by the reading written that is to be, unless a value is
// refused anywhere, and each said in the order read once it is done.
#pragma once

#include "tlvfile/given_values.hpp"
#include "tlvfile/set_reading.hpp"
#include "tlvfile/write_options.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Writes the files and says each; a fault writing one leaves the others. Values refused
// whatever the file are said once, and each file named as refused. The folders are reached
// on the calling thread; the files opened, written and synced by `workers` at once (0: one a
// processor, as the limits allow; 1, or a single file: no thread). The run's status.
int write_set(const SetReading& reading, const GivenValues& given, const WriteOptions& options, unsigned workers,
              WriteReport& report);

}  // namespace tlv
