// Reading a NUL-separated list of names.
#include "tlvfile/name_list.hpp"

namespace tlv {

std::optional<ListedName> NameList::next() {
    if (over_) return std::nullopt;
    std::string name;
    if (std::getline(in_, name, '\0')) {
        if (name.empty()) return empty_name_in_list;
        return name;
    }
    over_ = true;
    if (in_.bad()) return list_unreadable;
    return std::nullopt;
}

}  // namespace tlv
