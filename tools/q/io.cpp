// LIRE and ECRIRE on the terminal and on files, and the run as a whole.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "console/cp437.h"
#include "q/checker.h"
#include "q/paths.h"
#include "q/runtime.h"
#include "q/watch.h"
#include "system/files.h"

namespace q {

namespace {

// Blanks here are spaces and tabs; other characters, line ends included, stay. A text made of
// blanks alone gives an empty string, which callers use as the test for "nothing typed".
std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// A run-time error stays on one line of a window: when "*** Erreur d'exécution (ligne L) : " and
// the text are wider, what stands between the text's first and last quotes (the value or the
// name it shows) loses its middle to "...".
std::string oneLineError(std::string text, int line) {
    size_t prefix = ("*** Erreur d'exécution (ligne "_cp + std::to_string(line) + ") : ").size();
    // The sizes are unsigned, so a prefix wider than the window must give 0 here instead of
    // wrapping to a huge room.
    size_t room = kWindowWidth > prefix ? kWindowWidth - prefix : 0;
    size_t open = text.find('\''), close = text.rfind('\'');
    // A single quote is found by both searches, so close equals open and the text is returned
    // whole, as it is with an empty pair of quotes.
    if (text.size() <= room || open == std::string::npos || close <= open + 1) return text;
    size_t inner = close - open - 1, keep = 12;   // the quoted part keeps at least its ends and "..."
    // The 3 makes up for the "..." put in. With room 50, a text of 70 and 40 characters between
    // the quotes, cut is min(23, 28) = 23, head is 8 and tail 9: the result has 70 - 23 + 3 = 50
    // characters. When the limit of 12 kept characters wins, the result can still be wider than
    // the room.
    size_t cut = std::min(text.size() - room + 3, inner > keep ? inner - keep : 0);
    // Replacing three characters or fewer by "..." would not shorten the text.
    if (cut <= 3) return text;
    size_t head = (inner - cut) / 2, tail = inner - cut - head;
    return text.substr(0, open + 1 + head) + "..." + text.substr(close - tail);
}

// CR LF, a lone CR and a lone LF each end a line. "a\n\nb" gives "a", "" and "b"; the empty line
// counts, because a file holds one value per line.
std::vector<std::string> splitLines(std::string_view s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            lines.emplace_back(s.substr(start, i - start));
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // A last line without a line end is kept, and a final line end does not add an empty line.
    if (start < s.size()) lines.emplace_back(s.substr(start));
    return lines;
}

}  // namespace

void Interp::record(std::string& log, const std::string& line) {
    // The log is recognised by its address, so callers must pass data_ or results_ themselves, not
    // a copy.
    bool& cut = &log == &data_ ? dataCut_ : resultsCut_;
    if (cut) return;
    if (log.size() + line.size() > opt_.maxOutput) {
        // The flag stays set for the rest of the run: a later, shorter line that would still fit
        // is dropped too, so the log is a continuous beginning and has no gaps. The note itself is
        // added beyond maxOutput.
        cut = true;
        log += "... (la suite n'est pas gardée : trop de texte)\r\n"_cp;
        return;
    }
    log += line;
}

void Interp::output(const std::string& text) {
    con_.write(text);
    record(results_, text);
    // An open line serves as the question for a following LIRE, so nextItem then leaves out its
    // own "name ? " prompt. runProgram ends a line still open when the run stops.
    lineOpen_ = true;
}

void Interp::endOutputLine() {
    con_.write("\n");
    record(results_, "\r\n");
    lineOpen_ = false;
}

// The text of the next item typed for a variable of type t: numbers and booleans are words
// (several may be typed on one line), characters one character, strings the rest of the line.
std::string Interp::nextItem(const Type* t, const std::string& name) {
    bool word = t->kind == TypeKind::Int || t->kind == TypeKind::Real || t->kind == TypeKind::Bool;
    // After "a  " typed for a character, the blanks left over count as no input, so the next
    // string or character asks for a new line instead of taking them.
    if (havePending_ && (t->kind == TypeKind::Str || t->kind == TypeKind::Char) && trim(pending_).empty())
        havePending_ = false;
    // A number or a boolean asks again, prompt included, as long as the typed lines are blank. A
    // string or a character accepts the first line, even an empty one.
    while (!havePending_ || (word && trim(pending_).empty())) {
        if (!lineOpen_) con_.write(name + " ? ");
        std::string line;
        bool got = con_.readLine(line);
        // Tested before got, so that an interruption gets its own message even when the read also
        // returned no line.
        if (gInterrupted) fail("exécution interrompue (Ctrl+C)"_cp);
        if (!got) fail("plus rien à lire : les données sont épuisées (LIRE "_cp + name + ")");
        // The typed line ended the line on the screen, so just the log still needs its line end.
        // The typed text itself goes to data_, not to results_.
        if (lineOpen_) {
            record(results_, "\r\n");
            lineOpen_ = false;
        }
        pending_ = line;
        havePending_ = true;
        if (!word) break;
    }
    std::string item;
    if (t->kind == TypeKind::Str) {
        // The string takes all that remains: with "12  Zoé B" typed for a number and then a
        // string, the number leaves "  Zoé B" and the string becomes "Zoé B". Leading spaces go,
        // trailing ones stay.
        item = havePending_ ? pending_ : std::string();
        size_t a = 0;
        while (a < item.size() && item[a] == ' ') ++a;
        item = item.substr(a);
        pending_.clear();
        havePending_ = false;
    } else if (t->kind == TypeKind::Char) {
        std::string rest = pending_;
        size_t a = 0;
        while (a < rest.size() && rest[a] == ' ') ++a;
        // A line without any character but spaces gives a space. From "ab" the first read takes
        // 'a' and leaves "b" for the next one.
        item = a < rest.size() ? rest.substr(a, 1) : std::string(" ");
        pending_ = a < rest.size() ? rest.substr(a + 1) : std::string();
        if (pending_.empty()) havePending_ = false;
    } else {
        size_t a = 0;
        while (a < pending_.size() && (pending_[a] == ' ' || pending_[a] == '\t')) ++a;
        size_t b = a;
        while (b < pending_.size() && pending_[b] != ' ' && pending_[b] != '\t') ++b;
        item = pending_.substr(a, b - a);
        pending_ = pending_.substr(b);
        // From "3 4" the first number leaves " 4", which the next read takes without a prompt.
        // From "3 " just a blank is left, and the next read asks for a new line.
        if (trim(pending_).empty()) havePending_ = false;
    }
    return item;
}

// Shared by the terminal and the files; where serves the messages alone. For numbers and booleans
// the value is stored once the text has passed its tests, so a refused text leaves v as it was.
void Interp::convertInto(Value& v, const Type* t, const std::string& text, const std::string& where) {
    std::string s = trim(text);
    switch (t->kind) {
    case TypeKind::Int: {
        // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
        // would refuse a good number.
        errno = 0;
        char* end = nullptr;
        long long n = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
        // The empty text must be tested first, since end is still null then. A stop before the end
        // of the text refuses "12abc" and "3.5".
        if (s.empty() || *end != '\0')
            fail("valeur non numérique : '"_cp + s + "' pour " + where + " (ENTIER attendu)");
        if (errno == ERANGE) fail("nombre trop grand : '"_cp + s + "' pour " + where);
        v.i = n;
        break;
    }
    case TypeKind::Real: {
        for (auto& c : s)
            if (c == ',') c = '.';   // 3,5 as well as 3.5
        char* end = nullptr;
        double r = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        // strtod also accepts "inf", "nan" and hexadecimal such as "0x1A"; these letters rule them
        // out, while an exponent as in "1e5" still passes.
        bool letters = s.find_first_of("iInN") != std::string::npos || s.find_first_of("xX") != std::string::npos;
        if (s.empty() || *end != '\0' || letters)
            fail("valeur non numérique : '"_cp + s + "' pour " + where + " (REEL attendu)");
        // A text such as "1e999" is well formed but overflows to infinity, which is refused here.
        if (!std::isfinite(r)) fail("nombre trop grand : '"_cp + s + "' pour " + where);
        v.r = r;
        break;
    }
    case TypeKind::Bool: {
        std::string u = upperName(s);
        if (u == "VRAI" || u == "OUI" || u == "1") v.i = 1;
        else if (u == "FAUX" || u == "NON" || u == "0") v.i = 0;
        else fail("valeur booléenne attendue (VRAI ou FAUX) : '"_cp + s + "' pour " + where);
        break;
    }
    // Taken from text, not from the trimmed s, so that a space remains a space. The cast keeps
    // codes above 127 positive, in the range 0 to 255. An empty line of a file gives a space.
    case TypeKind::Char: v.i = static_cast<uint8_t>(text.empty() ? ' ' : text[0]); break;
    default: v.s = text; break;
    }
}

void Interp::read(const SNode& s) {
    if (s.target) {
        FileState& f = file(*s.target);
        std::string fname = source(*s.target->e);
        if (f.mode != FileState::Reading) fail("LIRE : le fichier "_cp + fname + " n'est pas ouvert en LECTURE");
        for (const Node* item : s.items) {
            std::string path;
            // The place is worked out just before its own value is read, after the items before it
            // are stored: in a LIRE of n and then t[n], the index is the n just read.
            Value* p = place(*item, &path);
            const Type* t = item->e->type;
            readFromFile(f, *p, t);
            recordRead(path, *p, t, " (fichier '" + f.name + "')");
            if (tracing()) {
                noteStore(*item, p);
                traceLine(s.line, "Lire " + fname + " : " + path + " = " + show(*p, t));
            }
        }
        return;
    }
    for (const Node* item : s.items) {
        std::string path;
        Value* p = place(*item, &path);
        const Type* t = item->e->type;
        // The path serves both as the prompt and as the name in the error messages, so an element
        // shows with its index.
        std::string text = nextItem(t, path);
        convertInto(*p, t, text, path);
        record(data_, path + " = " + plain(*p, t) + "\r\n");
        if (tracing()) {
            noteStore(*item, p);
            traceLine(s.line, "Lire " + path + " = " + show(*p, t));
        }
    }
}

// "Donnees.Vlm": one line per value read; a record or an array read from a file gives one line
// for each of its simple values, under its own name (e.fiche.nom, t[2, 1]).
void Interp::recordRead(const std::string& path, const Value& v, const Type* t, const std::string& from) {
    if (t->scalar()) {
        record(data_, path + " = " + plain(v, t) + from + "\r\n");
        return;
    }
    if (t->kind == TypeKind::Record) {
        for (size_t i = 0; i < v.items.size() && i < t->fields.size(); ++i)
            recordRead(path + "." + t->fields[i].name, v.items[i], t->fields[i].type, from);
        return;
    }
    // What is neither simple, a record nor an array leaves no line in the log.
    if (t->kind != TypeKind::Array) return;
    for (size_t k = 0; k < v.items.size(); ++k) {
        std::string index;
        int64_t rest = static_cast<int64_t>(k);
        // Turns the flat position into one index per dimension, the last varying fastest. With
        // bounds 1..2 and 1..3, k = 4 gives 1 + 4 % 3 = 2 for the last, then rest = 1 gives 1 + 1
        // % 2 = 2 for the first: "2, 2".
        for (size_t d = t->dims.size(); d-- > 0;) {
            index = std::to_string(t->dims[d].lo + rest % t->dims[d].size()) + (index.empty() ? "" : ", ") + index;
            rest /= t->dims[d].size();
        }
        recordRead(path + "[" + index + "]", v.items[k], t->elem, from);
    }
}

// Arrays and records are read piece by piece in storage order, one line per simple value, the same
// order in which writeToFile writes them. A failure midway leaves the pieces already read in
// place.
void Interp::readFromFile(FileState& f, Value& v, const Type* t) {
    if (t->kind == TypeKind::Array || t->kind == TypeKind::Record) {
        for (size_t i = 0; i < v.items.size(); ++i)
            readFromFile(f, v.items[i], t->kind == TypeKind::Array ? t->elem : t->fields[i].type);
        return;
    }
    if (f.next >= f.lines.size()) fail("lecture après la fin du fichier '"_cp + f.name + "'");
    convertInto(v, t, f.lines[f.next++], "le fichier '" + f.name + "'");
}

void Interp::writeToFile(FileState& f, const Value& v, const Type* t) {
    if (t->kind == TypeKind::Array || t->kind == TypeKind::Record) {
        for (size_t i = 0; i < v.items.size(); ++i)
            writeToFile(f, v.items[i], t->kind == TypeKind::Array ? t->elem : t->fields[i].type);
        return;
    }
    std::string line = plain(v, t);
    // A line break inside a string would become two lines in the file and shift the values read
    // back after it.
    for (auto& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    line += "\r\n";
    // fwrite fills a buffer, so a full disk may not show until fclose; closeWritten reports that
    // case.
    if (fwrite(line.data(), 1, line.size(), f.out) != line.size())
        fail("écriture impossible dans le fichier '"_cp + shortName(f.name) + "' : " + fileErrorReason(errno, f.name));
}

void Interp::write(const SNode& s) {
    if (s.target) {
        FileState& f = file(*s.target);
        std::string fname = source(*s.target->e);
        if (f.mode != FileState::Writing)
            fail("ECRIRE : le fichier "_cp + fname + " n'est pas ouvert en ECRITURE ou en AJOUT");
        for (const Node* item : s.items) {
            const Type* elem = s.target->e->type->elem;
            // Converted to the file's element type before writing, so the line has the form that a
            // later LIRE from the same type of file expects.
            Value v = evalAs(*item, elem);
            writeToFile(f, v, elem);
            if (tracing()) traceLine(s.line, "Ecrire dans " + fname + " : " + show(v, elem));
        }
        return;
    }
    std::string text;
    // The items are joined before anything is written, so an error in a later item leaves none of
    // this statement's text on the screen or in the log.
    for (const Node* item : s.items) text += plain(eval(*item), item->e->type);
    // Writing an empty text would set lineOpen_ and so suppress the prompt of the next LIRE.
    if (!text.empty()) output(text);
    if (s.s->newline) endOutputLine();
    if (tracing()) traceLine(s.line, "Ecrire : " + text);
}

void Interp::open(const SNode& s) {
    FileState& f = file(*s.target);
    closeFile(f);
    f.name = evalS(*s.items[0]);
    if (f.name.empty()) fail("OUVRIR : nom de fichier vide");
    f.lines.clear();
    f.next = 0;
    const char* mode = s.s->mode == TokenKind::Lecture ? "LECTURE" : s.s->mode == TokenKind::Ecriture ? "ECRITURE" : "AJOUT";
    TokenKind openMode = s.s->mode;
    if (openMode == TokenKind::Lecture) {
        auto found = findDataFile(f.name);
        if (!found) fail(missingFileReason(f.name) + " : '" + shortName(f.name) + "'");
        auto bytes = sys::readFile(*found);
        if (!bytes) fail("lecture impossible du fichier '"_cp + shortName(f.name) + "' : " + fileErrorReason(errno, *found));
        // The file is held whole in memory: reads advance f.next through these lines, f.out stays
        // null, and a later change on the disk is not seen.
        f.lines = splitLines(*bytes);
        f.mode = FileState::Reading;
    } else {
        std::string path = pathForCreateData(f.name);
        // ECRITURE empties an existing file and AJOUT continues at its end; both then count as
        // Writing. Binary mode keeps the CR LF of writeToFile unchanged.
        f.out = fopen(path.c_str(), openMode == TokenKind::Ecriture ? "wb" : "ab");
        if (!f.out) fail("ouverture impossible du fichier '"_cp + shortName(f.name) + "' : " + fileErrorReason(errno, path));
        f.mode = FileState::Writing;
    }
    if (tracing()) traceLine(s.line, "Ouvrir " + source(*s.target->e) + " '" + f.name + "' en " + mode);
}

// Returns 0 or an error number and does not throw, so the destructor can use it too. A second call
// on the same file finds f.out null and closes nothing. The name is kept for messages.
int Interp::closeFile(FileState& f) {
    int err = 0;
    if (f.out && fclose(f.out) != 0) err = errno ? errno : EIO;
    f.out = nullptr;
    f.mode = FileState::Closed;
    f.lines.clear();
    return err;
}

// Closes a file the program wrote; what could not be written stops the run, never silently.
void Interp::closeWritten(FileState& f) {
    if (int err = closeFile(f))
        fail("écriture impossible dans le fichier '"_cp + shortName(f.name) + "' : " + fileErrorReason(err, f.name));
}

void Interp::closeFilesIn(const Value& v, const Type* t) {
    if (t->kind == TypeKind::File) {
        // A file variable's value is its index in files_, given by makeDefault; the state itself
        // lives there.
        closeWritten(files_[v.i]);
    } else if (t->kind == TypeKind::Array && containsFile(t->elem)) {
        for (const Value& item : v.items) closeFilesIn(item, t->elem);
    } else if (t->kind == TypeKind::Record) {
        for (size_t i = 0; i < v.items.size() && i < t->fields.size(); ++i) closeFilesIn(v.items[i], t->fields[i].type);
    }
}

void Interp::close(const SNode& s) {
    FileState& f = file(*s.target);
    // Closing a file that is not open is an error of the algorithm, though closeFile itself would
    // accept it.
    if (f.mode == FileState::Closed) fail("FERMER : le fichier "_cp + source(*s.target->e) + " n'est pas ouvert");
    closeWritten(f);
    if (tracing()) traceLine(s.line, "Fermer " + source(*s.target->e));
}

void Interp::runProgram(RunResult& result) {
    try {
        // The globals are built inside the try, so that an array too large for the memory ends as
        // a reported error.
        globals_.reserve(prog_.globalTypes.size());
        for (const Type* t : prog_.globalTypes) globals_.push_back(makeDefault(t));
        compileProgram();
        if (tracing()) traceLine(prog_.line, ">>> Début de l'algorithme "_cp + prog_.name);
        (void)block(main_);
        curLine_ = prog_.endLine;
        if (tracing()) traceLine(prog_.endLine, ">>> Fin de l'algorithme "_cp + prog_.name);
    } catch (const RunError& e) {
        result.ok = false;
        result.errorLine = e.line;
        result.error = oneLineError(e.text, e.line);
        // An error inside hidden passes would otherwise follow the last visible pass as if it had
        // happened there.
        if (trace_ && trace_->hiding()) trace_->forced(e.line, "... les derniers passages ne sont pas affichés"_cp);
        if (trace_)
            trace_->forced(e.line, "*** Erreur d'exécution (ligne "_cp + std::to_string(e.line) + ") : " + result.error);
    } catch (const std::bad_alloc&) {
        result.ok = false;
        // Unlike RunError, this exception carries no line, so the line of the statement being run
        // is used.
        result.errorLine = curLine_;
        result.error = "mémoire insuffisante pour continuer"_cp;
        if (trace_) trace_->forced(curLine_, "*** Erreur d'exécution : "_cp + result.error);
    } catch (const std::length_error&) {
        result.ok = false;
        result.errorLine = curLine_;
        result.error = "mémoire insuffisante pour continuer"_cp;
        if (trace_) trace_->forced(curLine_, "*** Erreur d'exécution : "_cp + result.error);
    }
    if (lineOpen_) {
        con_.write("\n");
        record(results_, "\r\n");
        lineOpen_ = false;
    }
    // Files the algorithm left open are closed here and not left to the destructor, because a
    // failed fclose must still reach result.
    for (auto& f : files_) {
        std::string name = f.name;
        int err = closeFile(f);
        // The first error is the one reported: a run that already failed keeps its message, yet
        // the remaining files are still closed.
        if (err && result.ok) {   // the end of what the program wrote did not reach the disk
            result.ok = false;
            result.errorLine = prog_.endLine;
            result.error = "écriture impossible dans le fichier '"_cp + shortName(name) + "' : " + fileErrorReason(err, name);
            if (trace_) trace_->forced(prog_.endLine, "*** Erreur d'exécution (ligne "_cp + std::to_string(prog_.endLine) + ") : " + result.error);
        }
    }
    // The step that went over the budget was not made.
    result.steps = std::min(steps(), opt_.maxSteps);
    if (trace_) trace_->close(std::string(kTraceEnd) + " (" + std::to_string(result.steps) + " pas)");
    // The logs are moved out, so nothing may be recorded after this point.
    result.data = std::move(data_);
    result.results = std::move(results_);
}

namespace {

// Lets a std::function pass through the single void* argument of a thread.
struct Job {
    std::function<void()> fn;
};

void* runJob(void* p) {
    // Ctrl+C (and Ctrl+\) go to this thread, so that they interrupt a read of the algorithm.
    sigset_t set;
    // The thread starts with the mask of its creator, where onLargeStack has just blocked both
    // signals, so they must be unblocked here.
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    static_cast<Job*>(p)->fn();
    return nullptr;
}

// Runs fn on a thread with a large stack (deep recursion of the algorithm), or inline when the
// thread cannot be made.
void onLargeStack(std::function<void()> fn) {
    Job job{std::move(fn)};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 1 << 30 bytes is 1 GiB.
    pthread_attr_setstacksize(&attr, size_t{1} << 30);
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    // Blocked before the thread is made, so that the calling thread does not take the signals
    // while it waits in pthread_join.
    pthread_sigmask(SIG_BLOCK, &set, &old);
    pthread_t th;
    bool started = pthread_create(&th, &attr, runJob, &job) == 0;
    // job lives on this stack frame and the thread holds a pointer to it, so the function must not
    // return before the thread ends.
    if (started) pthread_join(th, nullptr);
    // Restored before the inline run below, so that Ctrl+C can reach the algorithm there as well.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) job.fn();
    pthread_attr_destroy(&attr);
}

}  // namespace

RunResult run(const Program& program, std::string_view source, const RunOptions& options,
              Console& console, Trace* trace) {
    RunResult result;
    // Capturing by reference works because onLargeStack returns after the work is done, on either
    // path.
    onLargeStack([&] {
        Interp in(program, source, options, console, trace);
        Watch watch(in, options.objects, options.objectLists, options.checkObjects);
        bool watched = trace && (options.objects || options.objectLists);
        if (watched) {
            in.watched_ = true;
            // Attached before runProgram, so that the first trace line is observed too.
            trace->setObserver(&watch);
        }
        in.runProgram(result);
        // The trace outlives watch, which ends with this block, so the pointer must be removed
        // first.
        if (watched) trace->setObserver(nullptr);
        // Flushed before failed() is asked, so that an error in the last writes is counted.
        watch.flush();
        result.objectsFailed = watch.failed();
        result.objectsMismatches = watch.mismatches();
    });
    return result;
}

}  // namespace q
