// A target's telling made apart from its writing: the pieces written in the order said, each
// to its stream, and those said only before or after the run's first entry chosen by the
// entries written before them, across tellings.
#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "tlvfile/told_text.hpp"

namespace tlv {
namespace {

// Standard output and standard error reaching one place, each run of bytes marked by its
// stream: "o:abc|e:x|".
class OnePlace {
public:
    std::ostream out{&out_};
    std::ostream err{&err_};
    const std::string& text() const { return text_; }

private:
    struct Marked : std::streambuf {
        OnePlace* place;
        char mark;
        Marked(OnePlace* p, char m) : place(p), mark(m) {}
        int overflow(int c) override {
            const char byte = static_cast<char>(c);
            xsputn(&byte, 1);
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            if (place->last_ != mark) place->text_ += std::string(place->last_ == 0 ? "" : "|") + mark + ":";
            place->last_ = mark;
            place->text_.append(s, static_cast<std::size_t>(n));
            return n;
        }
    };
    Marked out_{this, 'o'};
    Marked err_{this, 'e'};
    std::string text_;
    char last_ = 0;
};

TEST(ToldText, PiecesAreWrittenInTheOrderSaidEachToItsStream) {
    OnePlace place;
    ToldWriter writer(place.out, place.err);
    ToldText told;
    told.out() += "a";
    told.err() += "fault\n";
    told.out() += "b";
    told.out() += "c";
    told.err() += "";  // nothing: no write
    writer.write(told);
    EXPECT_EQ(place.text(), "o:a|e:fault\n|o:bc");
    // Emptied with its room kept, it says nothing more.
    told.clear();
    writer.write(told);
    EXPECT_EQ(place.text(), "o:a|e:fault\n|o:bc");
}

TEST(ToldText, WhatIsSaidBeforeOrAfterTheFirstEntryFollowsTheEntriesWritten) {
    // Three tellings of an array, as the JSON form puts them: the opening before the first
    // object only, the comma after it only; the second telling has no entry.
    const auto element = [](ToldText& told, const std::string& text) {
        told.out(ToldWhen::first, "[");
        told.out(ToldWhen::later, ",");
        told.entry();
        told.out() += text;
    };
    struct Case {
        std::vector<std::vector<std::string>> tellings;  // the elements of each; none: a fault on err
        std::string written;
    };
    const std::vector<Case> cases = {
        {{{"1"}, {"2"}, {"3"}}, "o:[1,2,3"},
        {{{}, {"1"}, {}, {"2"}}, "e:f|o:[1|e:f|o:,2"},
        {{{"1", "2"}, {"3"}}, "o:[1,2,3"},
        {{{}}, "e:f"},
    };
    for (const Case& c : cases) {
        OnePlace place;
        ToldWriter writer(place.out, place.err);
        ToldText told;
        for (const std::vector<std::string>& elements : c.tellings) {
            told.clear();
            if (elements.empty()) told.err() += "f";
            for (const std::string& e : elements) element(told, e);
            writer.write(told);
        }
        EXPECT_EQ(place.text(), c.written);
        EXPECT_EQ(writer.any_entry(), c.written.find('[') != std::string::npos);
    }
    // Said on err only after the first entry: the one object's place taken already.
    OnePlace place;
    ToldWriter writer(place.out, place.err);
    for (int n = 0; n < 2; ++n) {
        ToldText told;
        told.out(ToldWhen::first, "{}");
        told.err(ToldWhen::later, "refused");
        told.entry();
        writer.write(told);
    }
    EXPECT_EQ(place.text(), "o:{}|e:refused");
}

}  // namespace
}  // namespace tlv
