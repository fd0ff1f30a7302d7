// The fault line of a run that ends in std::terminate.
#include "system/last_word.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <new>
#include <typeinfo>

#include "base/fault.hpp"
#include "system/process_guard.hpp"

namespace tlv {

void say_out_of_memory(std::string_view program) noexcept {
    std::fprintf(stderr, "%.*s: fault %d (%s)\n", static_cast<int>(program.size()), program.data(),
                 fault::out_of_memory, fault_meaning(fault::out_of_memory));
}

void say_last_word(std::string_view program, int status) noexcept {
    // No exception at all: the runtime could not even make the one it was to throw.
    const std::type_info* thrown = abi::__cxa_current_exception_type();
    if (thrown == nullptr || *thrown == typeid(std::bad_alloc) || *thrown == typeid(std::bad_array_new_length)) {
        say_out_of_memory(program);
    } else {
        std::fprintf(stderr, "%.*s: unexpected failure\n", static_cast<int>(program.size()), program.data());
    }
    end_run_at_once(status);
}

}  // namespace tlv
