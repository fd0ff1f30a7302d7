// The escaping under its earlier name, for the callers not yet renamed to escaped_text.
#pragma once

#include "tlvfile/text_escaping.hpp"

namespace tlv {

inline std::string shown_text(std::string_view text) { return escaped_text(text); }

}  // namespace tlv
