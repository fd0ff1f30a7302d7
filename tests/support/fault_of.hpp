// The fault number a call raises, for checks on every system.
#pragma once

#include <functional>

#include "base/fault.hpp"

namespace tlv::testing {

// The fault number a call raises, or 0.
inline int fault_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const Fault& f) {
        return f.fault_code;
    }
    return 0;
}

}  // namespace tlv::testing
