// Taking a walk's arguments one at a time, from the command line or a list of names.
#include "tlvfile/target_arguments.hpp"

#include <utility>

#include "system/process_inputs.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

TargetArguments::TargetArguments(std::vector<std::string> arguments, bool wildcards)
    : arguments_(std::move(arguments)), wildcards_(wildcards) {
    if (arguments_.empty()) arguments_.emplace_back();
}

TargetArguments::TargetArguments(std::string from, std::istream& in, std::ostream& err)
    : list_from_(std::move(from)), list_in_(&in), err_(&err) {}

TargetArguments::~TargetArguments() {
    if (tied_ != nullptr) list_in_->tie(tied_);
}

std::optional<std::string> TargetArguments::next() {
    if (list_in_ != nullptr) return next_listed();
    if (next_match_ < matches_.size()) return std::move(matches_[next_match_++]);
    if (next_argument_ == arguments_.size()) return std::nullopt;
    const std::string& argument = arguments_[next_argument_++];
    matches_ = wildcards_ && !argument.empty() ? wildcard_matches(argument) : std::vector<std::string>{argument};
    next_match_ = 0;
    return next();
}

std::optional<std::string> TargetArguments::next_listed() {
    if (list_over_) return std::nullopt;
    if (!names_) {
        // Opened when the first name is asked for, as the walk begins.
        const bool standard_input = list_from_ == "-";
        if (!standard_input) list_file_.open(utf8_path(list_from_), std::ios::binary);
        std::istream& in = standard_input ? *list_in_ : list_file_;
        list_source_ = standard_input ? "standard input" : escaped_text(list_from_);
        if (!in) {
            *err_ << "tlvfile: " << list_source_ << ": cannot be opened\n";
            status_ = exit_status::usage_error;
            list_over_ = true;
            return std::nullopt;
        }
        names_.emplace(in);
        // What was said of the names before is flushed only before a wait for more, not at
        // each name as a stream tied to the output would.
        if (standard_input) tied_ = in.tie(nullptr);
    }
    while (true) {
        if (tied_ != nullptr && list_in_->rdbuf()->in_avail() <= 0) tied_->flush();
        const std::optional<ListedName> listed = names_->next();
        if (!listed) break;
        if (const std::string* name = std::get_if<std::string>(&*listed)) {
            any_listed_ = true;
            return *name;
        }
        *err_ << "tlvfile: " << list_source_ << ": " << std::get<NameListProblem>(*listed).text << "\n";
        status_ = exit_status::usage_error;
    }
    list_over_ = true;
    // A list with no names is no fault (a find that selected nothing), but it is said.
    if (!any_listed_ && status_ == exit_status::done) *err_ << "tlvfile: " << list_source_ << ": no file names in this list\n";
    return std::nullopt;
}

}  // namespace tlv
