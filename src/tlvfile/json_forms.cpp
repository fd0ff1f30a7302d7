// The shared JSON forms, with nlohmann/json.
#include "tlvfile/json_forms.hpp"

#include "base/fault.hpp"
#include "model/catalogue.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

long long json_number_value(int p, std::int16_t value) {
    if (parameter(p).kind == Kind::hexadecimal) return static_cast<std::uint16_t>(value);
    return value;
}

nlohmann::ordered_json json_number(int p, std::int16_t value) {
    if (parameter(p).kind == Kind::hexadecimal) return static_cast<std::uint16_t>(value);
    return value;
}

nlohmann::ordered_json json_value(const ConfigRecord& record, int p, bool show_password) {
    if (p != 1) return json_number(p, record.number(p));
    return show_password ? password_glyphs(record.password()) : std::string(password_mask);
}

nlohmann::ordered_json json_fault(int fault) {
    return {{"number", fault}, {"meaning", fault_meaning(fault)}};
}

nlohmann::ordered_json json_finding(const Finding& finding) {
    nlohmann::ordered_json about;
    if (finding.kind == Finding::Kind::left_unread) {
        about["kind"] = "left_unread";
        about["read"] = finding.read;
    } else {
        about["kind"] = "leftover";
        about["age_seconds"] = finding.age_seconds < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(finding.age_seconds);
    }
    about["status"] = finding_status(finding);
    about["message"] = finding_text(finding);
    return about;
}

}  // namespace tlv
