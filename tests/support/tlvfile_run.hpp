// The built tlvfile run in a test's folder, for the tests of its commands.
#pragma once

#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace tlv::testing {

inline ProgramRun tlvfile(const TempDir& dir, const std::vector<std::string>& arguments,
                          const RunOptions& options = {}) {
    return run_program(TLVFILE_PROGRAM, arguments, dir.path(), options);
}

}  // namespace tlv::testing
