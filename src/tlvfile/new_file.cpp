// Making the file of new, or replacing an existing one when forced.
#include "tlvfile/new_file.hpp"

#include "base/fault.hpp"
#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "model/default_password.hpp"
#include "model/value_texts.hpp"
#include "tlvfile/record_writing.hpp"

namespace tlv {

namespace {

// new over an existing file: its values replaced (with a dry run, only read).
WriteOutcome::State replace_existing(const TargetFile& target, const WritePlan& planned, bool dry_run,
                                     const LockWait& wait) {
    ConfigurationEdit file = wait.opened([&] {
        return ConfigurationEdit(target.files, target.name,
                                 dry_run ? ConfigurationEdit::Purpose::looking : ConfigurationEdit::Purpose::replacing);
    });
    WritePlan plan = plan_replacing(planned, file.stored());
    const bool writing = plan.to_write && !plan.too_long && !dry_run;
    if (writing) {
        if (std::optional<Faulted> failed = write_record(file, plan.after)) return *failed;
    }
    WriteOutcome::State state = outcome_of(std::move(plan), file.stored(), writing);
    if (auto* replaced = std::get_if<Planned>(&state)) replaced->created = false;
    return state;
}

}  // namespace

std::optional<ConfigRecord> new_record(const GivenValues& given, const std::optional<std::string>& password_setting,
                                       std::string& usage_error) {
    std::string default_password{parameter(1).default_text};
    if (!given.gives(1)) {
        const DefaultPassword setting = default_password_setting(password_setting);
        if (!setting.error.empty()) {
            usage_error = setting.error;
            return std::nullopt;
        }
        default_password = setting.password;
    }
    const ParameterTexts defaults = default_value_texts(default_password);
    ConfigRecord record;
    for (int p = 1; p <= parameter_count; ++p) store_value_text(record, p, defaults[p]);
    return record;
}

WriteOutcome::State make_new(const TargetFile& target, const WritePlan& plan, bool force, bool dry_run,
                             const LockWait& wait) {
    if (target.name.empty()) throw Fault(fault::path_not_found);
    const bool existing = !target.files.find_file(target.name).empty();
    if (existing && !force) return Existing{};
    if (existing) return replace_existing(target, plan, dry_run, wait);
    const Planned made{std::nullopt, plan, record_length, !dry_run, true};
    if (dry_run) return made;
    const FileServices::Creation creation = create_configuration(target.files, target.name, plan.after);
    if (creation.fault_after != 0) return Faulted{creation.fault_after, "", creation.made, false};
    if (creation.made) return made;
    // Something took the name meanwhile.
    if (!force) return Existing{};
    return replace_existing(target, plan, false, wait);
}


}  // namespace tlv
