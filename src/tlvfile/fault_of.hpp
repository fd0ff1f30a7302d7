// The fault a piece of work on one file ended with, as a number: the file services' faults,
// and an allocation that failed as fault 7, so that one file's fault is one line.
#pragma once

#include <new>

#include "base/fault.hpp"

namespace tlv {

// 0 when the work was done.
template <class Work>
int fault_of(Work&& work) {
    try {
        work();
    } catch (const Fault& failure) {
        return failure.fault_code;
    } catch (const std::bad_alloc&) {
        return fault::out_of_memory;
    }
    return 0;
}

}  // namespace tlv
