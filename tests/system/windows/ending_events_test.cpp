// The registry of cleanups for the ways a run ends on Windows: the cleanups run in their
// fixed order, once; the earlier crash filter comes back only while ours is still installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "system/windows/ending_events.hpp"

namespace tlv {
namespace {

using namespace ending_events;
using namespace cleanups;

std::string said;  // what the cleanups wrote, in order (a cleanup reaches no object)
void file_cleanup() noexcept { said += 'f'; }
void console_cleanup() noexcept { said += 'c'; }
LONG WINAPI someone_elses(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }
LONG WINAPI the_first(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

TEST(EndingEvents, CleanupsRunInTheirOrderOnce) {
    said.clear();
    // Registered the other way round: the order is the registry's, not the callers'.
    register_cleanup(Cleanup::display, console_cleanup);
    register_cleanup(Cleanup::created_file, file_cleanup);
    run_cleanups();
    run_cleanups();
    EXPECT_EQ(said, "fc");
    said.clear();
    register_cleanup(Cleanup::created_file, file_cleanup);
    register_cleanup(Cleanup::display, console_cleanup);
    unregister_cleanup(Cleanup::created_file);
    run_cleanups();
    EXPECT_EQ(said, "c");
}

TEST(EndingEvents, ControlEventsAreTheSignalsTheProgramReports) {
    EXPECT_EQ(signal_of(CTRL_C_EVENT), SIGINT);
    EXPECT_EQ(signal_of(CTRL_BREAK_EVENT), SIGBREAK);
    EXPECT_EQ(signal_of(CTRL_CLOSE_EVENT), SIGTERM);
    EXPECT_EQ(signal_of(CTRL_LOGOFF_EVENT), 0);
}

TEST(EndingEvents, TheEarlierCrashFilterComesBackOnlyWhileOursIsInstalled) {
    const LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(the_first);
    catch_crashes(true);
    let_go_of_crashes();
    EXPECT_EQ(SetUnhandledExceptionFilter(the_first), the_first) << "ours, while installed, gives the earlier back";
    catch_crashes(true);
    SetUnhandledExceptionFilter(someone_elses);  // set since ours
    let_go_of_crashes();
    EXPECT_EQ(SetUnhandledExceptionFilter(before), someone_elses) << "a filter set since ours stays";
}

}  // namespace
}  // namespace tlv
