// The record buffer and the fields laid over it, the rules of opening a file and of reading
// and writing a record, and the choice of a stored name: the same on every platform, over
// the platform's openings and positioned reads and writes.
#include "console/record_file.hpp"

#include <algorithm>

#include "console/fault.hpp"
#include "console/native_file_io.hpp"

namespace tlv {

namespace {

// Puts back what the file held before a write that stopped part-way: the old bytes over the
// new ones, its old length, flushed. Whether the file is as it was.
bool put_back(RecordFile::Native& file, const std::string& old_bytes, bool old_bytes_known,
              std::size_t written, std::uint64_t start, std::uint64_t size_before) {
    // A write that moved no bytes left the old ones in place, so it counts as restored from the
    // start.
    bool restored = written == 0;
    if (written > 0 && old_bytes_known) {
        // Near the end of the file fewer old bytes exist than were written. With a 100-byte file
        // and 64-byte records, record 2 starts at 64 and has 36 old bytes; if 50 were written, 36
        // go back here and the cut below takes the length from 114 to 100.
        const std::size_t back = std::min(written, old_bytes.size());
        restored = native_io::write_at(file, old_bytes.data(), back, start).done == back;
    }
    std::uint64_t size_after = 0;
    if (native_io::size_of(file, size_after) == 0 && size_after > size_before) {
        // The cut is tried even when the old bytes could not go back; the earlier result comes
        // last in the condition, so a failure above still counts.
        restored = native_io::set_size(file, size_before) == 0 && restored;
    }
    if (restored && written > 0) restored = native_io::flush(file) == 0;
    return restored;
}

}  // namespace

RecordFile FileServices::open_record_file(std::string_view name, int record_length) const {
    // Refused before the folder is searched or a file created, since the length sizes the record
    // buffer and a negative one would turn into a huge size.
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    std::string stored = find_file(name);
    // Empty means no regular file matches. A folder of that name also lands here; the exclusive
    // creation then finds the name taken and the opening below refuses it.
    if (stored.empty()) {
        if (before_create) before_create();
        if (auto created = native_io::create_new(directory_, name, record_length)) return std::move(*created);
        // Another program made the name first: it is opened as the existing file it is.
        stored = std::string(name);
    }
    // The stored spelling is opened, not the one asked for: a request for data.dat opens an
    // existing DATA.DAT.
    return native_io::open_existing(directory_, stored, record_length, native_io::Purpose::editing);
}

RecordFile FileServices::open_record_file_for_reading(std::string_view name, int record_length) const {
    return open_found(name, record_length, false);
}

RecordFile FileServices::open_existing_record_file(std::string_view name, int record_length) const {
    return open_found(name, record_length, true);
}

// Shared by the two openings that never create a file; they differ just in the purpose passed on,
// which decides the access modes tried and whether a lock is taken.
RecordFile FileServices::open_found(std::string_view name, int record_length, bool editing) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    std::string stored = find_file(name);
    if (stored.empty()) {
        if (!name_taken(name)) throw Fault(fault::file_not_found);
        stored = std::string(name);  // not a regular file: refused by the opening's checks
    }
    return native_io::open_existing(directory_, stored, record_length,
                                    editing ? native_io::Purpose::editing : native_io::Purpose::reading);
}

// There is no native part in a default-constructed or moved-from object, while close() keeps it
// and gives up its descriptor, so both are tested.
bool RecordFile::is_open() const { return native_ && native_io::is_open(*native_); }

long long RecordFile::file_size() const {
    std::uint64_t size = 0;
    if (!is_open() || native_io::size_of(*native_, size) != 0) throw Fault(fault::device_fault);
    return static_cast<long long>(size);
}

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    // Read into a separate string, so that a failed read leaves the buffer and the fields set in
    // it as they were.
    std::string bytes(buffer_.size(), '\0');
    // Records count from 1, and the widening comes before the multiplication so that large files
    // do not overflow an int: record 3 of 128 bytes starts at 256.
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    // Past the end the rest stays zero.
    const native_io::Transfer read = native_io::read_at(*native_, bytes.data(), bytes.size(), start);
    if (read.error != 0) native_io::raise_native_fault(read.error);
    buffer_ = std::move(bytes);
}

void RecordFile::write_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    // The fault number was settled at the opening, where the reason for the refused write access
    // was known.
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    Native& file = *native_;
    // Without this check the record could go into a file that has since been deleted or replaced
    // under its name.
    if (!native_io::still_named(file)) throw Fault(fault::path_file_access_error);

    // Taken before the first byte is written, because undoing a write that lengthened the file
    // needs the old length.
    std::uint64_t size_before = 0;
    if (const native_io::Error error = native_io::size_of(file, size_before)) native_io::raise_native_fault(error);
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    // What the file holds there now, to put back if the write stops part-way; a file open for
    // writing only cannot say.
    const bool old_bytes_known = access_ == Access::read_write;
    std::string old_bytes;
    if (old_bytes_known) {
        old_bytes.resize(buffer_.size());
        const native_io::Transfer read = native_io::read_at(file, old_bytes.data(), old_bytes.size(), start);
        // Stops before anything is written: the file and the outcome of the last write stay as
        // they were.
        if (read.error != 0) native_io::raise_native_fault(read.error);
        // Shortened to the bytes the file really held, which tells put_back how many there are to
        // restore.
        old_bytes.resize(read.done);
    }

    native_io::Transfer write = native_io::write_at(file, buffer_.data(), buffer_.size(), start);
    // A failed flush is treated like a failed write: the whole record counts as written by then,
    // so all of it is put back.
    if (write.error == 0) write.error = native_io::flush(file);
    if (write.error == 0) {
        last_write_ = WriteOutcome::written;
        // The new file now holds data, so the cleanup on a signal must no longer remove it.
        if (created_) native_io::record_written(file);
        return;
    }

    const bool restored = put_back(file, old_bytes, old_bytes_known, write.done, start, size_before);
    // A file once torn stays torn until a whole record is written: a later failure that puts
    // back what it found puts back the torn bytes.
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = write.done == 0 ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    // The error raised is that of the write or flush, whether or not putting back worked;
    // last_write() tells the two apart.
    native_io::raise_native_fault(write.error);
}

void RecordFile::write_fields(int record, const std::vector<std::string>& field_names) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    Native& file = *native_;
    if (!native_io::still_named(file)) throw Fault(fault::path_file_access_error);

    std::uint64_t size_before = 0;
    if (const native_io::Error error = native_io::size_of(file, size_before)) native_io::raise_native_fault(error);
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    struct Part {
        const Field* field;
        std::string old_bytes;
        bool old_bytes_known = false;
        std::size_t written = 0;
    };
    // Every name is looked up and its old bytes read before the first write, so an unknown name
    // faults with the file untouched, and a name given twice keeps the original bytes in both
    // parts.
    std::vector<Part> parts;
    for (const std::string& name : field_names) {
        const Field* target = find_field(name);
        if (target == nullptr) throw Fault(fault::illegal_function_call);
        Part part{target, std::string(target->width, '\0')};
        // The record could not be read as a whole; a field that still reads can be put back.
        if (access_ == Access::read_write) {
            const native_io::Transfer read =
                native_io::read_at(file, part.old_bytes.data(), part.old_bytes.size(), start + target->offset);
            // Unlike in write_record, a failed read does not stop the write; the field is merely
            // marked as one that cannot be put back.
            part.old_bytes_known = read.error == 0;
            part.old_bytes.resize(read.done);
        }
        parts.push_back(std::move(part));
    }

    native_io::Error error = 0;
    for (Part& part : parts) {
        // A field has the same offset in the buffer and in the record: at offset 10 in record 2 of
        // 64 bytes it is taken from buffer byte 10 and written at file byte 74.
        const native_io::Transfer write =
            native_io::write_at(file, buffer_.data() + part.field->offset, part.field->width, start + part.field->offset);
        part.written = write.done;
        // Fields after the failed one keep a written count of 0, which put_back takes as nothing
        // to restore.
        if ((error = write.error) != 0) break;
    }
    if (error == 0) error = native_io::flush(file);
    if (error == 0) {
        last_write_ = WriteOutcome::written;
        if (created_) native_io::record_written(file);
        return;
    }

    bool restored = true;
    bool any_written = false;
    for (const Part& part : parts) {
        any_written = any_written || part.written > 0;
        // put_back stands first in the condition so that it runs for each part, even after an
        // earlier one could not be restored.
        restored = put_back(file, part.old_bytes, part.old_bytes_known, part.written, start + part.field->offset,
                            size_before) &&
                   restored;
    }
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = !any_written ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    native_io::raise_native_fault(error);
}

// Lays the fields side by side from the start of the buffer: widths 10, 20 and 5 get offsets 0, 10
// and 30. The list is built apart, so a refused one leaves the previous mapping in force.
void RecordFile::map_fields(const FieldList& fields) {
    std::vector<Field> mapped;
    std::size_t offset = 0;
    for (const auto& [field_name, width] : fields) {
        // The negative test comes first, since the cast would make such a width enormous. The
        // widths may add up to less than the record, but not more.
        if (width < 0 || offset + static_cast<std::size_t>(width) > buffer_.size()) {
            throw Fault(fault::illegal_function_call);
        }
        mapped.push_back({field_name, offset, static_cast<std::size_t>(width)});
        offset += static_cast<std::size_t>(width);
    }
    fields_ = std::move(mapped);
}

void RecordFile::set_field(std::string_view field_name, std::string_view text) {
    const Field* target = find_field(field_name);
    if (target == nullptr) throw Fault(fault::illegal_function_call);
    // Cut or padded with spaces to exactly the field's width, so the buffer keeps its length and
    // later fields their places: at width 5, "ab" gains three spaces and "abcdefg" becomes
    // "abcde".
    std::string value(text.substr(0, std::min(text.size(), target->width)));
    value.resize(target->width, ' ');
    buffer_.replace(target->offset, target->width, value);
}

std::string RecordFile::field(std::string_view field_name) const {
    const Field* target = find_field(field_name);
    return target == nullptr ? std::string{} : buffer_.substr(target->offset, target->width);
}

// The comparison is case-sensitive and the first of two equal names wins. The pointer goes stale
// once map_fields replaces the list.
const RecordFile::Field* RecordFile::find_field(std::string_view field_name) const {
    for (const auto& f : fields_) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

bool same_file_name(std::string_view stored, std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many bytes of the name as the
    // stored one has.
    return stored.size() == name.size() && std::equal(stored.begin(), stored.end(), name.begin(),
                                                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string first_of_matches(const std::vector<std::string>& matches, std::string_view name) {
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
        // An exact spelling beats any other; otherwise byte order decides, so DATA.DAT comes
        // before data.dat whatever order the folder lists them in.
        if ((a == name) != (b == name)) return a == name;
        return a < b;
    });
}

}  // namespace tlv
