// A file a command works on as the walk reached it: the folder it lies in, its name there,
// how messages and JSON name it, and the route that led to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "system/file_identity.hpp"
#include "system/record_file.hpp"

namespace tlv {

// One folder the walk opened from the one before it on the way to a file.
struct RouteStep {
    std::string name;           // as stored in the folder above, or as given
    ExactIdentity identity;     // of the folder that was opened; zeros when the walk took none
    bool through_link = false;  // the name was a symbolic link, followed as a path given through it is
};

// How the walk reached a file's folder: the folder it opened by its path, then each folder
// below it by name. A walk that takes identities opens every part of a path given from the
// one above, so that its start is only where the path starts ("" here, "/"). Only names and
// identities, no open folder, so that routes kept for many files hold no descriptors.
struct Route {
    std::filesystem::path start;   // as given, or the root of what was given; "" for here
    ExactIdentity start_identity;  // of the folder opened there; zeros when the walk took none
    std::vector<RouteStep> below;  // from the start down to the file's folder
    bool identities = false;       // the walk took identities: a read of the file takes its own too
};

// Whether the walk takes the identity of each folder on a target's route: what a later pass
// compares to tell it reached the same folders. Readers need none.
enum class RouteIdentities { left_out, taken };

struct TargetFile {
    FileServices files;  // over the file's directory
    std::string name;    // matched there without regard to case
    std::string shown;   // how messages name it: as given (control characters escaped), or config.tlv
    std::string given;   // the argument as given, or config.tlv: the "file" of the JSON forms
    Route route;         // how its directory was reached
};

// The argument as the name of a file in the folder held by `files`, whatever holds that name,
// without a look at it: config.tlv for an empty argument, no name for one ending in "." or "..".
TargetFile named_file(const std::string& argument, FileServices files, Route route);

}  // namespace tlv
