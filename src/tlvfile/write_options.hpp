// The options that set and new share.
#pragma once

#include "tlvfile/given_values.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

struct WriteOptions {
    ValueArguments values;
    bool force = false;       // set: write a file longer than a record; new: replace an existing file
    double wait_seconds = 0;  // how long the run may wait for files locked by another program
    WriteOutput output;
};

}  // namespace tlv
