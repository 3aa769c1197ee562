#include "engine/print.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "console/cp437.h"
#include "engine/texteditor.h"
#include "system/printer.h"
#include "views/desktop.h"
#include "views/program.h"

namespace editor {

std::string PrintTempFileName;
std::string PrintMessage;
std::function<void(const std::string& text)> PrintErrorBox;
PrintWindow* ThePrintWindow = nullptr;

namespace {

using views::Rect;

void errorBox(const std::string& text) {
    if (PrintErrorBox) PrintErrorBox(text);
}

// The window's interior: the message and "en cours d'impression...", in the window's first colour.
class PrintView : public views::View {
public:
    explicit PrintView(const Rect& r) : View(r) {
        growMode = views::gfGrowHiX | views::gfGrowHiY;
        options |= views::ofFramed;
    }
    void draw() override {
        uint8_t c = static_cast<uint8_t>(getColor(1));
        for (int y = 0; y < size.y; ++y) {
            views::DrawBuffer b(size.x);
            b.moveChar(0, ' ', c, size.x);
            if (y == 2) b.moveStr(3, PrintMessage, c);
            if (y == 4) b.moveStr(3, "en cours d'impression...", c);
            writeLine(0, y, size.x, 1, b);
        }
    }
};

// Reads the copy as lines: a line ends at CR (a LF after it skipped) or at a lone LF; the text
// ends at its physical end or at the first byte 26. Lines are cut at 255 characters (in UTF-8,
// a character is a lead byte and the continuation bytes after it).
class LineSource {
public:
    LineSource(std::string data, bool utf8) : data_(std::move(data)), utf8_(utf8) {
        size_t stop = data_.find('\x1A');
        if (stop != std::string::npos) data_.resize(stop);
    }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::string next() {
        size_t end = pos_, cut = std::string::npos;
        for (int chars = 0; end < data_.size() && data_[end] != '\r' && data_[end] != '\n'; ++end) {
            bool continuation = utf8_ && (static_cast<uint8_t>(data_[end]) & 0xC0) == 0x80;
            if (!continuation && ++chars == 256) cut = end;
        }
        std::string line = data_.substr(pos_, std::min(end, cut) - pos_);
        pos_ = end;
        if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        return line;
    }

private:
    std::string data_;
    bool utf8_;
    size_t pos_ = 0;
};

bool writeCopy(const std::string& name, std::string_view text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

void showWindow() {
    views::Application* app = views::theApp();
    if (!app || !app->desktop) return;
    ThePrintWindow = new PrintWindow();
    app->desktop->insert(ThePrintWindow);
    app->flush();   // the event loop does not run while the lines go out
}

void hideWindow() {
    if (!ThePrintWindow) return;
    views::Group::destroy(ThePrintWindow);
    ThePrintWindow = nullptr;
    if (views::Application* app = views::theApp()) app->flush();
}

}  // namespace

PrintWindow::PrintWindow() : Window(Rect(20, 6, 60, 15), "Impression", views::wnNoNumber) {
    palette = views::wpGrayWindow;
    flags = 0;
    Rect r = getExtent();
    r.grow(-1, -1);
    insert(new PrintView(r));
}

void PrintText(std::string_view text, const std::string& fileName, bool utf8) {
    if (text.empty()) {
        errorBox("\x03" + "LA FEN"_cp + "\xD2" + "TRE D'EDITION EST VIDE !"_cp + "\r\x03" +
                 "Insérez votre texte à imprimer"_cp);
        return;
    }
    PrintTempFileName = "fimp.tmp";
    bool created = writeCopy(PrintTempFileName, text);
    if (!created) {
        std::string name = PrintTempFileName;
        EditorDialog(dlgCreateError, &name);
    }
    const std::string title = fileName.empty() ? std::string("Sans Nom") : fileName;
    sys::Printer printer;
    bool ready = false;   // the job is open
    std::ifstream in;
    if (created) in.open(PrintTempFileName, std::ios::binary);
    if (!created || !in) {
        errorBox("Ouverure impossibe du fichier.");
    } else {
        std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // The printer test: one empty line.
        ready = printer.open();
        if (!ready || !printer.write("\r\n")) {
            printer.close();
            errorBox("Erreur d'impression; vérifiez si l'imprimante est bien connectée."_cp);
            return;
        }
        PrintMessage = "Le fichier " + title;
        showWindow();
        LineSource lines(std::move(copy), utf8);
        bool sent = true;
        while (!lines.atEnd() && sent) sent = printer.write(lines.next() + "\r\n");
        hideWindow();
    }
    // Three empty lines end the printout, also after a failure; a printer that fails here is
    // not reported again.
    if (!ready) ready = printer.open();
    if (ready) printer.write("\r\n\r\n\r\n");
    printer.close();
}

void PrintText(const TextEditor& editor, const std::string& fileName) { PrintText(editor.text(), fileName); }

}  // namespace editor
