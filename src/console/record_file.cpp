// Record files on POSIX: positioned reads and writes, case-insensitive names, one lock.
#include "console/record_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "console/fault.hpp"
#include "console/file_faults.hpp"

namespace tlv {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool is_plain_file(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// An error that refuses access, so that a narrower access mode may still be granted.
bool access_refused(int error_number) {
    return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

}  // namespace

RecordFile::RecordFile(UniqueFd fd, std::string name, int record_length, Access access,
                       int refused_write_fault, bool created)
    : fd_(std::move(fd)),
      name_(std::move(name)),
      buffer_(static_cast<std::size_t>(record_length), '\0'),
      access_(access),
      refused_write_fault_(refused_write_fault),
      created_(created) {}

void RecordFile::map_fields(const FieldList& fields) {
    std::vector<Field> mapped;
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

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    std::string bytes(buffer_.size(), '\0');
    const off_t start = static_cast<off_t>(record - 1) * static_cast<off_t>(buffer_.size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                  start + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise_errno_fault(errno);
        if (n == 0) break;  // past the end: the rest stays zero
        done += static_cast<std::size_t>(n);
    }
    buffer_ = std::move(bytes);
}

void RecordFile::write_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    struct stat before {};
    if (::fstat(fd_.get(), &before) != 0) raise_errno_fault(errno);
    const off_t start = static_cast<off_t>(record - 1) * static_cast<off_t>(buffer_.size());

    // A write that fails part-way must not leave a longer file behind.
    auto undo_growth = [&] {
        struct stat now {};
        if (::fstat(fd_.get(), &now) == 0 && now.st_size > before.st_size) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd_.get(), before.st_size);
        }
    };

    ssize_t written;
    do {
        written = ::pwrite(fd_.get(), buffer_.data(), buffer_.size(), start);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        const int error_number = errno;
        undo_growth();
        if (error_number == EBADF) throw Fault(refused_write_fault_);
        raise_errno_fault(error_number);
    }
    if (static_cast<std::size_t>(written) < buffer_.size()) {
        undo_growth();
        throw Fault(fault::disk_full);
    }
    if (::fsync(fd_.get()) != 0) raise_errno_fault(errno);
}

long long RecordFile::file_size() const {
    struct stat status {};
    if (!is_open() || ::fstat(fd_.get(), &status) != 0) throw Fault(fault::device_fault);
    return static_cast<long long>(status.st_size);
}

void RecordFile::set_field(std::string_view field_name, std::string_view text) {
    const Field* target = find_field(field_name);
    if (target == nullptr) throw Fault(fault::illegal_function_call);
    std::string value(text.substr(0, std::min(text.size(), target->width)));
    value.resize(target->width, ' ');
    buffer_.replace(target->offset, target->width, value);
}

std::string RecordFile::field(std::string_view field_name) const {
    const Field* target = find_field(field_name);
    return target == nullptr ? std::string{} : buffer_.substr(target->offset, target->width);
}

void RecordFile::close() {
    if (!is_open()) return;
    if (::close(fd_.release()) != 0 && errno != EINTR) raise_errno_fault(errno);
}

const RecordFile::Field* RecordFile::find_field(std::string_view field_name) const {
    for (const auto& f : fields_) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

std::vector<std::string> FileServices::matching_files(std::string_view name) const {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(directory_.c_str()), ::closedir);
    if (!directory) raise_errno_fault(errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view entry_name = entry->d_name;
        if (same_name(entry_name, name) && is_plain_file(directory_ / entry->d_name)) {
            names.emplace_back(entry_name);
        }
    }
    // The exact spelling first, then a fixed order, so that "first" means the same every run.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        if ((a == name) != (b == name)) return a == name;
        return a < b;
    });
    return names;
}

std::string FileServices::find_file(std::string_view name) const {
    const auto names = matching_files(name);
    return names.empty() ? std::string{} : names.front();
}

void FileServices::delete_file(std::string_view name) const {
    const auto names = matching_files(name);
    if (names.empty()) throw Fault(fault::file_not_found);
    for (const auto& stored : names) {
        if (::unlink((directory_ / stored).c_str()) != 0) raise_errno_fault(errno);
    }
}

void FileServices::remove_quietly(std::string_view stored_name) const {
    ::unlink((directory_ / std::string(stored_name)).c_str());
}

RecordFile FileServices::open_record_file(std::string_view name, int record_length) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    std::string stored = find_file(name);
    bool created = false;
    if (stored.empty()) {
        stored = std::string(name);
        const int fd = ::open((directory_ / stored).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = true;
            ::close(fd);
        } else if (errno != EEXIST) {
            raise_errno_fault(errno);
        }
    }

    const auto path = directory_ / stored;
    struct Mode {
        int flags;
        RecordFile::Access access;
    };
    static constexpr Mode modes[] = {
        {O_RDWR, RecordFile::Access::read_write},
        {O_WRONLY, RecordFile::Access::write_only},
        {O_RDONLY, RecordFile::Access::read_only},
    };
    int refused_write_fault = fault::path_file_access_error;
    for (const Mode& mode : modes) {
        UniqueFd fd(::open(path.c_str(), mode.flags | O_CLOEXEC));
        if (!fd) {
            const int error_number = errno;
            if (!access_refused(error_number)) raise_errno_fault(error_number);
            if (mode.access == RecordFile::Access::read_write && error_number == EROFS) {
                refused_write_fault = fault::permission_denied;
            }
            if (mode.access == RecordFile::Access::read_only) raise_errno_fault(error_number);
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            throw Fault(fault::permission_denied);
        }
        return RecordFile(std::move(fd), stored, record_length, mode.access, refused_write_fault,
                          created);
    }
    throw Fault(fault::device_fault);
}

RecordFile FileServices::open_record_file_for_reading(std::string_view name, int record_length) const {
    if (record_length < 1) throw Fault(fault::illegal_function_call);
    const std::string stored = find_file(name);
    if (stored.empty()) throw Fault(fault::file_not_found);
    UniqueFd fd(::open((directory_ / stored).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) raise_errno_fault(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) raise_errno_fault(errno);
    if (!S_ISREG(status.st_mode)) throw Fault(fault::path_file_access_error);
    return RecordFile(std::move(fd), stored, record_length, RecordFile::Access::read_only,
                      fault::path_file_access_error, false);
}

}  // namespace tlv
