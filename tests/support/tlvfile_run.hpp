// The built tlvfile run in a test's folder, for the tests of its commands, and what those
// tests share: input on standard input, a few sites to run over, JSON Lines read back.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"

namespace tlv::testing {

inline ProgramRun tlvfile(const TempDir& dir, const std::vector<std::string>& arguments,
                          const RunOptions& options = {}) {
    return run_program(TLVFILE_PROGRAM, arguments, dir.path(), options);
}

// The same with the input given on its standard input.
inline ProgramRun tlvfile_given(const TempDir& dir, const std::vector<std::string>& arguments,
                                const std::string& input) {
    RunOptions options;
    options.standard_input = input;
    return tlvfile(dir, arguments, options);
}

// Folders site1, site2 … each with a config.tlv of the defaults but the TGI given.
inline void tgi_sites(const TempDir& dir, std::initializer_list<int> tgis) {
    int site = 0;
    for (const int tgi : tgis) {
        const std::string folder = "site" + std::to_string(++site);
        std::filesystem::create_directory(dir / folder);
        dir.write(folder + "/config.tlv", record_with({{"tgi", tgi}}));
    }
}

// Each line of JSON Lines output as its object.
template <typename Json>
std::vector<Json> json_lines(const std::string& out) {
    std::vector<Json> objects;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) objects.push_back(Json::parse(line));
    return objects;
}

}  // namespace tlv::testing
