// Exclusive or of each character with the table entry of its position.
#include "config_file/password_scrambling.hpp"

namespace tlv {

namespace {
void combine(std::string& text) {
    const std::size_t n = text.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const int entry = i < scramble_table.size() ? scramble_table[i] : 0;
        const auto code = static_cast<unsigned char>(text[i - 1]);
        text[i - 1] = static_cast<char>(code ^ entry);
    }
}
}  // namespace

void scramble_password(std::string& text) { combine(text); }
void unscramble_password(std::string& text) { combine(text); }

}  // namespace tlv
