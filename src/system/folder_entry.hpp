// One entry of a folder as a listing reads it: its stored name and what it is, a link not
// followed.
#pragma once

#include <string>

namespace tlv {

enum class EntryKind { file, folder, link, other };

struct FolderEntry {
    std::string name;  // as stored, UTF-8
    EntryKind kind;
};

}  // namespace tlv
