// Declarations and modules of a Pascal translation: the program's frame, CONST, TYPE and VAR,
// the types (a compound type written in place gets a name: Pascal compares such types by
// name, Q by structure), the procedures and functions, and the readers and writers of the
// files of compound values.
#include <algorithm>

#include "console/cp437.h"
#include "traduq/pascal_impl.h"

namespace traduq::pascal {

namespace {

// Only ASCII a to z change; an empty string and accented letters come back as they are.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
    return s;
}

// The start goes in the high 32 bits and the end in the low ones: 3 to 7 gives 0x300000007. expr
// builds the same key by hand to search rawAt_, so the two must change together.
uint64_t spanKey(const q::Expr& e) { return (static_cast<uint64_t>(e.begin) << 32) | e.end; }

}  // namespace

// rawAt_ keeps pointers into the tree of raw_, so raw_ has to live as long as the translator and
// must not be compiled again without a new index.
Translator::Translator(const q::Compiled& c) : c_(c), comments_{c.source, c.lexed.comments, 0, {}} {
    // The constant expressions that the checker folded (N + 1) are written as the algorithm
    // wrote them: the tree of the same text before checking keeps them.
    raw_ = q::compile(c.source, false);
    // Spans are positions in the text, so the two trees can be matched only over identical
    // sources. Otherwise rawAt_ stays empty and expr writes the computed values.
    if (raw_->source == c.source && raw_->diags.empty()) {
        indexRaw(raw_->program.decls);
        for (const auto& m : raw_->program.modules) {
            for (const auto& p : m->params)
                if (p.typeExpr) indexRaw(*p.typeExpr);
            if (m->result) indexRaw(*m->result);
            indexRaw(m->decls);
            indexRaw(m->body);
        }
        indexRaw(raw_->program.body);
    }
}

void Translator::indexRaw(const q::Expr& e) {
    // emplace keeps the first node met for a span; a later node with the same span is ignored.
    q::forEachExpr(e, [&](const q::Expr& x) { rawAt_.emplace(spanKey(x), &x); });
}

void Translator::indexRaw(const q::TypeExpr& te) {
    // Bounds are where constant expressions such as N + 1 are likely, and they may lie deep inside
    // element and field types, hence the recursion.
    for (const auto& [lo, hi] : te.bounds) {
        indexRaw(*lo);
        indexRaw(*hi);
    }
    if (te.elem) indexRaw(*te.elem);
    for (const auto& f : te.fields) indexRaw(*f.type);
}

void Translator::indexRaw(const std::vector<q::Decl>& decls) {
    for (const auto& d : decls) {
        if (d.value) indexRaw(*d.value);
        if (d.type) indexRaw(*d.type);
    }
}

void Translator::indexRaw(const q::Block& b) {
    q::forEachBlockExpr(b, [&](const q::Expr& e) { indexRaw(e); });
}

// ---- types ---------------------------------------------------------------------------------

std::string Translator::scalarType(q::TypeKind k) const {
    switch (k) {
    case q::TypeKind::Int: return "Int64";
    case q::TypeKind::Real: return "Double";
    case q::TypeKind::Bool: return "Boolean";
    case q::TypeKind::Char: return "Char";
    case q::TypeKind::Str: return "string";
    case q::TypeKind::File: return "Fichier";
    default: return "Int64";
    }
}

// A structural key: equal keys mean types that Q takes as one. An array 1..10 of reals gives
// "A[1:10,]R", a record of two integers "R{X:I;Y:I;}". Bounds and field names count, names of
// types do not. keyOf must spell keys exactly the same way, since byKey is filled from one and
// searched with the other.
std::string Translator::keyOfType(const q::Type* t) {
    switch (t->kind) {
    case q::TypeKind::Int: return "I";
    case q::TypeKind::Real: return "R";
    case q::TypeKind::Bool: return "B";
    case q::TypeKind::Char: return "C";
    case q::TypeKind::Str: return "S";
    case q::TypeKind::File: return "F";
    case q::TypeKind::Array: {
        std::string k = "A[";
        for (const auto& d : t->dims) k += std::to_string(d.lo) + ":" + std::to_string(d.hi) + ",";
        return k + "]" + keyOfType(t->elem);
    }
    case q::TypeKind::Record: {
        std::string k = "R{";
        for (const auto& f : t->fields) k += f.upper + ":" + keyOfType(f.type) + ";";
        return k + "}";
    }
    default: return "?";
    }
}

// The same key as keyOfType, taken from a type as written. A named type gives the key stored by
// typeDefinition, the module's own before the program's, so a type must be defined before it is
// used here; an unknown name gives "?".
std::string Translator::keyOf(const q::TypeExpr& te) {
    switch (te.form) {
    case q::TypeExpr::Basic:
        switch (te.basic) {
        case q::TypeKind::Int: return "I";
        case q::TypeKind::Real: return "R";
        case q::TypeKind::Bool: return "B";
        case q::TypeKind::Char: return "C";
        case q::TypeKind::Str: return "S";
        default: return "?";
        }
    case q::TypeExpr::File: return "F";
    case q::TypeExpr::Named: {
        std::string u = q::upperName(te.name);
        if (local_) {
            auto it = local_->types.find(u);
            if (it != local_->types.end()) return it->second.key;
        }
        auto it = global_.types.find(u);
        return it != global_.types.end() ? it->second.key : "?";
    }
    case q::TypeExpr::Array: {
        std::string k = "A[";
        // ival is read directly, so the bounds must already be computed to integers by the
        // checker.
        for (const auto& [lo, hi] : te.bounds) k += std::to_string(lo->ival) + ":" + std::to_string(hi->ival) + ",";
        return k + "]" + keyOf(*te.elem);
    }
    case q::TypeExpr::Record: {
        std::string k = "R{";
        // One entry for each name, even when several share a type: X and Y declared together as
        // integers give "X:I;Y:I;", just as keyOfType lists them.
        for (const auto& f : te.fields)
            for (const auto& n : f.names) k += q::upperName(n) + ":" + keyOf(*f.type) + ";";
        return k + "}";
    }
    }
    return "?";
}

// Each record starts with a fresh set, so its fields compete for names only with each other. The
// same names in the same order give the same result, which keeps the declaration written by
// typeText and the accesses written through fieldName in agreement.
std::vector<std::string> Translator::fieldNames(const std::vector<std::string>& names) {
    NameSet set;
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(set.take(n));
    return out;
}

// The names of a record are worked out once, at the first request, and kept under the address of
// its type. index is the position in record->fields and is not checked.
std::string Translator::fieldName(const q::Type* record, int index) {
    auto it = fields_.find(record);
    if (it == fields_.end()) {
        std::vector<std::string> names;
        for (const auto& f : record->fields) names.push_back(f.name);
        it = fields_.emplace(record, fieldNames(names)).first;
    }
    return it->second[index];
}

// Gives the text after "name = " or "name: ", without a final line end. indent is the level of the
// line that holds it, by which a record places its fields and its end; hint is the base for the
// names of types declared on the way.
std::string Translator::typeText(const q::TypeExpr& te, int indent, const std::string& hint) {
    switch (te.form) {
    case q::TypeExpr::Basic: return scalarType(te.basic);
    case q::TypeExpr::File:
        needs_.files = true;
        return "Fichier";
    case q::TypeExpr::Named: {
        std::string u = q::upperName(te.name);
        if (local_) {
            auto it = local_->types.find(u);
            // The Pascal name may differ from the one in the algorithm, so it is looked up, with
            // the module's types hiding the program's.
            if (it != local_->types.end()) return it->second.pascal;
        }
        auto it = global_.types.find(u);
        return it != global_.types.end() ? it->second.pascal : asciiName(te.name);
    }
    case q::TypeExpr::Array: {
        std::string out = "array[";
        for (size_t i = 0; i < te.bounds.size(); ++i) {
            if (i) out += ", ";
            // Bounds go through expr rather than ival, so that an upper bound written N + 1 stays
            // "N + 1" instead of becoming its value.
            out += expr(*te.bounds[i].first) + ".." + expr(*te.bounds[i].second);
        }
        return out + "] of " + innerType(*te.elem, hint + "_Element", indent);
    }
    case q::TypeExpr::Record: {
        std::vector<std::string> all;
        for (const auto& f : te.fields)
            for (const auto& n : f.names) all.push_back(n);
        // All the names are made in one go, so that they are distinct across the groups. k then
        // walks this flat list in the same order as the groups, and names[k - 1] is the last name
        // of the group just written.
        std::vector<std::string> names = fieldNames(all);
        std::string pad(2 * (indent + 1), ' ');
        std::string out = "record\n";
        size_t k = 0;
        for (const auto& f : te.fields) {
            std::string group;
            for (size_t i = 0; i < f.names.size(); ++i) group += (i ? ", " : "") + names[k++];
            out += pad + group + ": " + innerType(*f.type, hint + "_" + names[k - 1], indent + 1) + ";\n";
        }
        return out + std::string(2 * indent, ' ') + "end";
    }
    }
    return "Int64";
}

// A type written inside another: in place, or, when a value is converted to it, under a name
// of its own declared first.
std::string Translator::innerType(const q::TypeExpr& te, const std::string& hint, int indent) {
    bool inner = te.form == q::TypeExpr::Array || te.form == q::TypeExpr::Record;
    if (!inner) return typeText(te, indent, hint);
    std::string key = keyOf(te);
    // recastKeys_ must be filled by collectRecasts before declarations are written, since a Pascal
    // conversion needs a type name. innerTypes_ is set only while typeRef or typeDefinition builds
    // a text; outside that there is no place to declare a type, and it is written in place.
    if (innerTypes_ && recastKeys_.count(key)) {
        if (local_ && local_->byKey.count(key)) return local_->byKey[key];
        if (global_.byKey.count(key)) return global_.byKey[key];
        Scope& scope = local_ ? *local_ : global_;
        std::string name = scope.names.take(hint, local_ ? &fixed_ : nullptr);
        if (!local_) fixed_.add(name);
        // The text is built before the line is written: types nested deeper put their own
        // declarations out first, and Pascal wants a type declared before its use.
        std::string text = typeText(te, innerTypes_->indent, name);
        innerTypes_->line(name + " = " + text + ";");
        scope.byKey[key] = name;
        return name;
    }
    return typeText(te, indent, hint);
}

// Gives the type to write after a variable or parameter, declaring a compound type in types when
// its structure has no name yet. typeSection says whether a "type" heading is already open, and is
// set when this call writes one.
std::string Translator::typeRef(const q::TypeExpr& te, const std::string& hint, Writer& types, bool& typeSection) {
    if (te.form != q::TypeExpr::Array && te.form != q::TypeExpr::Record) return typeText(te, 1);
    std::string key = keyOf(te);
    // A structure that already has a name is used again under it. Two variables declared apart
    // with the same structure so get one Pascal type and can be assigned to each other.
    if (local_) {
        auto it = local_->byKey.find(key);
        if (it != local_->byKey.end()) return it->second;
    }
    auto it = global_.byKey.find(key);
    if (it != global_.byKey.end()) return it->second;
    // The type is among those read from or written to files, so it belongs at the program's level;
    // nothing is added to types.
    if (local_ && module_ && fileTypes_.count(key)) return hoisted(key, asciiName(module_->name) + "_" + capitalised(asciiName(hint)));
    Scope& scope = local_ ? *local_ : global_;
    // Program names also go into fixed_, which is handed to take whenever a module's name is
    // chosen.
    std::string name = scope.names.take("T" + capitalised(asciiName(hint)), local_ ? &fixed_ : nullptr);
    if (!local_) fixed_.add(name);
    if (!typeSection) {
        types.line("type");
        typeSection = true;
    }
    types.indent++;
    // From here innerType may declare parts in types; they land above the line written below.
    innerTypes_ = &types;
    std::string text = typeText(te, types.indent, name);
    innerTypes_ = nullptr;
    types.line(name + " = " + text + ";");
    types.indent--;
    scope.byKey[key] = name;
    return name;
}

// The Pascal name of a checked type: scalars and files by their kind, compound types by the
// name their structure was given.
std::string Translator::pascalTypeOf(const q::Type* t) {
    // A compound type must have been declared before this is asked, in the module or the program,
    // or the result is "?".
    if (!compound(t->kind)) return scalarType(t->kind);
    std::string key = keyOfType(t);
    if (local_) {
        auto it = local_->byKey.find(key);
        if (it != local_->byKey.end()) return it->second;
    }
    auto it = global_.byKey.find(key);
    return it != global_.byKey.end() ? it->second : "?";
}

// Null types, scalars and equal structures leave the text alone. Otherwise the text becomes
// "T(text)", and recast_ is raised so that noted can explain the conversion at the end of the
// line.
std::string Translator::recast(const std::string& text, const q::Type* from, const q::Type* to) {
    if (!from || !to || !compound(from->kind) || !compound(to->kind) || keyOfType(from) == keyOfType(to)) return text;
    recast_ = true;
    return pascalTypeOf(to) + "(" + text + ")";
}

std::string Translator::noted(const std::string& text) {
    if (!recast_) return text;
    // Lowered at once, so that the note of one line does not also appear on the next.
    recast_ = false;
    return text + "  { mêmes éléments dans le même ordre, autres bornes }"_cp;
}

// The test is that of recast and must stay so: a conversion that is written but was not collected
// here may find no name for its target type.
void Translator::recastTo(const q::Type* from, const q::Type* to) {
    if (from && to && compound(from->kind) && compound(to->kind) && keyOfType(from) != keyOfType(to))
        recastKeys_.insert(keyOfType(to));
}

// Arguments are compared with the parameters that receive them; the second limit keeps the loop
// inside both lists.
void Translator::collectRecasts(const q::Expr& e) {
    q::forEachExpr(e, [&](const q::Expr& x) {
        if (x.kind == q::ExprKind::Call && x.callee)
            for (size_t i = 0; i < x.args.size() && i < x.callee->params.size(); ++i)
                recastTo(x.args[i]->type, x.callee->params[i].type);
    });
}

// Besides arguments, a value changes type when it is assigned, returned or written to a file. m is
// null for the program's body, which has no result type to compare with.
void Translator::collectRecasts(const q::Block& b, const q::Module* m) {
    q::forEachStmt(b, [&](const q::Stmt& s) {
        q::forEachStmtExpr(s, [&](const q::Expr& e) { collectRecasts(e); });
        if (s.kind == q::StmtKind::Assign) recastTo(s.expr->type, s.target->type);
        if (s.kind == q::StmtKind::Return && m) recastTo(s.expr->type, m->resultType);
        if (s.kind == q::StmtKind::Write && s.target && s.target->type)
            for (const auto& i : s.items) recastTo(i->type, s.target->type->elem);
    });
}

// The parts are added along with the type because hoisted looks up each compound part in
// fileTypes_ too. Types of equal structure share one entry, the first one found.
void Translator::addFileType(const q::Type* t) {
    if (!compound(t->kind)) return;
    fileTypes_.emplace(keyOfType(t), t);
    if (t->kind == q::TypeKind::Array) addFileType(t->elem);
    else
        for (const auto& f : t->fields) addFileType(f.type);
}

void Translator::collectFileTypes(const q::Block& b) {
    q::forEachStmt(b, [&](const q::Stmt& s) {
        // Without a target the statement works on the console, not on a file, and needs no reader
        // or writer of compound values.
        if ((s.kind != q::StmtKind::Read && s.kind != q::StmtKind::Write) || !s.target) return;
        // The element type of the file is taken as well as the types of the items, since their
        // bounds may differ.
        if (s.kind == q::StmtKind::Write && s.target->type && s.target->type->elem) addFileType(s.target->type->elem);
        for (const auto& i : s.items)
            if (i->type) addFileType(i->type);
    });
}

// A module's own compound type declared at the program's level, under a name of its own (and
// the types inside it first): the readers and writers of its files are there.
std::string Translator::hoisted(const std::string& key, const std::string& hint) {
    auto it = global_.byKey.find(key);
    if (it != global_.byKey.end()) return it->second;
    // at throws for an unknown key, so callers first make sure that fileTypes_ holds it.
    const q::Type* t = fileTypes_.at(key);
    // Parts are hoisted by recursion while the text of the whole is being built, so their lines
    // come before its own. With the hint M_T, a compound element is asked for as M_TElement.
    auto part = [&](const q::Type* x, const std::string& h) {
        return compound(x->kind) ? hoisted(keyOfType(x), h) : scalarType(x->kind);
    };
    std::string text;
    if (t->kind == q::TypeKind::Array) {
        text = "array[";
        // The bounds are written as numbers: a constant of the module would not be visible at the
        // program's level.
        for (size_t d = 0; d < t->dims.size(); ++d)
            text += (d ? ", " : "") + std::to_string(t->dims[d].lo) + ".." + std::to_string(t->dims[d].hi);
        text += "] of " + part(t->elem, hint + "Element");
    } else {
        std::vector<std::string> fields;
        for (size_t i = 0; i < t->fields.size(); ++i)
            fields.push_back(fieldName(t, static_cast<int>(i)) + ": " +
                             part(t->fields[i].type, hint + capitalised(asciiName(t->fields[i].name))) + ";");
        text = "record\n";
        for (const auto& f : fields) text += "    " + f + "\n";
        text += "  end";
    }
    std::string name = global_.names.take(hint);
    fixed_.add(name);
    // Recorded for the whole program, so a second module with the same structure gets this type
    // rather than another declaration.
    global_.byKey[key] = name;
    if (hoistedTypes_->text().empty()) {
        hoistedTypes_->line("{ Les types des modules qui sont lus ou écrits dans des fichiers : déclarés ici, où sont"_cp);
        hoistedTypes_->line("  leurs lectures et leurs écritures, sous le nom du module et le leur. }"_cp);
        hoistedTypes_->line("type");
    }
    hoistedTypes_->line("  " + name + " = " + text + ";");
    return name;
}

// Looks first among the program's names, passing over a module's alias for the same structure,
// because code at the program's level cannot see that alias.
std::string Translator::programTypeOf(const q::Type* t) {
    auto it = global_.byKey.find(keyOfType(t));
    return it != global_.byKey.end() ? it->second : pascalTypeOf(t);
}

// ---- declarations --------------------------------------------------------------------------

void Translator::constant(const q::Decl& d, Writer& w) {
    Scope& scope = local_ ? *local_ : global_;
    std::string name = scope.names.take(d.names[0], local_ ? &fixed_ : nullptr);
    if (!local_) fixed_.add(name);
    // Recorded under the name in capitals, which is how name finds it again from any spelling.
    scope.values[q::upperName(d.names[0])] = name;
    w.indent++;
    w.line(name + " = " + expr(*d.value) + ";", d.pos[0].first);
    w.indent--;
}

void Translator::typeDefinition(const q::Decl& d, Writer& w) {
    Scope& scope = local_ ? *local_ : global_;
    const q::TypeExpr& te = *d.type;
    std::string key = keyOf(te);
    std::string name = scope.names.take(d.names[0], local_ ? &fixed_ : nullptr);
    if (!local_) fixed_.add(name);
    std::string text;
    if (te.form == q::TypeExpr::Array || te.form == q::TypeExpr::Record) {
        std::string same;
        // The new name becomes an alias, "B = A", and byKey keeps the first name, so values of
        // both stay compatible.
        if (local_ && local_->byKey.count(key)) same = local_->byKey[key];
        else if (global_.byKey.count(key)) same = global_.byKey[key];
        if (!same.empty()) {
            // Q takes two types of the same structure as one; Pascal, only when one is the other.
            text = same;
        } else if (local_ && module_ && fileTypes_.count(key)) {
            text = hoisted(key, asciiName(module_->name) + "_" + asciiName(d.names[0]));
            // The module's name is an alias of the hoisted type. pascalTypeOf finds the alias
            // inside the module, programTypeOf the hoisted name.
            scope.byKey[key] = name;
        } else {
            w.indent++;
            innerTypes_ = &w;
            text = typeText(te, w.indent, name);
            innerTypes_ = nullptr;
            w.indent--;
            scope.byKey[key] = name;
        }
    } else {
        // A scalar, a file or another type's name needs no entry in byKey; a named compound type
        // already has the entry of its original.
        text = typeText(te, w.indent + 1);
    }
    // Recorded only after the text is built, for scalars too: keyOf and typeText resolve later
    // uses of the name through this entry.
    scope.types[q::upperName(d.names[0])] = {name, key};
    w.indent++;
    w.line(name + " = " + text + ";", d.pos[0].first);
    w.indent--;
}

void Translator::declarations(std::vector<q::Decl>& decls, Writer& w, bool global) {
    std::string section;
    // A heading is written only when the kind changes, so declarations keep the algorithm's order
    // and a section may be opened several times.
    auto open = [&](const char* kind) {
        if (section == kind) return;
        section = kind;
        w.line(kind);
    };
    for (const auto& d : decls) {
        int line = d.pos.empty() ? 0 : d.pos[0].first;
        w.commentsBefore(line);
        if (d.kind == q::Decl::Const) {
            open("const");
            constant(d, w);
        } else if (d.kind == q::Decl::TypeDef) {
            open("type");
            typeDefinition(d, w);
        } else {
            // Declaring a variable may first need a type. It is gathered apart and appended before
            // the "var" heading: after "var A", a variable B of a new array type gives "type", the
            // array's line, then "var" again.
            Writer types(comments_);
            types.indent = w.indent;
            bool typeSection = section == "type";
            std::string t = typeRef(*d.type, d.names[0], types, typeSection);
            if (!types.text().empty()) {
                if (section != "type") section = "type";
                w.append(types);
            }
            open("var");
            Scope& scope = local_ ? *local_ : global_;
            std::string names;
            for (const auto& n : d.names) {
                std::string p = scope.names.take(n, local_ ? &fixed_ : nullptr);
                // Must be done before any statement is translated, since name gives the Pascal
                // name from this table.
                scope.values[q::upperName(n)] = p;
                names += (names.empty() ? "" : ", ") + p;
            }
            std::string note;
            if (d.type->form == q::TypeExpr::File) {
                // The file's values, for the reader: Pascal's type of it is the same for all.
                std::string of = d.type->elem ? typeText(*d.type->elem, 1) : "";
                // A record's text runs over several lines and would not fit in a note at the end
                // of one.
                if (of.find('\n') == std::string::npos) note = "  { fichier de " + of + " }";
            }
            w.indent++;
            w.line(names + ": " + t + ";" + note, line);
            w.indent--;
        }
    }
    (void)global;
}

// A local variable's value as a call starts: zero, empty, false, or the default of its type.
void Translator::initialise(const std::string& name, const q::Type* t, Writer& w) {
    switch (t->kind) {
    case q::TypeKind::Int: w.line(name + " := 0;"); break;
    case q::TypeKind::Real: w.line(name + " := 0.0;"); break;
    case q::TypeKind::Bool: w.line(name + " := False;"); break;
    case q::TypeKind::Char: w.line(name + " := #0;"); break;
    case q::TypeKind::Str: w.line(name + " := '';"); break;
    case q::TypeKind::File: w.line(name + " := Default(Fichier);"); break;
    // Default takes a type name, so the array or record must already have one from its
    // declaration.
    default: w.line(name + " := Default(" + pascalTypeOf(t) + ");");
    }
}

// The variable is only queued in extras_ for declaration. With reuse, the same base gives the same
// variable again and type is then ignored, so a base must be reused with one type only.
std::string Translator::extraVariable(const std::string& base, const std::string& type, bool reuse) {
    if (reuse && reused_.count(base)) return reused_[base];
    Scope& scope = local_ ? *local_ : global_;
    std::string name = scope.names.take(base, local_ ? &fixed_ : nullptr);
    extras_.push_back({name, type});
    if (reuse) reused_[base] = name;
    return name;
}

// ---- modules -------------------------------------------------------------------------------

void Translator::collectCalls(const q::Expr& e, std::set<const q::Module*>& out) const {
    q::forEachExpr(e, [&](const q::Expr& x) {
        if (x.kind == q::ExprKind::Call && x.callee) out.insert(x.callee);
    });
}

void Translator::collectCalls(const q::Block& b, std::set<const q::Module*>& out) const {
    q::forEachBlockExpr(b, [&](const q::Expr& e) { collectCalls(e, out); });
}

}  // namespace traduq::pascal
