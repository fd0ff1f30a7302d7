// The closing dialogue on the screen: the save question, the answer while saving, the
// refusal's answer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace tlv {

inline constexpr std::string_view save_prompt = "Do you wish to save this configuration Y/N ";
inline constexpr std::string_view refusal_text = "I THOUGHT SO";

// The save help in yellow, then the question as a one-character text field: "Y", "N", any
// other capital or character ("+" among them), "" for Enter on nothing and for Esc or the
// up arrow.
std::string ask_save_question(Console& console);
// The save help again, in magenta, while the record is written.
void show_saving(Console& console);
// The refusal's answer, in yellow, over the lower box's top edge.
void show_refusal(Console& console);

}  // namespace tlv
