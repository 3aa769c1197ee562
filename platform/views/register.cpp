// Registration of the library's stream types.
#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/frame.h"
#include "views/history.h"
#include "views/inputline.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/scroller.h"
#include "views/statictext.h"
#include "views/stream.h"

namespace views {

// Fills the table that ObjectStream::readObject() consults through StreamRegistry::make(), so it
// has to run before the first object is read; a type number without a factory puts the stream in
// stGetError. The constructor arguments are only placeholders: readObject() calls load() on the
// new object straight away and deletes it if that fails. A second call does no harm, because add()
// assigns by type number and replaces each factory with an equal one.
void registerViewsTypes() {
    StreamRegistry::add(kTypeView, [] { return new View(Rect(0, 0, 1, 1)); });
    StreamRegistry::add(kTypeFrame, [] { return new Frame(Rect(0, 0, 1, 1)); });
    // One column by three rows makes vertical() true and length() 1, so the placeholder has both
    // arrows and one cell between them.
    StreamRegistry::add(kTypeScrollBar, [] { return new ScrollBar(Rect(0, 0, 1, 3)); });
    StreamRegistry::add(kTypeScroller, [] { return new Scroller(); });
    StreamRegistry::add(kTypeListViewer, [] { return new ListViewer(); });
    StreamRegistry::add(kTypeGroup, [] { return new Group(Rect(0, 0, 1, 1)); });
    StreamRegistry::add(kTypeWindow, [] { return new Window(); });
    StreamRegistry::add(kTypeDialog, [] { return new Dialog(); });
    StreamRegistry::add(kTypeInputLine, [] { return new InputLine(); });
    StreamRegistry::add(kTypeButton, [] { return new Button(); });
    StreamRegistry::add(kTypeRadioButtons, [] { return new RadioButtons(); });
    StreamRegistry::add(kTypeCheckBoxes, [] { return new CheckBoxes(); });
    StreamRegistry::add(kTypeListBox, [] { return new ListBox(); });
    StreamRegistry::add(kTypeSortedListBox, [] { return new SortedListBox(); });
    StreamRegistry::add(kTypeStaticText, [] { return new StaticText(); });
    StreamRegistry::add(kTypeLabel, [] { return new Label(); });
    StreamRegistry::add(kTypeHistory, [] { return new HistoryButton(); });
    StreamRegistry::add(kTypeBackground, [] { return new Background(Rect(0, 0, 1, 1), 0xB0); });
    StreamRegistry::add(kTypeDesktop, [] { return new Desktop(Rect(0, 0, 1, 1)); });
}

}  // namespace views
