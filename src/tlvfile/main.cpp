// tlvfile: runs the command its command line names.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "model/default_password.hpp"
#include "system/last_word.hpp"
#include "system/process_guard.hpp"
#include "system/process_inputs.hpp"
#include "system/program_output.hpp"
#include "system/standard_input.hpp"
#include "tlvfile/command_line.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/text_escaping.hpp"

namespace {

struct Run {
    int operator()(const tlv::ShowRequest& show) const { return tlv::run_show(show, std::cin, std::cout, std::cerr); }
    int operator()(const tlv::CheckRequest& check) const {
        return tlv::run_check(check, std::cin, std::cout, std::cerr);
    }
    int operator()(const tlv::GetRequest& get) const { return tlv::run_get(get, std::cin, std::cout, std::cerr); }
    int operator()(const tlv::SetRequest& set) const {
        return tlv::run_set(set, {std::cin, std::cout, std::cerr, tlv::standard_input_is_terminal()});
    }
    int operator()(const tlv::NewRequest& create) const {
        // The same setting as tlvconfig's, refused the same way when it is needed.
        return tlv::run_new(create, tlv::environment_value(tlv::default_password_variable),
                            {std::cin, std::cout, std::cerr, tlv::standard_input_is_terminal()});
    }
};

// An allocation that fails before main, or while an exception is being made: a fault line
// and the status of a fault, never an abort.
[[noreturn]] void last_word() noexcept { tlv::say_last_word("tlvfile", tlv::exit_status::fault); }

// Before any other static object is built, so that it covers their allocations too.
[[gnu::constructor(101)]] void install_last_word() { std::set_terminate(last_word); }

// Standard input read a block at a time while the command runs (see standard_input.hpp).
class BlockInput {
public:
    BlockInput() : before_(std::cin.rdbuf(&buffer_)) {}
    ~BlockInput() { std::cin.rdbuf(before_); }
    BlockInput(const BlockInput&) = delete;
    BlockInput& operator=(const BlockInput&) = delete;

private:
    tlv::StandardInputBuffer buffer_;
    std::streambuf* before_;
};

int run(int argc, char** argv) {
    tlv::guard_command_line_process();
    const BlockInput input;
    const std::vector<std::string> arguments = tlv::program_arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    const tlv::ParsedCommandLine parsed =
        tlv::parse_command_line(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
    const int status = parsed.finished_status >= 0 ? parsed.finished_status : std::visit(Run{}, parsed.request);
    return tlv::output_written("tlvfile", std::cout) ? status : tlv::exit_status::fault;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        tlv::say_out_of_memory("tlvfile");
    } catch (const std::exception& failure) {
        std::cerr << "tlvfile: unexpected failure: " << tlv::escaped_text(failure.what()) << "\n";
    }
    return tlv::exit_status::fault;
}
