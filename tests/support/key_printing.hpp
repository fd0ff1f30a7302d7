// How a failed check shows a key: its kind and code, not the bytes of the object.
#pragma once

#include <ostream>
#include <string>

#include "console/keys.hpp"

namespace tlv {

inline void PrintTo(const Key& key, std::ostream* out) {
    if (key.none()) {
        *out << "no key";
    } else if (key.is_extended()) {
        *out << "extended " << key.scan_code();
    } else {
        *out << "character " << static_cast<int>(key.code());
    }
}

}  // namespace tlv
