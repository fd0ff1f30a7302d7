// Arbitrary key sequences into the whole program on the memory console: no crash, no value
// text out of its width, kind or bounds, the screen never scrolled.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/text.hpp"
#include "program/main_sequence.hpp"
#include "support/fuzz_checks.hpp"
#include "support/memory_platform.hpp"

using namespace tlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::ScratchDirectory scratch("keys");
    const std::filesystem::path& dir = scratch.path();
    std::filesystem::remove(dir / "config.tlv");

    MemoryPlatform platform;
    Console console(platform, {size > 0 && data[0] % 2 ? "/E" : ""});
    ProgramState state;
    ConfigurationFile configuration{FileServices{dir}};
    // Bytes become keys: 0xE0 and 0x00 start an extended key, the byte after it its scan
    // code; 0xFF waits a second; every other byte is one ordinary key.
    std::int64_t delay = 0;
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t byte = data[i];
        if ((byte == 0xE0 || byte == 0x00) && i + 1 < size) {
            platform.press(key::extended(data[++i]), delay);
        } else if (byte == 0xFF) {
            delay += 1000;
            continue;
        } else {
            platform.press(Key::character(byte), delay);
        }
        delay = 0;
    }
    bool ended = false;
    try {
        const RunOutcome outcome = main_sequence(console, state, configuration);
        ended = true;
        if (outcome.exit_status != 0) __builtin_trap();  // nothing here can fail the file
    } catch (const ScriptExhausted&) {
    }
    fuzzing::check_value_texts(state, /*typed=*/true);
    if (!ended) fuzzing::check_not_scrolled(console.screen(), state);
    return 0;
}
