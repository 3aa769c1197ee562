// The trace replay: its steps, its keys and the two boxes that end it.
#include "trace/trace_replay.h"

#include <bitset>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/commands.h"
#include "core/state.h"
#include "exchange/exchange.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr size_t kTraceLineLength = 255;

// The end and stop boxes: blinking red on light grey, then wait for Esc. A byte other than Esc is
// taken as the first of an extended key, whose second byte is read and ignored.
void ShowTraceBox(const std::string& message, const std::string& prompt) {
    SelectScreenArea(kWorkArea);
    con().textBackground(kWhite);
    con().textColor(kRed | kBlink);
    const std::string rule(44, static_cast<char>(0xCD));
    con().gotoXY(20, 10);
    con().write("\xC9" + rule + "\xBB");
    con().gotoXY(20, 11);
    con().write(message);
    con().gotoXY(20, 12);
    con().write("\xBA" + std::string(44, ' ') + "\xBA");
    con().gotoXY(20, 13);
    con().write("\xC8" + rule + "\xBC");
    con().textColor(kRed);
    con().gotoXY(32, 12);
    con().write(prompt);
    while (con().readByte() != kKeyEsc) con().readByte();
}

void ShowEndBox() {
    ShowTraceBox("║               Fin simulation               ║"_cp, "<< Appuyer Sur Esc >>");
}

void ShowStopBox() {
    ShowTraceBox("║               Arrêt simulation             ║"_cp, "<< Appuyer sur Esc >>");
}

// Steps move the bars of windows 1 and 4 whichever of them is active; the interior drawing shows
// a bar only in the active frame, so the window is drawn as active for the move (its frame is not
// redrawn).
template <typename Draw>
void DrawWithBar(int n, Draw draw) {
    ShellWindow& w = g.win(n);
    int style = w.frameStyle;
    w.frameStyle = 1;
    draw();
    w.frameStyle = style;
    w.barShown = true;
}
constexpr int kObjects = 8;

// The objects' window as it first appears: over the right part of windows 1 and 4, in colours
// of its own.
void prepareObjectsWindow() {
    ShellWindow& w = g.win(kObjects);
    if (w.text) return;
    w.text = std::make_unique<WindowText>();
    w.title = "Objets";
    w.x1 = 41, w.y1 = 1, w.x2 = 79, w.y2 = 23;
    w.altX1 = 1, w.altY1 = 1, w.altX2 = 79, w.altY2 = 23;
    w.contour = kMagenta, w.fond = kBlack, w.texte = kYellow, w.barre = kMagenta;
    w.topLine = 1, w.barRow = 1, w.lineNumber = 1;
    w.atEnd = true;
}

// Its lines: the module being run, its parameters and variables, then the globals; an object
// that the last step changed is marked in the first column. The page and bar stay where they
// were while they still fall on lines. Returns the slots whose text changed.
std::bitset<kTextSlots + 1> fillObjectsWindow(const ObjectsView& v, bool available) {
    ShellWindow& w = g.win(kObjects);
    std::bitset<kTextSlots + 1> changed;
    const bool heading = v.depth > 0 && !v.globals.empty();
    const int32_t total = available && !v.module.empty()
                              ? 1 + static_cast<int32_t>(v.locals.size() + v.globals.size()) + (heading ? 1 : 0)
                              : 2;
    // The window holds kTextSlots lines: when there are more, its last one says how many.
    int32_t room = total > kTextSlots ? kTextSlots - 1 : kTextSlots;
    int32_t count = 0;
    auto put = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {}) {
        if (count >= room) return;
        std::string line;
        line.reserve(a.size() + b.size() + c.size() + d.size());
        line.append(a).append(b).append(c).append(d);
        if (line.size() > kLineLength) line.resize(kLineLength);
        std::string& slot = w.text->slot[static_cast<size_t>(++count)];
        if (slot != line) {
            slot = std::move(line);
            changed.set(static_cast<size_t>(count));
        }
    };
    if (!available) {
        put("Pas de liste des objets :");
        put("simuler de nouveau (Alt+S)");
    } else if (!v.module.empty()) {
        put(v.depth == 0 ? "Algorithme " : "Module ", v.module);
        auto add = [&](const ObjectsView::Item& item) { put(item.changed ? "\x10" : " ", item.path, " = ", item.value); };
        for (const auto& item : v.locals) add(item);
        if (heading) put("Globales");
        for (const auto& item : v.globals) add(item);
        if (total > room) {
            room = kTextSlots;
            put("... et ", std::to_string(total - count), " de plus");
        }
    }
    for (int32_t k = count + 1; k <= w.lineCount; ++k) {
        w.text->slot[static_cast<size_t>(k)].clear();
        changed.set(static_cast<size_t>(k));
    }
    w.lineCount = count;
    w.linesRead = w.lineCount;
    w.atEnd = true;
    int32_t height = GreaterOf(w.height(), 1);
    if (w.topLine < 1 || w.topLine + w.barRow - 1 > GreaterOf(w.lineCount, 1) || w.barRow > height) {
        w.topLine = 1, w.barRow = 1;
    }
    w.lineNumber = w.topLine + w.barRow - 1;
    return changed;
}
}  // namespace

void TraceSession::readTraceLine() {
    lineStart_ = trace_.offset();
    if (!trace_.readLine(traceLine_, kTraceLineLength)) {
        if (trace_.failed()) FailOnFile(exchange::kTraceFile, errno);
        traceLine_.clear();
    }
    currentStep_ = exchange::traceLineNumber(traceLine_);
}

void TraceSession::start() {
    if (!trace_.open(exchange::kTraceFile)) FailOnFile(exchange::kTraceFile, errno);
    readTraceLine();
    shownStep_ = currentStep_;
    traceEnded_ = false;
    history_.clear();
    sim_.create();
    ShowStatusLine(kStatusReplay);
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlack);
    con().textColor(kWhite);
    con().clrScr();
    LoadWindow(4, exchange::kReplayFile, "Simulation", false);
    ShellWindow& w1 = g.win(1);
    DrawWindow(1, 1, 1, 79, 10, 0, w1.contour, w1.fond, w1.texte, w1.barre);
    ShellWindow& w4 = g.win(4);
    DrawWindow(4, 1, 11, 79, 23, 1, w4.contour, w4.fond, w4.texte, w4.barre);
    g.activeWindow = 4;
}

void TraceSession::showTrace() {
    DrawWithBar(4, [this] { ShowSimFileEnd(4, sim_); });
}

void TraceSession::showStep() {
    DrawWithBar(1, [this] { GoToLine(1, shownStep_); });
}

TraceSession::View TraceSession::viewOf(int n) const {
    const ShellWindow& w = g.win(n);
    View v;
    v.firstHeld = w.linesRead - w.lineCount;
    v.topLine = w.topLine, v.barRow = w.barRow, v.lineNumber = w.lineNumber, v.firstColumn = w.firstColumn;
    v.height = static_cast<int16_t>(w.height());
    v.barShown = w.barShown;
    return v;
}

// Puts the window's stretch back (window 1's file has not changed; "Sim.Vlm" has just been cut
// back to what it held), then its page and bar, and draws what a step draws. A window resized
// since then is drawn whole and shows the same line under its bar, paged as a step would page it.
void TraceSession::restoreView(int n, const View& v) {
    ShellWindow& w = g.win(n);
    if (n == 4) {
        LoadSimFileStretch(4, sim_, v.firstHeld);
    } else if (w.linesRead - w.lineCount != v.firstHeld) {
        // A line 51 lines after a 50-line block start lands in the stretch that starts there.
        ReloadTextAround(1, v.firstHeld + 51);
    }
    w.firstColumn = v.firstColumn;
    SelectScreenArea(kWorkArea);
    if (v.height == w.height() || w.lineCount == 0) {
        w.topLine = v.topLine, w.barRow = v.barRow, w.lineNumber = v.lineNumber;
        if (v.barShown) {
            // What a step draws: the interior and the number, the frame left as it is.
            DrawWithBar(n, [n] {
                DrawInterior(n);
                DrawLineNumber(n);
            });
        } else if (w.barShown) {
            // Back before the window's first step: its frame without the number.
            SetWindowFrame(n, w.frameStyle);
        } else {
            for (int i = 1; i <= w.height(); ++i) DrawInteriorRow(n, i, false);
        }
    } else {
        SetWindowFrame(n, w.frameStyle);
        if (v.barShown) DrawWithBar(n, [n, &v] { GoToLine(n, v.lineNumber); });
    }
}

void TraceSession::remember() {
    history_.push_back(Mark{lineStart_, sim_.size(), sim_.lineCount(), shownStep_, objectsFrom_, viewOf(1), viewOf(4)});
}

// Window n drawn whole again, with the bar and number that the replay showed in it.
void TraceSession::redraw(int n, bool barShown) {
    ShellWindow& w = g.win(n);
    SetWindowFrame(n, w.frameStyle);
    if (barShown && !w.barShown) DrawWithBar(n, [n, &w] { DrawInteriorRow(n, w.barRow); DrawLineNumber(n); });
}

void TraceSession::objectsAfterStep(int32_t linesBefore) {
    objectsFrom_ = linesBefore;
    updateObjects();
}

// The objects after the lines shown, with the changes after objectsFrom_ marked: only the rows
// that changed are drawn again (the window is on top, nothing else draws over it).
void TraceSession::updateObjects() {
    if (!objectsShown_) return;
    ShellWindow& w = g.win(kObjects);
    const int32_t top = w.topLine, bar = w.barRow, number = w.lineNumber;
    const auto changed = fillObjectsWindow(objects_.viewAt(sim_.lineCount(), objectsFrom_), objects_.isOpen());
    const bool withBar = w.frameStyle == 1;
    SelectScreenArea(kWorkArea);
    for (int i = 1; i <= w.height(); ++i) {
        int32_t k = w.topLine + i - 1;
        if (w.topLine != top || w.barRow != bar || (k <= kTextSlots && changed.test(static_cast<size_t>(k))))
            DrawInteriorRow(kObjects, i, withBar);
    }
    if (withBar && w.lineNumber != number) DrawLineNumber(kObjects);
}

void TraceSession::showObjects() {
    if (!objectsShown_) return;
    ShellWindow& w = g.win(kObjects);
    DrawWindow(kObjects, w.x1, w.y1, w.x2, w.y2, w.frameStyle, w.contour, w.fond, w.texte, w.barre);
}

void TraceSession::settleFiles() { sim_.sync(); }

void TraceSession::toggleObjects() {
    ShellWindow& w = g.win(kObjects);
    if (!objectsShown_) {
        if (!objectsOpened_) {
            objectsOpened_ = true;
            objects_.open(trace_.stamp().mtimeNs);
        }
        prepareObjectsWindow();
        objectsShown_ = true;
        w.isOpen = true;
        g.onTop = kObjects;
        objectsReturn_ = g.activeWindow;
        SetWindowFrame(g.activeWindow, 0);
        g.activeWindow = kObjects;
        w.frameStyle = 1;
        fillObjectsWindow(objects_.viewAt(sim_.lineCount(), objectsFrom_), objects_.isOpen());
        showObjects();
        return;
    }
    objectsShown_ = false;
    w.isOpen = false;
    w.frameStyle = 0;
    g.onTop = 0;
    if (g.activeWindow == kObjects) {
        g.activeWindow = objectsReturn_;
        g.win(g.activeWindow).frameStyle = 1;
    }
    // What the window covered: windows 1 and 4 drawn again, the active one last.
    bool bars[2] = {g.win(1).barShown, g.win(4).barShown};
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlack);
    con().textColor(kWhite);
    con().clrScr();
    int other = g.activeWindow == 1 ? 4 : 1;
    redraw(other, bars[other == 1 ? 0 : 1]);
    redraw(g.activeWindow, bars[g.activeWindow == 1 ? 0 : 1]);
}

void TraceSession::cycle(int direction) {
    if (!objectsShown_) {
        CycleActiveWindow(direction);
        return;
    }
    static constexpr int kOrder[3] = {1, 4, kObjects};
    int i = 0;
    while (i < 2 && kOrder[i] != g.activeWindow) ++i;
    int next = kOrder[(i + (direction > 0 ? 1 : 2)) % 3];
    g.cycleDirection = direction;
    SetWindowFrame(g.activeWindow, 0);
    g.activeWindow = next;
    SetWindowFrame(next, 1);
}

bool TraceSession::browseObjects(int scan) {
    if (g.activeWindow != kObjects || (scan != kScanHome && scan != kScanEnd)) return false;
    ShellWindow& w = g.win(kObjects);
    SelectScreenArea(kWorkArea);
    if (scan == kScanHome) {
        w.topLine = 1, w.barRow = 1, w.lineNumber = 1;
        DrawInterior(kObjects);
        DrawLineNumber(kObjects);
    } else if (w.lineCount > 0 && w.height() >= 1) {
        int height = w.height();
        w.topLine = GreaterOf(height * (w.lineCount / height), 1);
        w.barRow = w.lineCount % height;
        PageDown(kObjects, false);
    }
    return true;
}

bool TraceSession::stepBack() {
    if (history_.empty()) return false;
    const Mark m = history_.back();
    history_.pop_back();
    if (!trace_.seek(m.traceOffset)) FailOnFile(exchange::kTraceFile, errno);
    readTraceLine();
    traceEnded_ = false;
    shownStep_ = m.shownStep;
    sim_.truncate(m.simLines, m.simSize);
    restoreView(1, m.view1);
    restoreView(4, m.view4);
    // The objects as they were, with the changes of the step before marked.
    objectsFrom_ = m.objectsFrom;
    updateObjects();
    return true;
}

void TraceSession::step() {
    remember();
    const int32_t before = sim_.lineCount();
    showStep();
    // The lines of the step are kept until they are written; the line in hand is refilled, so
    // each one is copied out first.
    std::vector<std::string> texts;
    while (currentStep_ == shownStep_ && !trace_.atEnd()) {
        texts.emplace_back(exchange::traceText(traceLine_));
        readTraceLine();
    }
    sim_.append({texts.begin(), texts.end()});
    traceEnded_ = trace_.atEnd();
    showTrace();
    shownStep_ = currentStep_;
    objectsAfterStep(before);
}

void TraceSession::runToMarker(bool (*isMarker)(std::string_view line)) {
    remember();
    const int32_t before = sim_.lineCount();
    std::vector<std::string> texts;
    bool found = false;
    while (!found && !trace_.atEnd()) {
        texts.emplace_back(exchange::traceText(traceLine_));
        readTraceLine();
        found = isMarker(traceLine_);
    }
    if (found) {
        texts.emplace_back(exchange::traceText(traceLine_));
        shownStep_ = currentStep_;
    }
    sim_.append({texts.begin(), texts.end()});
    traceEnded_ = trace_.atEnd();
    showStep();
    showTrace();
    if (!traceEnded_) {
        readTraceLine();
        traceEnded_ = trace_.atEnd();
    }
    shownStep_ = currentStep_;
    objectsAfterStep(before);
}

void TraceSession::finish() {
    trace_.close();
    objects_.close();
    sim_.sync();
    g.onTop = 0;
    if (objectsShown_) {
        objectsShown_ = false;
        g.win(kObjects).isOpen = false;
        g.win(kObjects).frameStyle = 0;
        if (g.activeWindow == kObjects) g.activeWindow = objectsReturn_;
    }
    g.win(4).frameStyle = 0;
}

void TraceReplay() {
    struct Running {
        Running() { g.replayRunning = true; }
        ~Running() { g.replayRunning = false; }
    } running;
    TraceSession session;
    session.start();
    for (;;) {
        uint8_t ch = con().readByte();
        if (ch == kKeyEsc) {
            ShowStopBox();
            break;
        }
        if (ch != kKeyExtended) continue;
        uint8_t scan = con().readByte();
        // Only the steps read "Sim.Vlm" as the replay knows it; any other key may read it whole.
        if (scan != kScanF9 && scan != kScanCtrlF9 && scan != kScanCtrlF7 && scan != kScanShiftF9) session.settleFiles();
        switch (scan) {
            case kScanF9: session.step(); break;
            case kScanCtrlF9: session.runToMarker(exchange::hasLoopExitMarker); break;
            case kScanCtrlF7: session.runToMarker(exchange::hasModuleEndMarker); break;
            case kScanShiftF9: session.stepBack(); break;
            case kScanF2: session.toggleObjects(); break;
            case kScanF5: ZoomWindow(); break;
            case kScanF6: session.cycle(1); break;
            case kScanShiftF6: session.cycle(-1); break;
            case kScanF7: ShowClock(); break;
            case kScanF8: ColourMode(); ShowStatusLine(kStatusReplay); break;
            case kScanCtrlF5: MoveResizeMode(); ShowStatusLine(kStatusReplay); break;
            default:
                if (!session.browseObjects(scan)) BrowseKey(g.activeWindow, scan);
                break;
        }
        if (session.ended()) {
            ShowEndBox();
            break;
        }
    }
    session.finish();
}

}  // namespace shell
