/*
 * Runs the stages of the front end over one source and merges the errors with its lines into a
 * numbered listing. The stages share one Diagnostics, and each works on what the earlier ones left
 * in Compiled. Errors in one stage do not stop the next, so a single run gathers them all.
 */
#include "q/front.h"

#include <cstdio>

#include "q/checker.h"
#include "console/cp437.h"
#include "q/parser.h"

namespace q {

std::unique_ptr<Compiled> compile(std::string_view bytes, bool semantic) {
    auto c = std::make_unique<Compiled>();
    // Fills the map that lex takes next, so it has to run first.
    c->source = normaliseSource(bytes, &c->map);
    c->lexed = lex(c->source, c->diags, &c->map);
    c->program = parse(c->lexed.tokens, c->diags);
    if (semantic) check(c->program, c->diags);
    return c;
}

std::string errorCount(size_t n) {
    if (n == 0) return "Aucune erreur";
    return std::to_string(n) + (n > 1 ? " erreurs" : " erreur");
}

std::string listing(std::string_view source, const Diagnostics& diags) {
    auto errors = diags.sorted();
    std::string out;
    size_t next = 0;
    // The index next only moves forward, so each error is written once.
    auto emitErrorsUpTo = [&](int line) {
        while (next < errors.size() && errors[next].line <= line) {
            const Diag& d = errors[next++];
            if (d.line <= 0) out += "*** Erreur : " + d.text + "\r\n";
            else
                out += "*** Erreur (ligne " + std::to_string(d.line) + ", colonne " + std::to_string(d.col) +
                       ") : " + d.text + "\r\n";
        }
    };
    emitErrorsUpTo(0);
    int lineNo = 0;
    size_t start = 0;
    for (size_t i = 0; i <= source.size(); ++i) {
        bool end = i == source.size();
        if (!end && source[i] != '\r' && source[i] != '\n') continue;
        if (end && start == i) break;   // no empty last line after a final line end
        ++lineNo;
        char num[16];
        snprintf(num, sizeof num, "%4d ", lineNo);
        out += num;
        for (char c : source.substr(start, i - start)) out.push_back(c == '\0' ? ' ' : c);
        out += "\r\n";
        emitErrorsUpTo(lineNo);
        if (!end && source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
        start = i + 1;
    }
    emitErrorsUpTo(INT32_MAX);
    if (diags.truncated()) out += "*** Trop d'erreurs : les suivantes ne sont pas signalées\r\n"_cp;
    out += "Nombre d'erreurs : " + std::to_string(errors.size()) + (diags.truncated() ? " (au moins)" : "") + "\r\n";
    return out;
}

}  // namespace q
