// The built-in rows of the parameter catalogue, the save question's help and the months.
#include "model/catalogue.hpp"

#include "base/precondition.hpp"

namespace tlv {

namespace {

// Blanks rather than an empty string, so that a help line without words still has a width like
// that of its neighbours.
constexpr std::string_view blank_help_line =
    "                                                                      ";
// Shared by rows 6 to 16, which have no help text of their own.
constexpr HelpLines blank_help_lines{blank_help_line, blank_help_line, blank_help_line,
                                     blank_help_line};

// A row's place is its number: parameter p sits at index p - 1, so inserting or moving a row
// renumbers those after it. The numbers around the kind are the width before it and the two bounds
// after it; language takes 1 digit from 0 to 7. The text after the help lines is already as wide
// as the field, in the form check_answer stores: " 60" at width 3. A changed width therefore needs
// that text changed too. The text row's bounds of 0 and 0 are not consulted by check_answer. The
// last row's 32767 is the largest value a signed 16-bit number holds.
constexpr std::array<Parameter, parameter_count> catalogue{{
    // 1
    {"password", "SYSTEM password", 6, Kind::text, 0, 0,
     {"    Enter the password which will be used to enter the [G] option     ",
      "                         from the main menu                           ",
      blank_help_line,
      "                         Use a 6 digit word                           "},
     "PLOVER", "password"},
    // 2
    {"language", "Language       ", 1, Kind::decimal, 0, 7,
     {"    Enter the language for   |   0 - English       4 - Spanish        ",
      "          messages           |   1 - French        5 - Dutch          ",
      "    on the LCD display of    |   2 - German        6 - Portugese      ",
      "         the Mobile          |   3 - Italian       7 -                "},
     "0", "lang"},
    // 3
    {"sync", "Control Channel SYNC", 1, Kind::decimal, 0, 1,
     {"    Select the control channel SYNC word used on this system          ",
      "    Only the French Networks use B433.   ALL others use C4D7          ",
      blank_help_line,
      "         Enter '0' to use C4D7    Enter '1' to use French B433        "},
     "0", "sync"},
    // 4
    {"emergency_timer", "Emergency Call Timer", 3, Kind::decimal, 0, 255,
     {"  Time in Seconds - Enter seconds in the range 10-254                 ",
      "  Time in minutes - Enter  5 mins=1,  6 mins=2,  7 mins=3,  8 mins=4  ",
      "            9 mins=5,  10 mins=6,  11 mins=7,  12 mins=8,  13 mins=9  ",
      "  Infinity=255.   Use normal Call Timer=0                       "},
     " 60", "emerg_call_timer"},
    // 5
    {"com_port", "Com Port (COM1,2,3,4)", 1, Kind::decimal, 1, 4,
     {"  Enter the COM port number which will be used to connect the         ",
      "  P.C to the radio.                                                   ",
      "  COM port selection is supported in QM480 prog software 1.06 or later",
      "                                 and QM220 all versions               "},
     "1", "com_port"},
    // 6
    {"tgi", "TGI", 2, Kind::decimal, 1, 15,
     blank_help_lines,
     " 5", "tgi"},
    // 7
    {"tgg", "TGG", 2, Kind::decimal, 1, 30,
     blank_help_lines,
     " 9", "tgg"},
    // 8
    {"nt", "NT", 4, Kind::decimal, 103, 1236,
     blank_help_lines,
     " 103", "nt"},
    // 9
    {"ta", "TA", 3, Kind::decimal, 1, 120,
     blank_help_lines,
     " 60", "ta"},
    // 10
    {"nv", "NV", 2, Kind::decimal, 1, 15,
     blank_help_lines,
     " 1", "nv"},
    // 11
    {"nv_time_share", "NV  Time Share", 2, Kind::decimal, 1, 15,
     blank_help_lines,
     " 1", "nvt"},
    // 12
    {"nx1_time_share", "NX1 Time Share", 3, Kind::decimal, 0, 255,
     blank_help_lines,
     " 50", "nx1t"},
    // 13
    {"nx2_time_share", "NX2 Time Share", 3, Kind::decimal, 0, 255,
     blank_help_lines,
     " 50", "nx2t"},
    // 14
    {"nc1_time_share", "NC1 Time Share", 3, Kind::decimal, 0, 255,
     blank_help_lines,
     " 60", "nc1t"},
    // 15
    {"nc2_time_share", "NC2 Time Share", 3, Kind::decimal, 0, 255,
     blank_help_lines,
     " 60", "nc2t"},
    // 16
    {"info_rqr", "Info in RQR (hex)", 4, Kind::hexadecimal, 0, 32767,
     blank_help_lines,
     "0000", "info"},
}};

// In calendar order, as month_name finds a name by position alone.
constexpr std::array<std::string_view, 12> month_names{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// Belongs to the save question and not to a parameter, so it has no number and cannot be reached
// through parameter().
const HelpLines save_help_lines{
    "    If you wish to make the changes permanent enter 'Y' here          ",
    "         Enter 'N' if you want to leave the values                    ",
    "                      as they were.                                   ",
    blank_help_line};

// The number is checked before the cast, as 0 would otherwise become a huge index. The reference
// points into the constant table and stays valid for the whole run.
const Parameter& parameter(int p) {
    expects(p >= 1 && p <= parameter_count, "a parameter number is 1 to 16");
    return catalogue[static_cast<std::size_t>(p - 1)];
}

// Searches in number order and compares exactly, letter case included. The result is the number
// that parameter() takes, not an index.
int parameter_by_short_name(std::string_view short_name) {
    for (int p = 1; p <= parameter_count; ++p) {
        if (catalogue[static_cast<std::size_t>(p - 1)].short_name == short_name) return p;
    }
    // No row has the number 0, so it can stand for an unknown name; a caller must test for it
    // before calling parameter(), whose precondition it breaks.
    return 0;
}

// Counts months from 1, so 1 gives "Jan" from index 0 and 12 gives "Dec" from index 11.
std::string_view month_name(int m) {
    expects(m >= 1 && m <= 12, "a month is 1 to 12");
    return month_names[static_cast<std::size_t>(m - 1)];
}

}  // namespace tlv
