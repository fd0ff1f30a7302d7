// What reading one file a walk found gave, kept to be told later, maybe on another thread.
#pragma once

#include <exception>
#include <functional>

#include "tlvfile/stored_values.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/told_text.hpp"

namespace tlv {

// Its values, the fault that kept them, or what else was raised, to be raised again where the
// result is told. When the reader also made its telling (`shaped`): the telling, and the
// status it gives the run.
struct FileRead {
    StoredRecord stored;
    ExactIdentity identity;  // of the file read, when its walk takes identities; zeros otherwise
    int fault = 0;
    std::exception_ptr failure;
    bool shaped = false;
    ToldText told;
    int status = 0;
};

FileRead read_found(const FoundFile& found);

// How the files of a walk are read by whoever reads them: read_found, or that and the telling.
using FileReading = std::function<FileRead(const FoundFile&)>;

}  // namespace tlv
