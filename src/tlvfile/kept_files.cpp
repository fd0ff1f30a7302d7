// Packing kept files against the one before, and unpacking them in order.
#include "tlvfile/kept_files.hpp"

#include <utility>

#include "tlvfile/file_paths.hpp"

namespace tlv {

namespace {

constexpr unsigned to_write = 1;
constexpr unsigned refused = 2;
constexpr unsigned faulted = 4;
constexpr unsigned own_given = 8;  // the "file" is not the path of the route and name
constexpr unsigned new_name = 16;
constexpr unsigned new_start = 32;

// The path a route and a name make, as the walk names the files it finds.
std::string route_path(const Route& route, const std::string& name) {
    std::filesystem::path path = route.start;
    for (const RouteStep& step : route.below) path /= utf8_path(step.name);
    if (!name.empty()) path /= utf8_path(name);
    return shown_path(std::move(path));
}

void put_number(std::vector<unsigned char>& out, std::uint64_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<unsigned char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<unsigned char>(n));
}

void put_text(std::vector<unsigned char>& out, const std::string& text) {
    put_number(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

class Unpacking {
public:
    explicit Unpacking(const unsigned char* at) : at_(at) {}
    std::size_t taken(const unsigned char* start) const { return static_cast<std::size_t>(at_ - start); }
    std::uint64_t number() {
        std::uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = *at_++;
            n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) return n;
        }
    }
    std::string text(std::size_t length) {
        std::string t(reinterpret_cast<const char*>(at_), length);
        at_ += length;
        return t;
    }
    std::string text() { return text(static_cast<std::size_t>(number())); }

private:
    const unsigned char* at_;
};

std::size_t shared_steps(const Route& a, const Route& b) {
    std::size_t n = 0;
    while (n < a.below.size() && n < b.below.size() && a.below[n].name == b.below[n].name &&
           a.below[n].through_link == b.below[n].through_link)
        ++n;
    return n;
}

// One file told against the one before it (an empty one for a file told whole).
std::vector<unsigned char> packed(const KeptFile& file, const KeptFile& before) {
    std::vector<unsigned char> out;
    const bool own_start = file.route.start != before.route.start;
    const std::size_t shared = own_start ? 0 : shared_steps(file.route, before.route);
    const unsigned flags = (file.to_write ? to_write : 0u) | (file.refused ? refused : 0u) | (file.fault ? faulted : 0u) |
                     (file.given != route_path(file.route, file.name) ? own_given : 0u) |
                     (file.name != before.name ? new_name : 0u) | (own_start ? new_start : 0u);
    out.push_back(static_cast<unsigned char>(flags));
    put_number(out, shared);
    put_number(out, file.route.below.size() - shared);
    for (std::size_t s = shared; s < file.route.below.size(); ++s) {
        const RouteStep& step = file.route.below[s];
        put_number(out, (step.name.size() << 1) | (step.through_link ? 1 : 0));
        out.insert(out.end(), step.name.begin(), step.name.end());
    }
    if (flags & new_name) put_text(out, file.name);
    if (flags & new_start) put_text(out, utf8_text(file.route.start));
    if (flags & own_given) put_text(out, file.given);
    if (file.fault) {
        put_number(out, static_cast<std::uint64_t>(file.fault->fault));
        put_text(out, file.fault->line);
        out.push_back(static_cast<unsigned char>((file.fault->written ? 1 : 0) | (file.fault->torn ? 2 : 0)));
    } else {
        for (int byte = 0; byte < 8; ++byte) out.push_back(static_cast<unsigned char>(file.identities >> (8 * byte)));
    }
    return out;
}

// The file at `at`, told against `before`; the bytes it took.
std::size_t unpacked(const unsigned char* at, const KeptFile& before, KeptFile& file) {
    Unpacking in(at);
    const unsigned flags = static_cast<unsigned>(in.number());
    const std::size_t shared = static_cast<std::size_t>(in.number());
    const std::size_t own = static_cast<std::size_t>(in.number());
    file.route.start = before.route.start;
    file.route.below.assign(before.route.below.begin(), before.route.below.begin() + static_cast<std::ptrdiff_t>(shared));
    for (std::size_t s = 0; s < own; ++s) {
        const std::uint64_t head = in.number();
        file.route.below.push_back({in.text(static_cast<std::size_t>(head >> 1)), {}, (head & 1) != 0});
    }
    file.name = flags & new_name ? in.text() : before.name;
    if (flags & new_start) file.route.start = utf8_path(in.text());
    file.given = flags & own_given ? in.text() : route_path(file.route, file.name);
    file.to_write = (flags & to_write) != 0;
    file.refused = (flags & refused) != 0;
    file.fault.reset();
    file.identities = 0;
    if (flags & faulted) {
        Faulted fault;
        fault.fault = static_cast<int>(in.number());
        fault.line = in.text();
        const std::uint64_t bits = in.number();
        fault.written = (bits & 1) != 0;
        fault.torn = (bits & 2) != 0;
        file.fault = std::move(fault);
    } else {
        const std::string bytes = in.text(8);
        for (int byte = 0; byte < 8; ++byte)
            file.identities |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(byte)])) << (8 * byte);
    }
    return in.taken(at);
}

}  // namespace

void KeptFiles::add(const KeptFile& file) {
    const bool whole = count_ % whole_every == 0;
    if (whole) last_ = KeptFile{};
    const std::vector<unsigned char> bytes = packed(file, last_);
    if (blocks_.empty() || blocks_.back().size() + bytes.size() > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(block_bytes, bytes.size()));
    }
    std::vector<unsigned char>& block = blocks_.back();
    if (whole) wholes_.push_back({blocks_.size() - 1, block.size()});
    block.insert(block.end(), bytes.begin(), bytes.end());
    ++count_;
    last_ = file;
}

std::size_t KeptFiles::bytes() const {
    std::size_t total = 0;
    for (const std::vector<unsigned char>& block : blocks_) total += block.size();
    return total;
}

std::string KeptFiles::given_at(std::size_t place) const {
    const Place& whole = wholes_.at(place / whole_every);
    std::size_t block = whole.block;
    std::size_t offset = whole.offset;
    KeptFile file;
    for (std::size_t n = place - place % whole_every;; ++n) {
        if (offset == blocks_[block].size()) {
            ++block;
            offset = 0;
        }
        KeptFile next;
        offset += unpacked(blocks_[block].data() + offset, file, next);
        if (n == place) return next.given;
        file = std::move(next);
    }
}

std::optional<KeptFile> KeptFiles::Reader::next() {
    if (read_ == files_.count_) return std::nullopt;
    if (read_ % whole_every == 0) last_ = KeptFile{};
    if (offset_ == files_.blocks_[block_].size()) {
        ++block_;
        offset_ = 0;
    }
    KeptFile file;
    offset_ += unpacked(files_.blocks_[block_].data() + offset_, last_, file);
    ++read_;
    last_ = file;
    return file;
}

}  // namespace tlv
