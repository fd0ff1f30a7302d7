// tlvfile: runs the command its command line names.
#include <iostream>
#include <string>
#include <vector>

#include "console/process_guard.hpp"
#include "console/process_inputs.hpp"
#include "model/default_password.hpp"
#include "tlvfile/check.hpp"
#include "tlvfile/command_line.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/targets.hpp"

namespace {

struct Run {
    int operator()(const tlv::ShowRequest& show) const {
        return tlv::run_show(show, tlv::resolve_targets(show.targets), std::cout, std::cerr);
    }
    int operator()(const tlv::CheckRequest& check) const {
        return tlv::run_check(tlv::resolve_targets(check.targets), std::cout, std::cerr);
    }
    int operator()(const tlv::SetRequest& set) const { return tlv::run_set(set.write, std::cerr); }
    int operator()(const tlv::NewRequest& create) const {
        // The same setting as tlvconfig's, refused the same way.
        const tlv::DefaultPassword setting =
            tlv::default_password_setting(tlv::environment_value(tlv::default_password_variable));
        if (!setting.error.empty()) {
            std::cerr << "tlvfile: " << setting.error << "\n";
            return tlv::exit_status::usage;
        }
        return tlv::run_new(create.write, setting.password, std::cerr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    tlv::guard_command_line_process();
    const std::vector<std::string> arguments = tlv::program_arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    const tlv::ParsedCommandLine parsed =
        tlv::parse_command_line(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
    if (parsed.finished_status >= 0) return parsed.finished_status;
    try {
        return std::visit(Run{}, parsed.request);
    } catch (const std::exception& failure) {
        std::cerr << "tlvfile: unexpected failure: " << failure.what() << "\n";
        return tlv::exit_status::problem;
    }
}
