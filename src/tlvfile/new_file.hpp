// The file that new makes: the record it starts with, and its making under its name.
#pragma once

#include <optional>
#include <string>

#include "config_file/config_record.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/lock_wait.hpp"
#include "tlvfile/target_file.hpp"
#include "tlvfile/write_plan.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// What a new file holds before the values given: the value texts a new file starts with on
// the screen. The setting for the password is read only when no password is given; a
// setting refused is a usage error.
std::optional<ConfigRecord> new_record(const GivenValues& given, const std::optional<std::string>& password_setting,
                                       std::string& usage_error);

// The new file made under its name, whole from the start, or the existing one replaced when
// forced: no way the command ends leaves an empty or partial file.
WriteOutcome::State make_new(const TargetFile& target, const WritePlan& plan, bool force, bool dry_run,
                             const LockWait& wait);

}  // namespace tlv
