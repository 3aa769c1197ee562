// The Pascal back end: the checked tree written again as Free Pascal, declaration by
// declaration and statement by statement, with the Q comments where they stood. What plain
// Pascal does differently from calvex (LIRE, the format of reals, files of lines, ALEA, the
// messages) goes through the small library written at the top (pascal_runtime.cpp).
#include "traduq/to_pascal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "console/cp437.h"
#include "q/format.h"
#include "traduq/pascal_impl.h"
#include "traduq/pascal_names.h"
#include "traduq/pascal_runtime.h"

namespace traduq {

namespace pascal {

// ---- output and comments -------------------------------------------------------------------

void Writer::line(const std::string& text, int qline) {
    if (!comments_.pending.empty()) {
        std::vector<std::string> first = std::move(comments_.pending);
        comments_.pending.clear();
        for (const auto& p : first) {
            out_ += std::string(2 * indent, ' ') + prefix + p + "\n";
            prefix.clear();
        }
    }
    std::string l = text.empty() ? std::string() : std::string(2 * indent, ' ') + prefix + text;
    prefix.clear();
    if (qline > 0) l += trailingComments(qline);
    out_ += l + "\n";
}

void Writer::blank() {
    if (!out_.empty() && out_.compare(out_.size() - 2, 2, "\n\n") != 0) out_ += "\n";
}

// A Q comment as Pascal: the same delimiters when they are safe, else the other kind, else one
// line comment per line. "{$" would be a directive: a blank goes in between.
std::string Writer::pascalComment(std::string_view text) {
    std::string inner;
    if (text.substr(0, 2) == "//") return std::string(text);
    bool brace = text[0] == '{';
    if (brace) inner = std::string(text.substr(1, text.size() - 2));
    else inner = std::string(text.substr(2, text.size() - 4));
    if (!inner.empty() && inner[0] == '$') inner = " " + inner;
    // Free Pascal nests both kinds of comments: an opening inside would leave this one open.
    bool braceSafe = inner.find_first_of("{}") == std::string::npos;
    bool starSafe = inner.find("(*") == std::string::npos && inner.find("*)") == std::string::npos;
    if (brace ? braceSafe : !starSafe && braceSafe) return "{" + inner + "}";
    if (starSafe) return "(*" + inner + "*)";
    std::string out, piece;
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == '\n' || inner[i] == '\r') {
            if (!out.empty()) out += "\n" + std::string(2 * indent, ' ');
            out += "//" + piece;
            piece.clear();
            if (i + 1 < inner.size() && inner[i] == '\r' && inner[i + 1] == '\n') ++i;
        } else {
            piece += inner[i];
        }
    }
    return out;
}

void Writer::commentsBefore(int qline) {
    while (comments_.next < comments_.list.size() && comments_.list[comments_.next].line < qline) {
        const q::Comment& c = comments_.list[comments_.next++];
        std::string text = pascalComment(std::string_view(comments_.source).substr(c.offset, c.length));
        // Line ends inside the comment as LF.
        std::string lf;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                lf += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else lf += text[i];
        }
        line(lf);
    }
}

std::string Writer::trailingComments(int qline) {
    std::string out;
    while (comments_.next < comments_.list.size() && comments_.list[comments_.next].line == qline &&
           comments_.list[comments_.next].endLine == qline) {
        const q::Comment& c = comments_.list[comments_.next++];
        out += " " + pascalComment(std::string_view(comments_.source).substr(c.offset, c.length));
    }
    return out;
}

// ---- literals ------------------------------------------------------------------------------

std::string realLiteral(double d) {
    char buf[64];
    for (int p = 1; p <= 17; ++p) {
        snprintf(buf, sizeof buf, "%.*g", p, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::string s = buf;
    size_t e = s.find('e');
    std::string mant = s.substr(0, e), ex = e == std::string::npos ? "" : s.substr(e + 1);
    if (mant.find('.') == std::string::npos) mant += ".0";
    s = mant + (ex.empty() ? "" : "E" + ex);
    // Free Pascal keeps a constant that a Double cannot hold exactly as Extended: the cast
    // makes it the Double that calvex computes with.
    if (std::strtold(s.c_str(), nullptr) != static_cast<long double>(d)) s = "Double(" + s + ")";
    return s;
}

}  // namespace pascal

std::string toPascal(const q::Compiled& c) {
    pascal::Translator t(c);
    return t.run();
}

}  // namespace traduq
