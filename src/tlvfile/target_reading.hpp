// The one reading loop of the commands that read their targets (show, check, get): each
// target of the selection reached, its file read, what it gave said into its telling and the
// tellings written, as the walk goes.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "tlvfile/stored_values.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/target_selection.hpp"
#include "tlvfile/told_text.hpp"

namespace tlv {

// What one target gave: a finding (no values, no fault), a fault (said on err already), or
// the values read.
struct TargetRead {
    const TargetFile& file;
    const Finding* finding = nullptr;      // the finding, when the target was one
    const StoredRecord* stored = nullptr;  // the values, when the file was read
    int fault = 0;                         // why it gave none, when it was not a finding
};

// Reads every target of the selection and hands each to `use`, which says it into the
// target's telling and gives any status of its own (a rule broken); `use` may be called by
// several threads at once. The tellings are written by `writer` in the walk's order, a fault
// said on its err first. `workers`: how many read the
// files at once, 0 for one a processor, as the limits allow (pool_size.hpp); 1, and a single
// file, are read without starting a thread. The run's status: the worst of a fault (2), a
// finding's status, what `use` gave and what could not be taken as a target.
int read_each_target(const TargetSelection& selection, unsigned workers, std::istream& in, ToldWriter& writer,
                     const std::function<int(const TargetRead&, ToldText&)>& use);

}  // namespace tlv
