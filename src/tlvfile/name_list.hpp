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
struct NameListProblem {
    std::string_view text;  // as messages say it, after the list's name
};

inline constexpr NameListProblem empty_name_in_list{"an empty file name names no file"};
inline constexpr NameListProblem list_unreadable{"could not be read to its end"};

// A name as given, byte for byte (the last one may lack its NUL), or a problem in its place.
using ListedName = std::variant<std::string, NameListProblem>;

class NameList {
public:
    explicit NameList(std::istream& in) : in_(in) {}

    // The next name or problem; none once the list is over. An empty name is a problem and
    // the list goes on after it; a stream that fails before its end is one, and the last.
    std::optional<ListedName> next();

private:
    std::istream& in_;
    bool over_ = false;
};

}  // namespace tlv
