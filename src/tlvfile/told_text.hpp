// What the telling of one target says, kept as bytes for standard output and standard error in
// the order said, so that a worker can make it and the telling thread write it; and the writer
// that writes such texts in turn, in the order of the walk.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tlv {

// When a piece is written: some depend on whether an entry (a block of text, an object of an
// array) was written before them in the run, which only the writer knows.
enum class ToldWhen { always, first, later };

class ToldText {
public:
    // The bytes said next on standard output or standard error, to append to.
    std::string& out() { return open(false, ToldWhen::always); }
    std::string& err() { return open(true, ToldWhen::always); }
    // Said only before the run's first entry, or only after it.
    void out(ToldWhen when, std::string_view text) { open(false, when) += text; }
    void err(ToldWhen when, std::string_view text) { open(true, when) += text; }
    // An entry of the run begins here.
    void entry();
    // Emptied, its room kept for the next target.
    void clear() {
        bytes_.clear();
        pieces_.clear();
    }

private:
    friend class ToldWriter;
    struct Piece {
        std::size_t begin;  // in bytes_, up to the next piece's begin
        bool to_err;
        ToldWhen when;
        bool entry;
    };
    std::string& open(bool to_err, ToldWhen when);

    std::string bytes_;
    std::vector<Piece> pieces_;
};

class ToldWriter {
public:
    ToldWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    ToldWriter(const ToldWriter&) = delete;
    ToldWriter& operator=(const ToldWriter&) = delete;

    void write(const ToldText& told);
    bool any_entry() const { return any_entry_; }
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    bool any_entry_ = false;
};

}  // namespace tlv
