// Writing the files of set that their reading planned to write.
#include "tlvfile/set_writing.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/kept_writing.hpp"
#include "tlvfile/record_writing.hpp"
#include "tlvfile/write_status.hpp"

namespace tlv {

int write_set(const SetReading& reading, const GivenValues& given, const WriteOptions& options, WriteReport& report) {
    if (!given.refusals.empty()) {
        report.refused_everywhere(given.refusals);
        for (const KeptFile& file : reading.kept) report.file({file.names, Refused{given.refusals, true}});
        return exit_status::refusal;
    }
    const bool writing = !reading.refused && !options.output.dry_run;
    KeptWriting writer(given, options.force, options.wait_seconds);
    int worst = exit_status::done;
    bool any_written = false;
    for (const KeptFile& file : reading.kept) {
        const WriteOutcome outcome{file.names, file.fault                ? WriteOutcome::State(*file.fault)
                                               : writing && file.to_write ? writer.write(file)
                                                                          : writer.unwritten(file)};
        any_written = any_written || outcome_written(outcome, options.output.dry_run);
        worst = exit_status::worst(worst, outcome_status(outcome));
        report.file(outcome);
    }
    return run_status(worst, any_written && !reading.refused, options.output);
}

}  // namespace tlv
