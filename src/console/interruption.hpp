// Raised out of a wait when a signal asks the run to end (SIGINT, SIGTERM, SIGHUP, ...).
#pragma once

#include <stdexcept>
#include <string>

namespace tlv {

class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signal_number)
        : std::runtime_error("signal " + std::to_string(signal_number)), signal(signal_number) {}
    int signal;
};

}  // namespace tlv
