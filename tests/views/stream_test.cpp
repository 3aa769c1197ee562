// The object stream: a group with sibling references round trips; damaged streams (unknown
// types, truncated data, wrong references) give an error state and never a crash.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/cluster.h"
#include "views/dialog.h"
#include "views/frame.h"
#include "views/inputline.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/statictext.h"
#include "views/stream.h"
#include "tests/views/support.h"

using namespace views;

namespace {

Dialog* sample() {
    auto* d = new Dialog(Rect(3, 2, 43, 14), "Essai");
    auto* in = new InputLine(Rect(3, 2, 30, 3), 40);
    in->data = "texte";
    d->insert(in);
    d->insert(new Label(Rect(2, 1, 20, 2), "~N~om", in));
    auto* bar = new ScrollBar(Rect(30, 4, 31, 9));
    bar->setParams(3, 0, 10, 2, 1);
    d->insert(bar);
    auto* list = new ListBox(Rect(3, 4, 30, 9), 1, bar);
    list->newList({"un", "deux", "trois"});
    d->insert(list);
    auto* rb = new RadioButtons(Rect(32, 4, 38, 6), {"~A~", "~B~"});
    rb->value = 1;
    d->insert(rb);
    d->insert(new Button(Rect(3, 10, 13, 12), "O~K~", cmOK, bfDefault));
    return d;
}

std::string streamOf(const View* v) {
    ObjectStream out;
    out.writeObject(v);
    return out.data();
}

TEST(Stream, GroupWithSiblingReferencesRoundTrips) {
    registerViewsTypes();
    Dialog* d = sample();
    std::string bytes = streamOf(d);
    ObjectStream in(bytes);
    View* v = in.readObject();
    ASSERT_TRUE(in.ok());
    auto* copy = dynamic_cast<Dialog*>(v);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title, "Essai");
    EXPECT_EQ(copy->getBounds(), Rect(3, 2, 43, 14));
    ASSERT_EQ(copy->children().size(), d->children().size());
    EXPECT_NE(copy->frame, nullptr);
    auto* label = dynamic_cast<Label*>(copy->at(2));
    auto* input = dynamic_cast<InputLine*>(copy->at(1));
    ASSERT_TRUE(label && input);
    EXPECT_EQ(label->link, input);   // the reference points at the copy's sibling
    EXPECT_EQ(input->data, "texte");
    auto* list = dynamic_cast<ListBox*>(copy->at(4));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->vScrollBar, copy->at(3));
    EXPECT_EQ(list->items, (std::vector<std::string>{"un", "deux", "trois"}));
    EXPECT_EQ(dynamic_cast<RadioButtons*>(copy->at(5))->value, 1);
    EXPECT_EQ(streamOf(copy), bytes);   // the copy stores the same bytes
    delete copy;
    delete d;
}

TEST(Stream, UnknownTypeIsAnError) {
    registerViewsTypes();
    ObjectStream in(std::string("\x39\x30\x00\x00", 4));   // type 12345
    EXPECT_EQ(in.readObject(), nullptr);
    EXPECT_EQ(in.status(), ObjectStream::stGetError);
}

TEST(Stream, EveryTruncationIsAnErrorWithoutACrash) {
    registerViewsTypes();
    Dialog* d = sample();
    std::string bytes = streamOf(d);
    delete d;
    for (size_t n = 0; n < bytes.size(); ++n) {
        ObjectStream in(bytes.substr(0, n));
        View* v = in.readObject();
        EXPECT_EQ(v, nullptr) << n;
        EXPECT_FALSE(in.ok()) << n;
    }
}

TEST(Stream, CorruptedBytesNeverCrash) {
    registerViewsTypes();
    Dialog* d = sample();
    std::string bytes = streamOf(d);
    delete d;
    // Flip each byte in turn: the result is either an error or a well-formed object.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string b = bytes;
        b[i] = static_cast<char>(b[i] ^ 0x5A);
        ObjectStream in(b);
        View* v = in.readObject();
        if (v) { EXPECT_TRUE(in.ok()); }
        delete v;
    }
}

TEST(Stream, ReferenceToAViewOfTheWrongClassIsAnError) {
    registerViewsTypes();
    auto* g = new Group(Rect(0, 0, 10, 10));
    auto* text = new StaticText(Rect(0, 0, 5, 1), "t");
    g->insert(text);
    g->insert(new Label(Rect(0, 1, 5, 2), "l", text));
    auto* bar = new ScrollBar(Rect(9, 0, 10, 10));
    g->insert(bar);
    auto* list = new ListBox(Rect(0, 2, 9, 9), 1, bar);
    g->insert(list);
    std::string bytes = streamOf(g);
    std::string listBytes = streamOf(list);
    delete g;
    // The list's vertical bar reference (sibling 3) is rewritten to point at the static text (1):
    // after its type (2 bytes), the view fields (22 bytes) and the horizontal bar reference.
    size_t pos = bytes.find(listBytes);
    ASSERT_NE(pos, std::string::npos);
    size_t vRef = pos + 2 + 22 + 2;
    ASSERT_EQ(bytes[vRef], 3);
    bytes[vRef] = 1;
    ObjectStream in(bytes);
    EXPECT_EQ(in.readObject(), nullptr);
    EXPECT_FALSE(in.ok());
}

}  // namespace
