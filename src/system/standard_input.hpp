// Standard input as a stream buffer read a block at a time as it comes, so that a reader can
// tell (in_avail) whether more is read already, and a program flush its output before it
// waits for more. The standard library's own reads a character at a time through C's
// buffer, which tells nothing.
#pragma once

#include <array>
#include <streambuf>

namespace tlv {

class StandardInputBuffer : public std::streambuf {
protected:
    // Raises when standard input cannot be read, which the stream takes as its bad state.
    int_type underflow() override;

private:
    std::array<char, 65536> block_{};
};

}  // namespace tlv
