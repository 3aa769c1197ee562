// Fuzzes the Q front end and the engine: any bytes are compiled (no crash, no hang); the bytes
// are also put as statements into fixed declarations, so that what passes the checker runs under
// a small step budget.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "q/front.h"
#include "q/interp.h"

namespace {

class NoInput : public q::Console {
public:
    bool readLine(std::string& line) override {
        if (given_++ > 3) return false;
        line = "12";
        return true;
    }
    void write(std::string_view) override {}

private:
    int given_ = 0;
};

void compileAndRun(const std::string& source) {
    auto c = q::compile(source);
    if (c->diags.count() > 0) {
        (void)q::listing(c->source, c->diags);
        return;
    }
    q::RunOptions opt;
    opt.maxSteps = 20000;
    opt.maxDepth = 200;
    opt.seeded = true;
    NoInput con;
    q::Trace trace(true, 5000);
    (void)q::run(c->program, c->source, opt, con, &trace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    compileAndRun(text);
    compileAndRun("ALGORITHME F ;\nTYPE P = ENREGISTREMENT x, y : ENTIER ; nom : CHAINE ; FIN ;\n"
                  "VAR i, j, n : ENTIER ; r : REEL ; b : BOOLEEN ; c : CARACTERE ; s : CHAINE ;\n"
                  "    t : TABLEAU [1..5] DE ENTIER ; m : TABLEAU [0..2, 0..2] DE REEL ; p : P ;\n"
                  "FONCTION G (k : ENTIER) : ENTIER ;\nDEBUT\n  SI k <= 0 ALORS RETOURNER 1 ; FSI ;\n"
                  "  RETOURNER k * G (k - 1) ;\nFIN ;\nPROCEDURE H (VAR v : ENTIER) ;\nDEBUT\n  v := v + 1 ;\nFIN ;\n"
                  "DEBUT\n" + text + "\nFIN.\n");
    return 0;
}
