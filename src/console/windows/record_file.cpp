// Record files on Windows: positioned reads and writes, names found without regard to case,
// one editor at a time through the file's sharing mode.
#include "console/record_file.hpp"

#include <windows.h>

#include <algorithm>

#include "console/fault.hpp"
#include "console/windows/windows_faults.hpp"

namespace tlv {

namespace {

// A Windows handle in the descriptor slot of the shared header: kernel handles have 32
// significant bits (HandleToLong and LongToHandle), and INVALID_HANDLE_VALUE is -1.
HANDLE handle_of(const UniqueFd& fd) { return LongToHandle(fd.get()); }
UniqueFd owned(HANDLE handle) { return UniqueFd(HandleToLong(handle)); }

// The length is passed rather than found from a terminator, so a view into a longer string
// converts correctly and the result counts no closing null. Empty text returns early because
// MultiByteToWideChar fails on a length of 0. With flags 0, bytes that are not valid UTF-8 become
// replacement characters instead of failing the call.
std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// Folds only A to Z; all other bytes of the UTF-8 names must be equal, so two names that differ in
// the case of an accented letter do not match. The sizes are compared first because std::equal
// reads as many bytes of b as a has.
bool same_name(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Directories, hidden and system files never match a name.
constexpr DWORD never_matched = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

[[noreturn]] void raise_last_error() { raise_windows_fault(GetLastError()); }

// Splits a file position into the two halves that ReadFile and WriteFile take: 0x100000010 gives
// Offset 0x10 and OffsetHigh 1. The calls then use this position, not the handle's current one.
OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

}  // namespace

// The buffer starts as record_length zero bytes and its size serves as the record length from then
// on. The length must not be negative, as the cast would make it huge; open_record_file refuses
// anything below 1.
RecordFile::RecordFile(UniqueFd fd, std::string name, int record_length, Access access,
                       int refused_write_fault, bool created)
    : fd_(std::move(fd)),
      name_(std::move(name)),
      buffer_(static_cast<std::size_t>(record_length), '\0'),
      access_(access),
      refused_write_fault_(refused_write_fault),
      created_(created) {}

// Lays the fields end to end from the start of the record: widths 20 and 30 give offsets 0 and 20.
// They may cover less than the record but not more.
void RecordFile::map_fields(const FieldList& fields) {
    std::vector<Field> mapped;
    std::size_t offset = 0;
    for (const auto& [field_name, width] : fields) {
        // The negative test comes first, since the cast would turn such a width into a huge
        // number.
        if (width < 0 || offset + static_cast<std::size_t>(width) > buffer_.size()) {
            throw Fault(fault::illegal_function_call);
        }
        mapped.push_back({field_name, offset, static_cast<std::size_t>(width)});
        offset += static_cast<std::size_t>(width);
    }
    // Replaced only once all widths have passed, so a refused list leaves the earlier mapping in
    // force.
    fields_ = std::move(mapped);
}

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    std::string bytes(buffer_.size(), '\0');
    // Records count from 1. The widening comes before the multiplication, so positions beyond 4 GB
    // do not overflow.
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    std::size_t done = 0;
    // One read may give less than asked, so the loop goes on from where it stopped. With 128-byte
    // records in a 300-byte file, record 3 starts at 256, gets 44 bytes, and its last 84 stay
    // zero.
    while (done < bytes.size()) {
        OVERLAPPED where = at_offset(start + done);
        DWORD got = 0;
        if (!ReadFile(handle_of(fd_), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;  // past the end: the rest stays zero
            raise_last_error();
        }
        if (got == 0) break;
        done += got;
    }
    // The buffer changes only after the reading has succeeded; a fault leaves the previous record
    // in it.
    buffer_ = std::move(bytes);
}

void RecordFile::write_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    const HANDLE file = handle_of(fd_);
    LARGE_INTEGER size_before{};
    // Taken before the write, as it is the length that undo_growth goes back to.
    if (!GetFileSizeEx(file, &size_before)) raise_last_error();
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();

    // A write that fails part-way must not leave a longer file behind.
    auto undo_growth = [&] {
        LARGE_INTEGER now{};
        // Cuts the file only if it has grown; a failed write inside the old length leaves the
        // length alone.
        if (GetFileSizeEx(file, &now) && now.QuadPart > size_before.QuadPart) {
            FILE_END_OF_FILE_INFO end{};
            end.EndOfFile = size_before;
            SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
        }
    };

    OVERLAPPED where = at_offset(start);
    DWORD written = 0;
    if (!WriteFile(file, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, &where)) {
        // Saved before undo_growth, whose own system calls can overwrite the last error.
        const DWORD error = GetLastError();
        undo_growth();
        if (error == ERROR_ACCESS_DENIED && access_ != Access::read_write) throw Fault(refused_write_fault_);
        raise_windows_fault(error);
    }
    if (written < buffer_.size()) {
        undo_growth();
        throw Fault(fault::disk_full);
    }
    // The record counts as written only once the system has flushed it; a failure here raises a
    // fault but does not undo the write.
    if (!FlushFileBuffers(file)) raise_last_error();
}

// Changes only the buffer; write_record takes it to the file. In a field of width 5, "ABCDEFG" is
// stored as "ABCDE" and "AB" as "AB" with three spaces.
void RecordFile::set_field(std::string_view field_name, std::string_view text) {
    const Field* target = find_field(field_name);
    if (target == nullptr) throw Fault(fault::illegal_function_call);
    std::string value(text.substr(0, std::min(text.size(), target->width)));
    value.resize(target->width, ' ');
    buffer_.replace(target->offset, target->width, value);
}

// The text comes back at full width, padding included. An unknown name gives an empty string here,
// where set_field raises a fault.
std::string RecordFile::field(std::string_view field_name) const {
    const Field* target = find_field(field_name);
    return target == nullptr ? std::string{} : buffer_.substr(target->offset, target->width);
}

void RecordFile::close() {
    if (!is_open()) return;
    if (!CloseHandle(LongToHandle(fd_.release()))) raise_last_error();
}

// The pointer leads into fields_, so it holds only until map_fields replaces the list.
const RecordFile::Field* RecordFile::find_field(std::string_view field_name) const {
    for (const auto& f : fields_) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

std::vector<std::string> FileServices::matching_files(std::string_view name) const {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = (directory_ / L"*").wstring();
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) raise_last_error();
    std::vector<std::string> names;
    do {
        const std::string entry_name = narrow(entry.cFileName);
        if ((entry.dwFileAttributes & never_matched) == 0 && same_name(entry_name, name)) {
            names.push_back(entry_name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // The exact spelling first, then a fixed order, so that "first" means the same every run.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        // For "config.tlv", the entries "Config.tlv", "CONFIG.TLV" and "config.tlv" come out as
        // "config.tlv", "CONFIG.TLV", "Config.tlv".
        if ((a == name) != (b == name)) return a == name;
        return a < b;
    });
    return names;
}

std::string FileServices::find_file(std::string_view name) const {
    const auto names = matching_files(name);
    return names.empty() ? std::string{} : names.front();
}

// Deletes every spelling that matches, not just the one find_file would choose. A failure ends the
// loop, with the earlier matches already gone.
void FileServices::delete_file(std::string_view name) const {
    const auto names = matching_files(name);
    if (names.empty()) throw Fault(fault::file_not_found);
    for (const auto& stored : names) {
        if (!DeleteFileW((directory_ / wide(stored)).c_str())) raise_last_error();
    }
}

// Takes the name as stored, without a search, and ignores the outcome.
void FileServices::remove_quietly(std::string_view stored_name) const {
    DeleteFileW((directory_ / wide(stored_name)).c_str());
}

RecordFile FileServices::open_record_file(std::string_view name, int record_length) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    // Others may read the file while it is open, never write it: a second editor is refused
    // with a sharing violation.
    constexpr DWORD sharing = FILE_SHARE_READ;
    std::string stored = find_file(name);
    if (stored.empty()) {
        stored = std::string(name);
        const HANDLE made = CreateFileW((directory_ / wide(stored)).c_str(), GENERIC_READ | GENERIC_WRITE, sharing,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            return RecordFile(owned(made), stored, record_length, RecordFile::Access::read_write,
                              fault::path_file_access_error, true);
        }
        // The name exists although the search did not give it: made since then, or held by a
        // hidden or system file. It is opened below as an existing file.
        if (GetLastError() != ERROR_FILE_EXISTS) raise_last_error();
    }

    const std::wstring path = (directory_ / wide(stored)).wstring();
    struct Mode {
        DWORD desired;
        RecordFile::Access access;
    };
    static constexpr Mode modes[] = {
        {GENERIC_READ | GENERIC_WRITE, RecordFile::Access::read_write},
        {GENERIC_WRITE, RecordFile::Access::write_only},
        {GENERIC_READ, RecordFile::Access::read_only},
    };
    int refused_write_fault = fault::path_file_access_error;
    // Tries the widest access first and narrows only when access is refused; another error, such
    // as a sharing violation, is raised at once. A file with the read-only attribute fails the
    // first two modes and opens in the third.
    for (const Mode& mode : modes) {
        const HANDLE file = CreateFileW(path.c_str(), mode.desired, sharing, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
            if (!refused || mode.access == RecordFile::Access::read_only) raise_windows_fault(error);
            if (mode.access == RecordFile::Access::read_write && error == ERROR_WRITE_PROTECT) {
                refused_write_fault = fault::permission_denied;
            }
            continue;
        }
        // Owned before the type check, so that the throw does not leave the handle open.
        UniqueFd fd = owned(file);
        if (GetFileType(file) != FILE_TYPE_DISK) throw Fault(fault::path_file_access_error);
        return RecordFile(std::move(fd), stored, record_length, mode.access, refused_write_fault, false);
    }
    throw Fault(fault::device_fault);
}

}  // namespace tlv
