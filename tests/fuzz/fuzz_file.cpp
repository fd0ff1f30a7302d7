// Arbitrary files of 0 to 100 bytes loaded, shown and saved: no crash, every value text of its
// width, bytes past the record untouched, a save with nothing typed writing the record as it
// was read, a second save writing the same record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config_file/load_save.hpp"
#include "screen/layout.hpp"
#include "support/fuzz_checks.hpp"
#include "support/memory_platform.hpp"

using namespace tlv;

namespace {
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 100) return -1;
    static const fuzzing::ScratchDirectory scratch("file");
    const std::filesystem::path& dir = scratch.path();
    const auto file = dir / "config.tlv";
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;

    std::string first_record;
    for (int save = 0; save < 2; ++save) {
        MemoryPlatform platform;
        Console console(platform);
        ProgramState state;
        ConfigurationFile configuration{FileServices{dir}};
        state.listed_count = 16;
        open_configuration(configuration);
        fill_value_texts(state, configuration);
        if (configuration.is_new()) __builtin_trap();
        fuzzing::check_value_texts(state, /*typed=*/false);
        console.clear_screen();
        show_labels(console, state.listed_count);
        show_values(console, state.listed_count, state.value_text);
        save_configuration(configuration, state);

        const std::string written = read_all(file);
        if (written.size() != std::max<std::size_t>(size, 36)) __builtin_trap();
        if (size > 36 && written.substr(36) != original.substr(36)) __builtin_trap();
        // Nothing was typed: every field keeps the bytes it was loaded from.
        std::string loaded = original.substr(0, 36);
        loaded.resize(36, '\0');
        if (written.substr(0, 36) != loaded) __builtin_trap();
        if (save == 0) first_record = written.substr(0, 36);
        else if (written.substr(0, 36) != first_record) __builtin_trap();
    }
    return 0;
}
