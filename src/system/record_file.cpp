// The record buffer and the fields laid over it, and every rule of a record file, the same on
// each platform over its primitives: the order of an opening (look, create or open, check,
// lock), the narrowing of its access, the save's check that the name still holds
// the file, the put-back of a failed write, the created file's removal, and the making of a
// new file whole before it has its name.
#include "system/record_file.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "base/fault.hpp"
#include "system/folder_listing.hpp"

namespace tlv {

namespace {

using native_io::Access;
using native_io::Purpose;

// Puts back what the file held before a write that stopped part-way: the old bytes over the
// new ones, its old length, flushed. Whether the file is as it was.
bool put_back(native_io::File& file, const std::string& old_bytes, bool old_bytes_known, std::size_t written,
              std::uint64_t start, std::uint64_t size_before) {
    bool restored = written == 0;
    if (written > 0 && old_bytes_known) {
        const std::size_t back = std::min(written, old_bytes.size());
        restored = native_io::write_at(file, old_bytes.data(), back, start).done == back;
    }
    const native_io::FileFacts after = native_io::facts_of(file);
    if (after.error == 0 && after.size > size_before) {
        restored = native_io::set_size(file, size_before) == 0 && restored;
    }
    if (restored && written > 0) restored = native_io::flush(file) == 0;
    return restored;
}

// A name's look, by the file rules: only a regular file, a symbolic link only of the user's
// own, and no other user's file reached through a second hard link. Raises the refusal.
void check_look(const native_io::NameLook& named) {
    if (named.error != 0) native_io::raise_native_fault(named.error);
    if (named.link && !named.link_users_own) throw Fault(fault::path_file_access_error);
    if (!named.target_exists) throw Fault(fault::path_not_found);  // a dangling link of the user's own
    if (!named.regular || named.foreign_hard_link) throw Fault(fault::path_file_access_error);
}

struct Opened {
    native_io::FileHandle file;
    Access access;
    int refused_write_fault;
};

// Opens for reading and writing, else writing only, else reading only; for reading, only so.
Opened open_narrowing(const native_io::Folder& folder, std::string_view name, Purpose purpose, bool follow_link) {
    static constexpr Access modes[] = {Access::read_write, Access::write_only, Access::read_only};
    int refused_write_fault = fault::path_file_access_error;
    native_io::Error error = 0;
    for (const Access access : modes) {
        if (purpose == Purpose::reading && access != Access::read_only) continue;
        native_io::Opening opening = native_io::open_existing(folder, name, access, purpose, follow_link);
        if (opening.file) return {std::move(opening.file), access, refused_write_fault};
        if (opening.became_link) throw Fault(fault::path_file_access_error);
        error = opening.error;
        if (!opening.access_refused && !opening.write_protected) break;
        if (access == Access::read_write && opening.write_protected) refused_write_fault = fault::permission_denied;
    }
    native_io::raise_native_fault(error);
}

// What was opened, checked on the open file, whatever the name led to: a regular file only.
// Its identity and length, from that one status.
native_io::FileFacts checked_facts(const native_io::File& file) {
    const native_io::FileFacts facts = native_io::facts_of(file);
    if (facts.error != 0) native_io::raise_native_fault(facts.error);
    if (!facts.regular) throw Fault(fault::path_file_access_error);
    return facts;
}

}  // namespace

FileServices::FileServices(const std::filesystem::path& directory) {
    native_io::FolderHandle opened = native_io::open_folder(directory, folder_error_);
    if (opened) folder_ = std::shared_ptr<const native_io::Folder>(opened.release(), native_io::FolderCloser{});
}

FileServices::FileServices(native_io::FolderHandle folder, native_io::Error error)
    : folder_(folder ? std::shared_ptr<const native_io::Folder>(folder.release(), native_io::FolderCloser{}) : nullptr),
      folder_error_(error) {}

FileServices FileServices::folder_below(std::string_view name) const {
    if (!folder_) return FileServices(nullptr, folder_error_);
    native_io::Error error = 0;
    native_io::FolderHandle opened = native_io::open_folder_below(*folder_, name, error);
    if (opened) native_io::take_file_system_facts(*opened, *folder_);
    return FileServices(std::move(opened), error);
}

ExactIdentity FileServices::folder_identity() const {
    return folder_ ? native_io::exact_identity(*folder_) : ExactIdentity{};
}

FileServices FileServices::folder_through_link(std::string_view name) const {
    if (!folder_) return FileServices(nullptr, folder_error_);
    native_io::Error error = 0;
    native_io::FolderHandle opened = native_io::open_folder_through_link(*folder_, name, error);
    if (opened) native_io::take_file_system_facts(*opened, *folder_);
    return FileServices(std::move(opened), error);
}

void FileServices::check_held() const { folder(); }

bool FileServices::names_a_link(std::string_view name) const { return native_io::look(folder(), name).link; }

void FileServices::read_listing() {
    folder();  // a folder not held raises its fault
    listing_ = std::make_shared<const FolderListing>(FolderListing::read(folder_));
}

bool FileServices::names_a_folder(std::string_view name) const { return native_io::look(folder(), name).folder; }

FileServices::NameHolds FileServices::holds(std::string_view name) const {
    const native_io::NameLook named = native_io::look(folder(), name);
    if (named.error != 0) return NameHolds::other;
    if (!named.target_exists) return NameHolds::nothing;
    if (named.regular) return NameHolds::file;
    return named.folder ? NameHolds::folder : NameHolds::other;
}

const native_io::Folder& FileServices::folder() const {
    if (!folder_) native_io::raise_native_fault(folder_error_);
    return *folder_;
}

// Without a listing, read anew at each find: the folder may have changed since the last one.
std::string FileServices::find_file(std::string_view name) const {
    if (listing_) return listing_->find_file(name);
    return find_file_anew(name);
}

std::string FileServices::find_file_anew(std::string_view name) const {
    folder();  // raises the fault of a folder that could not be opened
    return FolderListing::read(folder_).find_file(name);
}

long long FileServices::age_of(std::string_view name) const {
    const native_io::NameLook named = native_io::look(folder(), name);
    if (!named.target_exists) return -1;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count() - named.modified;
    return seconds < 0 ? 0 : seconds;
}

bool FileServices::name_taken(std::string_view name) const { return native_io::look(folder(), name).exists; }

RecordFile FileServices::open_record_file(std::string_view name, int record_length) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    const native_io::Folder& here = folder();
    std::string stored = find_file(name);
    if (stored.empty()) {
        native_io::Opening created = native_io::create_new(here, name);
        if (created.file) {
            RecordFile::Place place{folder_, std::string(name), {}, false};
            std::uint64_t size = 0;
            try {
                const native_io::FileFacts facts = checked_facts(*created.file);
                place.identity = facts.identity;
                size = facts.size;
                if (const native_io::Error error = native_io::take_over(*created.file, Purpose::editing, record_length)) {
                    native_io::raise_native_fault(error);
                }
            } catch (const Fault&) {
                // Locked by another program at once: the empty file made here is not left behind.
                native_io::remove_created(here, name, created.file.get(), place.identity, true);
                throw;
            }
            return RecordFile(std::move(created.file), std::move(place), size, record_length, Access::read_write,
                              fault::path_file_access_error, true);
        }
        if (!created.name_taken) native_io::raise_native_fault(created.error);
        // Another program made the name first: it is opened as the existing file it is.
        stored = std::string(name);
    }
    return open_named(stored, record_length, Purpose::editing);
}

RecordFile FileServices::open_record_file_for_reading(std::string_view name, int record_length) const {
    return open_found(name, record_length, false);
}

RecordFile FileServices::open_existing_record_file(std::string_view name, int record_length) const {
    return open_found(name, record_length, true);
}

RecordFile FileServices::open_found(std::string_view name, int record_length, bool editing) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    const Purpose purpose = editing ? Purpose::editing : Purpose::reading;
    // A regular file under exactly that name is the one the find would take first: opened
    // without reading the folder, when no listing was read to find names in.
    if (!listing_) {
        const native_io::NameLook named = native_io::look(folder(), name);
        if (named.error == 0 && named.target_exists && named.regular) {
            return open_looked(name, named, record_length, purpose);
        }
    }
    std::string stored = find_file(name);
    if (stored.empty()) {
        if (!name_taken(name)) throw Fault(fault::file_not_found);
        stored = std::string(name);  // not a regular file: refused by the look
    }
    return open_named(stored, record_length, purpose);
}

// A file that exists: looked at before it is opened, so that nothing but a regular file is
// ever opened, and checked again on the open file, for a name swapped in between. The file
// opened is the one the look passed (the same identity), reached by a name the look passed
// (a link not followed unless it was the user's own; one swapped in is refused by the
// opening): a reading needs no second look at the name.
RecordFile FileServices::open_named(std::string_view name, int record_length, Purpose purpose) const {
    const native_io::NameLook named = native_io::look(folder(), name);
    return open_looked(name, named, record_length, purpose);
}

RecordFile FileServices::open_looked(std::string_view name, const native_io::NameLook& named, int record_length,
                                     Purpose purpose) const {
    const native_io::Folder& here = folder();
    // A look that was refused (a folder whose names may be read but not reached) says why.
    if (named.error != 0) native_io::raise_native_fault(named.error);
    if (!named.exists) throw Fault(fault::path_not_found);
    check_look(named);
    Opened opened = open_narrowing(here, name, purpose, named.link);
    const native_io::FileFacts facts = checked_facts(*opened.file);
    if (!(facts.identity == named.identity)) throw Fault(fault::path_file_access_error);
    if (const native_io::Error error = native_io::take_over(*opened.file, purpose, record_length)) {
        native_io::raise_native_fault(error);
    }
    RecordFile::Place place{folder_, std::string(name), facts.identity, named.link};
    RecordFile file(std::move(opened.file), std::move(place), facts.size, record_length, opened.access,
                    opened.refused_write_fault, false);
    // A lock is taken only for editing, and the name may have been given to another file
    // before it was: the locked file must still be the one named. A reading takes no lock, so
    // the identity that matched the look is enough.
    if (purpose == Purpose::editing && !file.still_named()) throw Fault(fault::path_file_access_error);
    return file;
}

FileServices::Creation FileServices::create_with_record(std::string_view name, std::string_view record) const {
    const native_io::Folder& here = folder();
    native_io::Opening unnamed = native_io::create_unnamed(here);
    if (!unnamed.file) native_io::raise_native_fault(unnamed.error);
    native_io::File& file = *unnamed.file;
    const auto give_up = [&](native_io::Error error) {
        native_io::discard_unnamed(here, file);
        native_io::raise_native_fault(error);
    };
    native_io::Transfer written = native_io::write_at(file, record.data(), record.size(), 0);
    if (written.error != 0) give_up(written.error);
    if (const native_io::Error error = native_io::flush(file)) give_up(error);
    const native_io::Opening named = native_io::give_name(here, file, name);
    if (named.name_taken) {
        native_io::discard_unnamed(here, file);
        return {};
    }
    if (named.error != 0) give_up(named.error);
    Creation made{true, 0};
    const native_io::Error closed = native_io::close(std::move(unnamed.file));
    const native_io::Error flushed = native_io::flush_folder(here);
    if (closed != 0 || flushed != 0) {
        try {
            native_io::raise_native_fault(closed != 0 ? closed : flushed);
        } catch (const Fault& failure) {
            made.fault_after = failure.fault_code;
        }
    }
    return made;
}

RecordFile::RecordFile() = default;
RecordFile::RecordFile(native_io::FileHandle file, Place place, std::uint64_t size, int record_length, Access access,
                       int refused_write_fault, bool created)
    : file_(std::move(file)),
      place_(std::move(place)),
      size_(size),
      buffer_(static_cast<std::size_t>(record_length), '\0'),
      access_(access),
      refused_write_fault_(refused_write_fault),
      created_(created) {}
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;
RecordFile::~RecordFile() = default;

bool RecordFile::is_open() const { return static_cast<bool>(file_); }

ExactIdentity RecordFile::exact_identity() const { return file_ ? native_io::exact_identity(*file_) : ExactIdentity{}; }

long long RecordFile::file_size() const {
    if (!is_open()) throw Fault(fault::device_fault);
    if (size_) return static_cast<long long>(*size_);
    const native_io::FileFacts facts = native_io::facts_of(*file_);
    if (facts.error != 0) throw Fault(fault::device_fault);
    return static_cast<long long>(facts.size);
}

bool RecordFile::still_named() const {
    if (!place_.folder) return false;
    const native_io::NameLook named = native_io::look(*place_.folder, place_.name);
    if (named.error != 0 || !named.exists || !named.target_exists) return false;
    // Followed only while it stays the user's own link to the same file.
    if (named.link && (!place_.through_link || !named.link_users_own)) return false;
    return named.identity == place_.identity;
}

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    std::string bytes(buffer_.size(), '\0');
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    // Past the end the rest stays zero.
    const native_io::Transfer read = native_io::read_at(*file_, bytes.data(), bytes.size(), start);
    if (read.error != 0) native_io::raise_native_fault(read.error);
    buffer_ = std::move(bytes);
    bytes_read_ = read.done;
    held_record_ = record;
    held_.assign(buffer_, 0, read.done);
}

std::uint64_t RecordFile::size_before_write(int record, NameLook look) const {
    if (record < 1) throw Fault(fault::device_fault);
    // Closed by a refusal whose removal found the name gone or taken by another file: the
    // save would reach another file, as for a file open all along.
    if (!is_open()) throw Fault(place_.folder && !still_named() ? fault::path_file_access_error : fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    if (look == NameLook::again && !still_named()) throw Fault(fault::path_file_access_error);
    // The record's bytes as last read or written under the lock tell enough: a short record
    // ended the file, and a whole one is not lengthened by writing it again.
    if (held_record_ == record) {
        const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
        return held_.size() < buffer_.size() ? start + held_.size() : std::numeric_limits<std::uint64_t>::max();
    }
    const native_io::FileFacts before = native_io::facts_of(*file_);
    if (before.error != 0) native_io::raise_native_fault(before.error);
    return before.size;
}

void RecordFile::write_record(int record, NameLook look) {
    const std::uint64_t size_before = size_before_write(record, look);
    size_.reset();
    native_io::File& file = *file_;
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    // What the file holds there now, to put back if the write stops part-way: as last read or
    // written under the lock, else read now; a file open for writing only cannot say.
    const bool old_bytes_known = access_ == Access::read_write;
    std::string old_bytes;
    if (old_bytes_known && held_record_ == record) {
        old_bytes = held_;
    } else if (old_bytes_known) {
        old_bytes.resize(buffer_.size());
        const native_io::Transfer read = native_io::read_at(file, old_bytes.data(), old_bytes.size(), start);
        if (read.error != 0) native_io::raise_native_fault(read.error);
        old_bytes.resize(read.done);
    }

    native_io::Transfer write = native_io::write_at(file, buffer_.data(), buffer_.size(), start);
    if (write.error == 0) write.error = native_io::flush(file);
    held_record_ = 0;
    if (write.error == 0) {
        held_record_ = record;
        held_ = buffer_;
        last_write_ = WriteOutcome::written;
        if (created_) native_io::created_written();
        return;
    }

    const bool restored = put_back(file, old_bytes, old_bytes_known, write.done, start, size_before);
    // A file once torn stays torn until a whole record is written: a later failure that puts
    // back what it found puts back the torn bytes.
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = write.done == 0 ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    native_io::raise_native_fault(write.error);
}

void RecordFile::write_fields(int record, const std::vector<std::string>& field_names) {
    std::vector<std::size_t> fields;
    for (const std::string& name : field_names) fields.push_back(mapped_field(name));
    write_fields(record, fields);
}

void RecordFile::write_fields(int record, std::span<const std::size_t> fields) {
    const std::uint64_t size_before = size_before_write(record, NameLook::again);
    size_.reset();
    held_record_ = 0;
    native_io::File& file = *file_;
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    struct Part {
        const Field* field;
        std::string old_bytes;
        bool old_bytes_known = false;
        std::size_t written = 0;
    };
    std::vector<Part> parts;
    for (const std::size_t index : fields) {
        if (index >= fields_.size()) throw Fault(fault::illegal_function_call);
        const Field* target = &fields_[index];
        Part part{target, std::string(target->width, '\0')};
        // The record could not be read as a whole; a field that still reads can be put back.
        if (access_ == Access::read_write) {
            const native_io::Transfer read =
                native_io::read_at(file, part.old_bytes.data(), part.old_bytes.size(), start + target->offset);
            part.old_bytes_known = read.error == 0;
            part.old_bytes.resize(read.done);
        }
        parts.push_back(std::move(part));
    }

    native_io::Error error = 0;
    for (Part& part : parts) {
        const native_io::Transfer write =
            native_io::write_at(file, buffer_.data() + part.field->offset, part.field->width, start + part.field->offset);
        part.written = write.done;
        if ((error = write.error) != 0) break;
    }
    if (error == 0) error = native_io::flush(file);
    if (error == 0) {
        last_write_ = WriteOutcome::written;
        if (created_) native_io::created_written();
        return;
    }

    bool restored = true;
    bool any_written = false;
    for (const Part& part : parts) {
        any_written = any_written || part.written > 0;
        restored = put_back(file, part.old_bytes, part.old_bytes_known, part.written, start + part.field->offset,
                            size_before) &&
                   restored;
    }
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = !any_written ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    native_io::raise_native_fault(error);
}

void RecordFile::close() {
    if (!is_open()) return;
    if (const native_io::Error error = native_io::close(std::move(file_))) native_io::raise_native_fault(error);
}

bool RecordFile::remove_created_file(bool only_when_empty) noexcept {
    if (!created_ || !place_.folder) return true;
    if (!native_io::remove_created(*place_.folder, place_.name, file_.get(), place_.identity, only_when_empty)) {
        return false;
    }
    file_.reset();
    created_ = false;
    return true;
}

void RecordFile::remove_created() {
    if (!remove_created_file(false)) throw Fault(fault::file_not_found);
}

void RecordFile::remove_created_if_empty() noexcept { remove_created_file(true); }

void RecordFile::map_fields(const FieldList& fields) {
    std::vector<Field> mapped;
    mapped.reserve(fields.size());
    std::size_t offset = 0;
    for (const auto& [field_name, width] : fields) {
        if (width < 0 || offset + static_cast<std::size_t>(width) > buffer_.size()) {
            throw Fault(fault::illegal_function_call);
        }
        mapped.push_back({field_name, offset, static_cast<std::size_t>(width)});
        offset += static_cast<std::size_t>(width);
    }
    fields_ = std::move(mapped);
}

std::size_t RecordFile::mapped_field(std::string_view field_name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == field_name) return i;
    }
    throw Fault(fault::illegal_function_call);
}

void RecordFile::set_field(std::size_t field_index, std::string_view text) {
    if (field_index >= fields_.size()) throw Fault(fault::illegal_function_call);
    const Field& target = fields_[field_index];
    std::string value(text.substr(0, std::min(text.size(), target.width)));
    value.resize(target.width, ' ');
    buffer_.replace(target.offset, target.width, value);
}

std::string RecordFile::field(std::size_t field_index) const {
    if (field_index >= fields_.size()) return {};
    return buffer_.substr(fields_[field_index].offset, fields_[field_index].width);
}

std::string RecordFile::field(std::string_view field_name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == field_name) return field(i);
    }
    return {};
}

}  // namespace tlv
