// Reading standard input a block at a time.
#include "system/standard_input.hpp"

#include <stdexcept>

#include "system/process_inputs.hpp"

namespace tlv {

// Refills the single block only once its last character is taken, because each read overwrites it
// from the start.
StandardInputBuffer::int_type StandardInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const long long got = read_standard_input(block_.data(), block_.size());
    if (got < 0) throw std::runtime_error("standard input could not be read");
    if (got == 0) return traits_type::eof();
    // A short read is normal: 5 bytes got make just 5 readable, never stale ones beyond.
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(*gptr());
}

}  // namespace tlv
