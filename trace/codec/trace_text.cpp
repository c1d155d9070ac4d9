#include "veyratrace/trace_text.h"

#include <cstring>
#include <vector>

namespace veyratrace {

namespace {

struct Piece {
    bool conversion;
    char type;            // the conversion's letter
    std::string literal;  // text written as it is
};

// The format as literal runs and conversions; false for one it cannot split.
bool Split(const std::string& format, std::vector<Piece>* pieces) {
    std::string literal;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < format.size() && std::strchr("diouxXeEfFgGaAcspn", format[end]) == nullptr) {
            ++end;
        }
        if (end >= format.size()) return false;
        if (!literal.empty()) pieces->push_back({false, 0, literal});
        literal.clear();
        pieces->push_back({true, format[end], {}});
        i = end;
    }
    if (!literal.empty()) pieces->push_back({false, 0, literal});
    return true;
}

}  // namespace

std::string NormalisedTraceText(const std::string& format, const std::string& text) {
    if (format.find("%p") == std::string::npos) return text;
    std::vector<Piece> pieces;
    if (!Split(format, &pieces)) return text;
    std::string normalised;
    size_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (!piece.conversion) {
            if (text.compare(at, piece.literal.size(), piece.literal) != 0) return text;
            normalised += piece.literal;
            at += piece.literal.size();
            continue;
        }
        // A conversion's output runs up to the next literal, or to the end.
        size_t end = text.size();
        if (i + 1 < pieces.size()) {
            if (pieces[i + 1].conversion) return text;
            end = text.find(pieces[i + 1].literal, at);
            if (end == std::string::npos) return text;
        }
        normalised += piece.type == 'p' ? std::string("<address>") : text.substr(at, end - at);
        at = end;
    }
    return at == text.size() ? normalised : text;
}

}  // namespace veyratrace
