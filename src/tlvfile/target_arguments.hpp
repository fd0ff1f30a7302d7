// The arguments a walk goes through, one at a time: those of the command line (a wildcard
// standing for its matches where the shell leaves it), or the names of a NUL-separated list
// as it is read.
#pragma once

#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/name_list.hpp"

namespace tlv {

class TargetArguments {
public:
    // The arguments in order; none given, one empty argument (config.tlv here). With
    // `wildcards`, an argument stands for the files it matches.
    TargetArguments(std::vector<std::string> arguments, bool wildcards);
    // The names of the list in the file `from` ("-": `in`), exactly as given: no wildcard,
    // no escape. What cannot be taken as a name is said on err as it is met.
    TargetArguments(std::string from, std::istream& in, std::ostream& err);
    TargetArguments(const TargetArguments&) = delete;
    TargetArguments& operator=(const TargetArguments&) = delete;
    ~TargetArguments();

    // The next argument; none once all are taken.
    std::optional<std::string> next();
    // The status of what could not be taken so far: 0 when there was none.
    int status() const { return status_; }

private:
    std::optional<std::string> next_listed();

    std::vector<std::string> arguments_;
    std::size_t next_argument_ = 0;
    bool wildcards_ = false;
    std::vector<std::string> matches_;  // of the argument taken last
    std::size_t next_match_ = 0;

    std::string list_from_;  // the list of names, when there is one
    std::istream* list_in_ = nullptr;
    std::ostream* err_ = nullptr;
    std::ifstream list_file_;
    std::string list_source_;  // how messages name the list
    std::optional<NameList> names_;
    std::ostream* tied_ = nullptr;  // flushed before the list is read further, only when nothing of it is read ahead
    bool any_listed_ = false;
    bool list_over_ = false;
    int status_ = 0;
};

}  // namespace tlv
