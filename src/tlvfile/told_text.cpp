// Keeping a target's telling as pieces of bytes, and writing them in the run's order.
#include "tlvfile/told_text.hpp"

namespace tlv {

std::string& ToldText::open(bool to_err, ToldWhen when) {
    if (pieces_.empty() || pieces_.back().entry || pieces_.back().to_err != to_err || pieces_.back().when != when ||
        when != ToldWhen::always) {
        pieces_.push_back({bytes_.size(), to_err, when, false});
    }
    return bytes_;
}

void ToldText::entry() { pieces_.push_back({bytes_.size(), false, ToldWhen::always, true}); }

void ToldWriter::write(const ToldText& told) {
    const std::vector<ToldText::Piece>& pieces = told.pieces_;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const ToldText::Piece& piece = pieces[n];
        const std::size_t end = n + 1 < pieces.size() ? pieces[n + 1].begin : told.bytes_.size();
        const bool now = piece.when == ToldWhen::always || (piece.when == ToldWhen::later) == any_entry_;
        // Nothing written when there is nothing: a write to err flushes the stream tied to it.
        if (now && end > piece.begin) (piece.to_err ? err_ : out_).write(told.bytes_.data() + piece.begin, end - piece.begin);
        if (piece.entry) any_entry_ = true;
    }
}

}  // namespace tlv
