#include "q/indenter.h"

#include <vector>

#include "q/front.h"

namespace q {

namespace {

enum class Open : uint8_t { Block, Si, Cas, Branch, Section };

struct Line {
    size_t begin, end;   // bytes of the line, without its line end
};

std::vector<Line> splitLines(std::string_view s) {
    std::vector<Line> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            lines.push_back({start, i});
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < s.size()) lines.push_back({start, s.size()});
    return lines;
}

bool endsSection(TokenKind k) {
    return k == TokenKind::Const || k == TokenKind::Type || k == TokenKind::Var || k == TokenKind::Debut || k == TokenKind::Procedure ||
           k == TokenKind::Fonction;
}
bool closes(TokenKind k) {
    return k == TokenKind::Fin || k == TokenKind::Fsi || k == TokenKind::Fpour || k == TokenKind::Ftantque || k == TokenKind::Jusqua || k == TokenKind::Fcas;
}

// Words after which a new line starts a new statement or declaration, not a continuation.
bool endsLine(TokenKind k) {
    switch (k) {
    case TokenKind::Semi: case TokenKind::Debut: case TokenKind::Alors: case TokenKind::Sinon: case TokenKind::Faire: case TokenKind::Repeter:
    case TokenKind::Enregistrement: case TokenKind::Const: case TokenKind::Type: case TokenKind::Var: case TokenKind::Colon: case TokenKind::Dot:
    case TokenKind::De:
        return true;
    default: return false;
    }
}
// A ':' outside brackets among the tokens [from, to) of one line: a CAS label.
bool hasLabelColon(const std::vector<Token>& toks, size_t from, size_t to) {
    int depth = 0;
    for (size_t k = from; k < to; ++k) {
        TokenKind t = toks[k].kind;
        if (t == TokenKind::LParen || t == TokenKind::LBrack) ++depth;
        if ((t == TokenKind::RParen || t == TokenKind::RBrack) && depth > 0) --depth;
        if (t == TokenKind::Colon && depth == 0) return true;
        if (t == TokenKind::Semi || t == TokenKind::Cas || t == TokenKind::Si) return false;
    }
    return false;
}

bool startsOwnLine(TokenKind k) {
    return closes(k) || endsSection(k) || k == TokenKind::Sinon;
}

class Levels {
public:
    // Level of a line whose first token is k, after the words that close something.
    int lineLevel(TokenKind k) {
        if (endsSection(k)) popSection();
        if (k == TokenKind::Sinon) popBranch();
        if (closes(k)) close();
        int level = static_cast<int>(stack_.size());
        if (k == TokenKind::Sinon && !stack_.empty() && (stack_.back() == Open::Si || stack_.back() == Open::Cas)) --level;
        return level;
    }
    // Effect of a token on the levels of the lines that follow.
    void apply(const Token& t, bool first) {
        TokenKind k = t.kind;
        if (!first) {
            if (endsSection(k)) popSection();
            if (closes(k)) close();
        }
        switch (k) {
        case TokenKind::Debut: case TokenKind::Pour: case TokenKind::Tantque: case TokenKind::Repeter: case TokenKind::Enregistrement:
            stack_.push_back(Open::Block);
            break;
        case TokenKind::Si: stack_.push_back(Open::Si); break;
        case TokenKind::Cas: stack_.push_back(Open::Cas); break;
        case TokenKind::Sinon: popBranch(); break;
        case TokenKind::Const: case TokenKind::Type: case TokenKind::Var: stack_.push_back(Open::Section); break;
        default: break;
        }
    }

    // Inside a CAS, a line with a label (a ':' outside brackets) starts a branch: its statements,
    // on that line or the next ones, stand one level under the labels.
    bool inCas() const { return !stack_.empty() && (stack_.back() == Open::Cas || stack_.back() == Open::Branch); }
    void popBranch() {
        if (!stack_.empty() && stack_.back() == Open::Branch) stack_.pop_back();
    }
    void pushBranch() { stack_.push_back(Open::Branch); }

private:
    void popSection() {
        if (!stack_.empty() && stack_.back() == Open::Section) stack_.pop_back();
    }
    void close() {
        popSection();
        popBranch();
        if (!stack_.empty()) stack_.pop_back();
    }
    std::vector<Open> stack_;
};

}  // namespace

IndentResult indent(std::string_view bytes, int width, bool upperKeywords) {
    IndentResult r;
    auto c = compile(bytes, false);
    r.source = c->source;
    r.diags = c->diags;
    if (!c->diags.empty()) return r;
    // The decisions are taken on the source as read (code page 437); the text written is the
    // file's own bytes, so its encoding, its line ends and every character stay as they were.
    const std::string& src = c->source;
    const SourceMap& map = c->map;
    std::string file(bytes);
    // Keywords in the chosen case, in place (ASCII letters: one byte each in every encoding).
    for (const Token& t : c->lexed.tokens) {
        if (t.kind == TokenKind::End || !(isKeyword(t.kind) || t.keywordRole)) continue;
        for (uint32_t i = t.offset; i < t.offset + t.length; ++i) {
            char& ch = file[map.at(i)];
            if (upperKeywords && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            if (!upperKeywords && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
        }
    }
    // Bytes of the file from source offset a to b.
    auto original = [&](size_t a, size_t b) { return std::string_view(file).substr(map.at(a), map.at(b) - map.at(a)); };
    // The line end that follows a line, as the file has it (none after a last line without one).
    auto lineEnd = [&](size_t end) {
        size_t k = map.at(end);
        if (k < file.size() && file[k] == '\r') return std::string_view(file).substr(k, k + 1 < file.size() && file[k + 1] == '\n' ? 2 : 1);
        if (k < file.size() && file[k] == '\n') return std::string_view(file).substr(k, 1);
        return std::string_view();
    };
    // Whether the last byte of a line lies in a comment: its trailing blanks belong to it.
    auto endsInComment = [&](const Line& l) {
        if (l.end == l.begin) return false;
        for (const auto& cm : c->lexed.comments)
            if (cm.offset < l.end && cm.offset + cm.length >= l.end) return true;
        return false;
    };
    r.text = std::string(file.substr(0, map.bomLength));
    auto lines = splitLines(src);
    std::vector<bool> insideComment(lines.size() + 2, false);
    for (const auto& cm : c->lexed.comments)
        for (int l = cm.line + 1; l <= cm.endLine && l <= static_cast<int>(lines.size()); ++l)
            insideComment[l] = true;
    const auto& toks = c->lexed.tokens;
    size_t ti = 0;
    Levels levels;
    int brackets = 0;       // open ( and [ at the start of the line
    TokenKind last = TokenKind::End;        // the token before the line
    for (size_t li = 0; li < lines.size(); ++li) {
        int lineNo = static_cast<int>(li) + 1;
        std::string_view text(src.data() + lines[li].begin, lines[li].end - lines[li].begin);
        size_t first = ti;
        while (ti < toks.size() && toks[ti].kind != TokenKind::End && toks[ti].line == lineNo) ++ti;
        auto follow = [&](const Token& t) {
            if (t.kind == TokenKind::LParen || t.kind == TokenKind::LBrack) ++brackets;
            if ((t.kind == TokenKind::RParen || t.kind == TokenKind::RBrack) && brackets > 0) --brackets;
            last = t.kind;
        };
        if (insideComment[lineNo]) {
            // The tokens after the comment's end still count for the levels.
            for (size_t k = first; k < ti; ++k) {
                levels.apply(toks[k], false);
                follow(toks[k]);
            }
            r.text += original(lines[li].begin, lines[li].end);
            r.text += lineEnd(lines[li].end);
            continue;
        }
        size_t a = 0, b = text.size();
        while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
        if (!endsInComment(lines[li]))
            while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        if (a == b) {
            r.text += lineEnd(lines[li].end);
            continue;
        }
        bool startsWithToken = first < ti && toks[first].offset == lines[li].begin + a;
        bool label = startsWithToken && levels.inCas() && !closes(toks[first].kind) && toks[first].kind != TokenKind::Sinon &&
                     hasLabelColon(toks, first, ti);
        if (label) levels.popBranch();
        int level = startsWithToken ? levels.lineLevel(toks[first].kind) : levels.lineLevel(TokenKind::End);
        // A statement or a declaration that goes on over several lines: one level more.
        if (startsWithToken && last != TokenKind::End &&
            (brackets > 0 || (!endsLine(last) && !startsOwnLine(toks[first].kind))))
            ++level;
        if (label) levels.pushBranch();
        for (size_t k = first; k < ti; ++k) {
            levels.apply(toks[k], k == first && startsWithToken);
            follow(toks[k]);
        }
        r.text.append(static_cast<size_t>(level) * width, ' ');
        r.text += original(lines[li].begin + a, lines[li].begin + b);
        r.text += lineEnd(lines[li].end);
    }
    r.ok = true;
    return r;
}

}  // namespace q
