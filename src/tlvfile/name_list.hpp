// A list of file names each ended by a NUL (as find -print0 writes them), read a name at a
// time from a stream, so that a list of any length is taken as it comes.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tlv {

// What stands in the list where no name could be taken.
struct NameListError {
    std::string_view text;  // as messages say it, after the list's name
};

inline constexpr NameListError empty_name_in_list{"an empty file name names no file"};
inline constexpr NameListError list_unreadable{"could not be read to its end"};

// A name as given, byte for byte (the last one may lack its NUL), or a usage error in its
// place.
using ListedName = std::variant<std::string, NameListError>;

class NameList {
public:
    explicit NameList(std::istream& in) : in_(in) {}

    // The next name or usage error; none once the list is over. An empty name is a usage
    // error and the list goes on after it; a stream that fails before its end is one, and the last.
    std::optional<ListedName> next();

private:
    std::istream& in_;
    bool over_ = false;
};

}  // namespace tlv
