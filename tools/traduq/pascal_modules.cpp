// The program as a whole, its procedures and functions, and the readers and writers of files of
// compound values.
#include "console/cp437.h"
#include "q/checker.h"
#include "traduq/pascal_impl.h"

namespace traduq::pascal {

// Builds the heading without its final semicolon, because run() adds "; forward;" to the same text
// and module() adds ";". Neighbouring parameters of one kind and type share a group: a and b of
// type T, then c by reference, give `(a, b: T; var c: T)`. The module's Pascal name must already
// be in global_.values.
std::string Translator::heading(const q::Module& m, Writer& types, bool& typeSection) {
    Scope& scope = scopes_[&m];
    const std::string& self = global_.values[m.upper];
    // The module's own name is reserved before the parameters choose theirs, so none of them can
    // clash with it inside the routine.
    scope.names.add(self);
    std::string params;
    std::string groupKind, groupType, group;
    // Writes out the group under way. It does nothing for an empty group, which is the case at the
    // first parameter and for a module without parameters.
    auto flush = [&] {
        if (group.empty()) return;
        params += (params.empty() ? "" : "; ") + groupKind + group + ": " + groupType;
        group.clear();
    };
    for (const auto& p : m.params) {
        // A Pascal parameter needs a type name, so a compound type written in place is first
        // declared in `types` and only its name comes back.
        std::string t = typeRef(*p.typeExpr, p.name, types, typeSection);
        std::string kind = p.byRef ? "var " : "";
        std::string name = scope.names.take(p.name, &fixed_);
        scope.values[q::upperName(p.name)] = name;
        // The comparison and the flush come before groupKind and groupType change, since flush
        // writes the old group with those two.
        if (kind != groupKind || t != groupType) flush();
        groupKind = kind;
        groupType = t;
        group += (group.empty() ? "" : ", ") + name;
    }
    flush();
    std::string h = (m.isFunction ? "function " : "procedure ") + self;
    // A function without parameters still gets `()`, while a procedure gets nothing after its
    // name.
    if (!params.empty()) h += "(" + params + ")";
    else if (m.isFunction) h += "()";
    if (m.isFunction) h += ": " + typeRef(*m.result, m.name + "Resultat", types, typeSection);
    return h;
}

// Writes one routine. The body and the closing part go to Writers of their own, because
// translating them can add variables to extras_, and the var section must stand above them in the
// text. It relies on heading() having filled scopes_ and headings_ for this module.
void Translator::module(const q::Module& m, Writer& w) {
    local_ = &scopes_[&m];
    module_ = &m;
    extras_.clear();
    reused_.clear();
    w.commentsBefore(m.line);
    w.line(headings_[&m] + ";", m.line);
    declarations(const_cast<std::vector<q::Decl>&>(m.decls), w, false);
    // The module's own variables, with their types, for their first values.
    struct Local {
        std::string name;
        const q::Type* type;
    };
    std::vector<Local> locals;
    size_t slot = 0;
    // localTypes holds the parameters passed by value first, then the declared variables; those by
    // reference have no place in it. With parameters a, var b, c and a variable x, slot starts at
    // 2, the place of x.
    for (const auto& p : m.params) slot += !p.byRef;
    bool files = false;
    for (const auto& d : m.decls) {
        if (d.kind != q::Decl::Var) continue;
        for (const auto& n : d.names) {
            const q::Type* t = slot < m.localTypes.size() ? m.localTypes[slot] : nullptr;
            // The slot advances even when the type is missing, so that the names after it keep
            // their own types.
            ++slot;
            if (!t) continue;
            locals.push_back({local_->values[q::upperName(n)], t});
            files = files || q::containsFile(t);
        }
    }
    // A function's RETOURNER leaves it at once: what its end does is in a finally part.
    bool guarded = m.isFunction;
    Writer body(comments_);
    body.indent = guarded ? 2 : 1;
    block(m.body, body);
    body.commentsBefore(m.endLine);
    // Only the last statement is looked at: a function ending in a conditional gets this line even
    // if every branch returns, and then it is simply not reached.
    if (m.isFunction && (m.body.empty() || m.body.back()->kind != q::StmtKind::Return)) {
        line_ = m.endLine;
        body.line("Erreur(" + lineArg() + ", " + literal("la fonction "_cp + m.name + " s'est terminée sans RETOURNER"_cp) + ");");
    }
    // The module's own files are closed when it ends, as calvex does: what it wrote is on the
    // disk for its caller. Those inside its records and arrays too.
    Writer closing(comments_);
    closing.indent = guarded ? 2 : 1;
    if (files) {
        // The closing calls carry the line of the module's end in their messages, not that of the
        // last statement translated.
        line_ = m.endLine;
        int depth = 0;
        for (const auto& l : locals)
            if (q::containsFile(l.type)) closeFiles(l.name, l.type, depth, closing);
    }
    // Sortir pairs with the Entrer written below and gives back the same frameCells, so both must
    // change together. It comes after the files are closed.
    closing.line(countValues_ ? "Sortir(" + std::to_string(m.frameCells) + ");" : std::string("Sortir;"));
    if (!extras_.empty()) {
        w.line("var");
        w.indent++;
        for (const auto& [name, type] : extras_) w.line(name + ": " + type + ";");
        w.indent--;
    }
    w.line("begin");
    w.indent++;
    w.line(countValues_ ? "Entrer(" + std::to_string(m.frameCells) + ", " + literal(m.name) + ");" : std::string("Entrer;"));
    for (const auto& l : locals) initialise(l.name, l.type, w);
    for (const auto& [name, type] : extras_) {
        // The type is compared as Pascal text. A type outside the five simple ones listed falls to
        // Default: a record type T gives `x := Default(T);`.
        std::string first = type == "Int64" ? "0" : type == "Double" ? "0.0" : type == "Boolean" ? "False"
                            : type == "Char" ? "#0" : type == "string" ? "''" : "Default(" + type + ")";
        w.line(name + " := " + first + ";");
    }
    if (guarded) {
        w.line("try");
        w.append(body);
        w.line("finally");
        w.append(closing);
        w.line("end;");
    } else {
        w.append(body);
        w.append(closing);
    }
    w.indent--;
    w.line("end;");
    w.blank();
    // Back to the program's level, where run() translates the main block.
    local_ = nullptr;
    module_ = nullptr;
}

// Closes the files that a local variable holds: itself, or those of its fields and elements.
void Translator::closeFiles(const std::string& place, const q::Type* t, int& depth, Writer& w) {
    // place is the Pascal text that reaches the value, and it grows at each level: `r`, then
    // `r.f`, then `r.f[k1]`. Types that hold no file write nothing.
    if (t->kind == q::TypeKind::File) {
        w.line("FermerFichier(" + place + ", " + lineArg() + ");");
    } else if (t->kind == q::TypeKind::Record) {
        for (size_t i = 0; i < t->fields.size(); ++i)
            if (q::containsFile(t->fields[i].type))
                closeFiles(place + "." + fieldName(t, static_cast<int>(i)), t->fields[i].type, depth, w);
    } else if (t->kind == q::TypeKind::Array) {
        std::string index;
        int opened = 0;
        for (const auto& d : t->dims) {
            // Loop variables are numbered by nesting and reused between neighbours. A
            // two-dimensional array at the top takes k1 and k2, an array inside its elements k3;
            // depth then drops back, so the next field starts at k1 again.
            std::string k = extraVariable("k" + std::to_string(++depth), "Int64", true);
            w.line("for " + k + " := " + std::to_string(d.lo) + " to " + std::to_string(d.hi) + " do");
            w.indent++;
            ++opened;
            index += (index.empty() ? "" : ", ") + k;
        }
        Writer inner(comments_);
        inner.indent = w.indent;
        closeFiles(place + "[" + index + "]", t->elem, depth, inner);
        const std::string& text = inner.text();
        // True when the text is a single line, which can stand directly under the `for`. Anything
        // longer needs begin and end, written one step back, level with the innermost `for`.
        if (text.find('\n') + 1 == text.size()) {
            w.append(inner);
        } else {
            w.indent--;
            w.line("begin");
            w.append(inner);
            w.line("end;");
            w.indent++;
        }
        w.indent -= opened;
        depth -= static_cast<int>(t->dims.size());
    }
}

// ---- files of compound values --------------------------------------------------------------

// The reading or writing of a compound value as its simple values in order, one per line.
void Translator::ioStatements(const q::Type* t, const std::string& place, bool read, int depth, int& counters, Writer& w) {
    if (t->kind == q::TypeKind::Array) {
        std::string index;
        for (size_t d = 0; d < t->dims.size(); ++d) {
            // The number follows the nesting, so arrays side by side share counters and nested
            // ones do not. A 2-dimensional array whose elements are arrays of one dimension uses
            // i1, i2 and i3, and leaves counters at 3 for the caller to declare.
            std::string c = "i" + std::to_string(depth + static_cast<int>(d) + 1);
            counters = std::max(counters, depth + static_cast<int>(d) + 1);
            w.line("for " + c + " := " + std::to_string(t->dims[d].lo) + " to " + std::to_string(t->dims[d].hi) + " do");
            w.indent++;
            index += (d ? ", " : "") + c;
        }
        ioStatements(t->elem, place + "[" + index + "]", read, depth + static_cast<int>(t->dims.size()), counters, w);
        w.indent -= static_cast<int>(t->dims.size());
        return;
    }
    if (t->kind == q::TypeKind::Record) {
        if (t->fields.size() != 1) {
            // Several statements under a loop make a block.
        }
        std::vector<std::string> lines;
        Writer inner(comments_);
        inner.indent = w.indent + 1;
        for (size_t i = 0; i < t->fields.size(); ++i)
            ioStatements(t->fields[i].type, place + "." + fieldName(t, static_cast<int>(i)), read, depth, counters, inner);
        // The begin and end make the record one statement, as a simple value is, so that either
        // can be the body of the `for` lines written above it.
        w.line("begin");
        w.append(inner);
        w.line("end;");
        return;
    }
    // f, nom and ligne are the parameter names that fileOverloads gives to the enclosing
    // procedure; renaming them there means renaming them here. Pascal picks the overload from the
    // type of the place.
    w.line(std::string(read ? "LireValeur" : "EcrireValeur") + "(f, nom, " + place + ", ligne);");
}

// Writes a reader and a writer for each type in ioTypes_. Compound parts are expanded in place
// down to simple values, so these procedures do not depend on one another's order.
void Translator::fileOverloads(Writer& w) {
    for (const auto& [name, t] : ioTypes_) {
        for (bool read : {true, false}) {
            Writer body(comments_);
            body.indent = 1;
            int counters = 0;
            ioStatements(t, "v", read, 0, counters, body);
            w.line(std::string("procedure ") + (read ? "LireValeur" : "EcrireValeur") + "(var f: Fichier; const nom: string; " +
                   (read ? "var" : "const") + " v: " + name + "; ligne: Int64); overload;");
            // Pascal refuses an empty var section, so it is written only when a loop used a
            // counter.
            if (counters) {
                std::string list;
                for (int k = 1; k <= counters; ++k) list += (k > 1 ? ", i" : "i") + std::to_string(k);
                w.line("var");
                w.line("  " + list + ": Int64;");
            }
            w.line("begin");
            w.append(body);
            w.line("end;");
            w.blank();
        }
    }
}

// ---- the program ---------------------------------------------------------------------------

std::string Translator::run() {
    const q::Program& p = c_.program;
    // Each part is translated into its own Writer and joined at the end in the order Pascal wants.
    // All of them draw on the same comments_, which moves forward only, so head, declarations,
    // modules, body and tail must be translated in the algorithm's order.
    Writer head(comments_);
    head.commentsBefore(p.line);
    programName_ = global_.names.take(p.name.empty() ? "Algorithme" : p.name);
    fixed_.add(programName_);

    // calvex counts the values held by the calls under way when the deepest chain of calls of
    // its largest module could hold more than it allows.
    int64_t largest = 0;
    for (const auto& m : p.modules) largest = std::max(largest, m->frameCells);
    // Settled before any module is written, as it chooses the form of Entrer and Sortir. A largest
    // frame of 1599 cells gives 7,996,599 and no counting; 1600 gives 8,001,600 and turns it on
    // for all modules.
    countValues_ = largest > 0 && largest * (5000 + 1) > 8'000'000;
    collectRecasts(p.body, nullptr);
    for (const auto& m : p.modules) collectRecasts(m->body, m.get());
    Writer decls(comments_);
    declarations(const_cast<std::vector<q::Decl>&>(p.decls), decls, true);
    // Every module is named before any heading is built, so that a parameter cannot hide a module
    // that comes later and a body can call any of them.
    for (const auto& m : p.modules) {
        std::string n = global_.names.take(m->name);
        fixed_.add(n);
        global_.values[m->upper] = n;
    }
    Writer paramTypes(comments_);
    bool typeSection = false;
    for (const auto& m : p.modules) headings_[m.get()] = heading(*m, paramTypes, typeSection);
    Writer hoistedTypes(comments_);
    hoistedTypes_ = &hoistedTypes;
    for (const auto& m : p.modules) collectFileTypes(m->body);

    // A module called before its own text comes is announced.
    Writer forwards(comments_);
    for (size_t j = 0; j < p.modules.size(); ++j) {
        bool early = false;
        // Only the modules placed before this one matter: if A precedes B and calls it, B is
        // announced, but a module calling itself or an earlier one needs nothing.
        for (size_t i = 0; i < j && !early; ++i) {
            std::set<const q::Module*> calls;
            collectCalls(p.modules[i]->body, calls);
            early = calls.count(p.modules[j].get()) > 0;
        }
        if (early) forwards.line(headings_[p.modules[j].get()] + "; forward;");
    }

    Writer modules(comments_);
    for (const auto& m : p.modules) module(*m, modules);

    // The main block starts its own list; otherwise the last module's added variables would be
    // declared again here.
    extras_.clear();
    reused_.clear();
    Writer body(comments_);
    body.indent = 1;
    block(p.body, body);
    body.commentsBefore(p.endLine);
    Writer mainVars(comments_);
    if (!extras_.empty()) {
        mainVars.line("var");
        mainVars.indent++;
        for (const auto& [name, type] : extras_) mainVars.line(name + ": " + type + ";");
        mainVars.indent--;
        mainVars.blank();
    }
    Writer overloads(comments_);
    fileOverloads(overloads);
    Writer tail(comments_);
    // The limit is above any line number, so this takes all the comments left; they are placed
    // after the final `end.`, which Pascal does not read past.
    tail.commentsBefore(INT32_MAX);

    std::string out = head.text();
    out += pascalText("{ " + cp437::toUtf8(p.name) + " : traduction en Pascal par traduq.\n"
                      "  Se compile avec « fpc FICHIER.PAS » (Free Pascal) ; les directives sont ici :\n"
                      "  contrôle des indices et des dépassements, chaînes d'octets de la page de\n"
                      "  code 437 comme dans l'algorithme, écran en UTF-8. Chaque instruction commence\n"
                      "  par Pas(n), n étant sa ligne dans l'algorithme : comme calvex, le programme\n"
                      "  s'arrête après 100 000 000 pas ou 5000 appels imbriqués (Entrer et Sortir), et\n"
                      "  ses erreurs disent la ligne de l'algorithme où elles arrivent. }\n");
    out += "program " + programName_ + ";\n\n{$mode objfpc}{$H+}{$R+}{$Q+}{$INLINE ON}{$MINFPCONSTPREC 64}\n\nuses\n  BaseUnix" +
           std::string(needs_.input ? ", termio" : "") + ";\n\n";
    out += pascalText("{ ---- Bibliothèque d'exécution : ce que calvex fait et que Pascal ne fait pas ---- }\n\n");
    // needs_ is read here, once everything has been translated, although the library stands before
    // the translated text.
    out += runtime(needs_);
    out += pascalText("\n{ ---- L'algorithme ---- }\n\n");
    out += decls.text();
    if (!decls.text().empty()) out += "\n";
    out += paramTypes.text();
    if (!paramTypes.text().empty()) out += "\n";
    out += hoistedTypes.text();
    if (!hoistedTypes.text().empty()) out += "\n";
    // The file procedures follow the types they name and precede the modules that may call them.
    out += overloads.text();
    out += forwards.text();
    if (!forwards.text().empty()) out += "\n";
    out += modules.text();
    // Declared after the modules, the main block's added variables are out of their sight.
    out += mainVars.text();
    out += "begin\n  Commencer;\n";
    out += body.text();
    out += "end.\n";
    out += tail.text();
    return out;
}

}  // namespace traduq::pascal
