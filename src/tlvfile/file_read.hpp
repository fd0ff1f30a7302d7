// What reading one file a walk found gave, kept to be told later, maybe on another thread.
#pragma once

#include <exception>

#include "tlvfile/stored_values.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

// Its values, the fault that kept them, or what else was raised, to be raised again where the
// result is told.
struct FileRead {
    StoredRecord stored;
    ExactIdentity identity;  // of the file read, when its walk takes identities; zeros otherwise
    int fault = 0;
    std::exception_ptr failure;
};

FileRead read_found(const FoundFile& found);

}  // namespace tlv
