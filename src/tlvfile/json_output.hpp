// The JSON of the reading commands written object by object as the files are read: one
// object, an array of them, or JSON Lines (one compact object a line).
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "tlvfile/told_text.hpp"

namespace tlv {

enum class JsonForm {
    none,   // no JSON: the text forms
    one,    // the object of the one file, nothing when there is none
    array,  // an array, printed as json_text prints it, element by element
    lines,  // one compact object a line
};

class JsonOutput {
public:
    JsonOutput(std::ostream& out, JsonForm form) : out_(out), form_(form) {}
    JsonOutput(const JsonOutput&) = delete;
    JsonOutput& operator=(const JsonOutput&) = delete;
    // Closes the array.
    ~JsonOutput();

    bool active() const { return form_ != JsonForm::none; }
    JsonForm form() const { return form_; }
    // False when the form had no room for it: the one object of one file was printed already.
    bool put(const nlohmann::ordered_json& object);

private:
    std::ostream& out_;
    JsonForm form_;
    bool any_ = false;
};

// The object put into a target's telling in the form, as JsonOutput would print it where the
// telling is written; `refused` said on err instead where the form has no room for it (the
// one object printed already).
void put_json(ToldText& told, JsonForm form, const nlohmann::ordered_json& object, std::string_view refused = {});
// The end of the form, once every telling is written: the array closed.
void close_json(ToldWriter& writer, JsonForm form);

// The form of a reading command: with --json-lines JSON Lines; with --json an array for
// several files (more than one argument, or a tree), else the one object.
JsonForm json_form(bool json, bool json_lines, bool several);

}  // namespace tlv
