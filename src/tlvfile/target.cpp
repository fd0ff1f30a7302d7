// The kinds of target, and what a finding says.
#include "tlvfile/target.hpp"

#include "config_file/record_layout.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

const TargetFile& file_of(const Target& target) {
    return std::visit([](const auto& kind) -> const TargetFile& { return kind.file; }, target);
}

int finding_status(const Finding& finding) {
    return finding.kind == Finding::Kind::left_unread ? exit_status::broken : exit_status::done;
}

std::string finding_text(const Finding& finding) {
    switch (finding.kind) {
        case Finding::Kind::left_unread:
            return "another spelling of " + std::string(configuration_name) + " in its folder, not read (" +
                   escaped_text(finding.read) + " was read)";
        case Finding::Kind::leftover:
            return "left by a tlvfile new that was ended before it named its file" +
                   (finding.age_seconds < 0 ? std::string() : ", " + std::to_string(finding.age_seconds) + " seconds old") +
                   "; safe to remove";
    }
    return "";
}

}  // namespace tlv
