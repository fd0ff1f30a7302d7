// Reading one file a walk found, whatever it raises kept.
#include "tlvfile/file_read.hpp"

#include "tlvfile/fault_of.hpp"

namespace tlv {

FileRead read_found(const FoundFile& found) {
    FileRead read;
    try {
        read.fault = fault_of([&] {
            if (!found.file.route.identities || found.file.name.empty()) {
                read.stored = read_stored_values(found.file);
                return;
            }
            const ConfigurationEdit file(found.file.files, found.file.name, ConfigurationEdit::Purpose::looking);
            read.stored = file.stored();
            read.identity = file.exact_identity();
        });
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

}  // namespace tlv
