// The line a run-time error leaves on standard error.
#include <gtest/gtest.h>

#include "core/state.h"

TEST(FatalLine, NamesGoOutAsGlyphsNeverAsControlBytes) {
    shell::RunTimeError e{2, "\x1b]0;titre\x07" "a\x82" "b\r\n.alg", "fichier absent"};
    std::string line = e.message();
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c) << " in " << line;
    EXPECT_EQ(line, "velmorant: erreur d'exécution 2 (←]0;titre•aéb♪◙.alg) : fichier absent");
}
