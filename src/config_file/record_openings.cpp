// Reading, writing and making configuration files through the record-file services.
#include "config_file/record_openings.hpp"

#include <vector>

#include "base/fault.hpp"
#include "config_file/record_layout.hpp"

namespace tlv {

namespace {

// The read count is taken after read_record because it describes that read. A 20-byte file gives
// 20 for both lengths, and the record's other 16 bytes are zero.
StoredRecord stored_in(RecordFile& file) {
    file.map_fields(field_list());
    file.read_record(1);
    return {ConfigRecord(file.record()), true, file.file_size(), static_cast<long long>(file.bytes_read())};
}

}  // namespace

StoredRecord read_configuration(const FileServices& files, std::string_view name) {
    RecordFile file = files.open_record_file_for_reading(name, record_length);
    StoredRecord stored = stored_in(file);
    file.close();
    return stored;
}

// Looking opens the file for reading only, so write() needs an edit made for changing or
// replacing.
ConfigurationEdit::ConfigurationEdit(const FileServices& files, std::string_view name, Purpose purpose)
    : file_(purpose == Purpose::looking ? files.open_record_file_for_reading(name, record_length)
                                        : files.open_existing_record_file(name, record_length)) {
    if (purpose != Purpose::replacing) {
        stored_ = stored_in(file_);
        return;
    }
    // A file open for writing only cannot be read, and need not be.
    file_.map_fields(field_list());
    // Taken outside the try, so the length is kept even when the record cannot be read, while a
    // fault here still reaches the caller.
    stored_.file_length = file_.file_size();
    try {
        file_.read_record(1);
        stored_.record = ConfigRecord(file_.record());
        stored_.read_length = static_cast<long long>(file_.bytes_read());
    } catch (const Fault&) {
        // When the read itself fails, record and read_length keep their defaults, so known must be
        // checked before they are used.
        stored_.known = false;
    }
}

void ConfigurationEdit::write(const ConfigRecord& record) {
    FieldSet all;
    all.fill(true);
    write_configuration_fields(file_, record, all, RecordFile::NameLook::at_opening);
    file_.close();
}

FileServices::Creation create_configuration(const FileServices& files, std::string_view name,
                                            const ConfigRecord& record) {
    return files.create_with_record(name, record.bytes());
}

void write_configuration_fields(RecordFile& file, const ConfigRecord& record, const FieldSet& fields,
                                RecordFile::NameLook look) {
    std::vector<std::size_t> given;
    for (int p = 1; p <= parameter_count; ++p) {
        if (!fields[static_cast<std::size_t>(p)]) continue;
        const std::size_t field = field_place(p).index;
        file.set_field(field, record.field(p));
        given.push_back(field);
    }
    if (given.size() == static_cast<std::size_t>(parameter_count)) {
        file.write_record(1, look);
    } else {
        file.write_fields(1, given);
    }
}

}  // namespace tlv
