// Fuzzes the indenter: a text it indents parses again, indenting it again changes nothing, and
// its comments and strings are unchanged; a text it refuses gives no text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "q/front.h"
#include "q/indenter.h"

namespace {

// The comments and string tokens of a text, in order, as written.
std::vector<std::string> untouchable(const q::Compiled& c) {
    std::vector<std::string> out;
    for (const auto& cm : c.lexed.comments) out.push_back(c.source.substr(cm.offset, cm.length));
    for (const auto& t : c.lexed.tokens)
        if (t.kind == q::TokenKind::Str) out.push_back(t.text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int width : {0, 2, 4}) {
        q::IndentResult r = q::indent(text, width, width != 2);
        if (!r.ok) {
            if (!r.text.empty()) abort();   // nothing is written on an error
            continue;
        }
        auto before = q::compile(text, false);
        auto after = q::compile(r.text, false);
        if (!after->diags.empty()) abort();   // the indented text parses
        q::IndentResult again = q::indent(r.text, width, width != 2);
        if (!again.ok || again.text != r.text) abort();   // indenting twice changes nothing
        auto a = untouchable(*before), b = untouchable(*after);
        // Comments that begin a continued line may lose their leading blanks only; strings and
        // the comments' own text stay.
        if (a.size() != b.size()) abort();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) abort();
    }
    return 0;
}
