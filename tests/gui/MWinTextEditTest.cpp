// The text edit: typing through WM_CHAR bytes against the limit and the
// filters, the editing keys, accept and cancel written back into the bound
// buffer, limits changed while bound or editing never overrunning a buffer,
// and an end-of-editing notice that removes the screen on every path that
// ends the editing; the caret drawn, and a click placing it, where the
// letters are drawn, in the game's name box and in a plain field, and a text
// of the whole limit kept when editing starts again. Paste and copy need the
// system clipboard: MWinControlsDisplayTest.
#include "tests/support/GuiTestKit.h"

#include "engine/runtime/EngWindowInput.h"
#include "platform/win32/Win32Input.h"
#include "tests/engine/graphics/FontTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kBackspace = 8, kEnter = 13, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kDelete = 46;

class MWinTextEditTest : public GuiTest {
protected:
    MWinWindow *window = nullptr;
    MWinButton *edit = nullptr;

    void SetUp() override
    {
        GuiTest::SetUp();
        window = AddWindow(AddCollection("Main"), "Win", 100, 100, 300, 100);
        edit = window->AddButton("Name", MWBT_TEXT_EDIT, "White", "", 10, 10, 200, 30);
        edit->SetFont("Main");
        edit->SetTextAlign(MWTA_LEFT);
        edit->TextEditSetLength(20);
    }

    // A click on the control starts editing.
    void StartEditing()
    {
        Click(150, 125);
        ASSERT_TRUE(edit->TextEditIsEditing());
    }

    void Type(const std::string &text)
    {
        for (unsigned char ch : text)
            Char(ch);
    }

    std::string Text() { return edit->GetTextP() ? edit->GetTextP() : ""; }
};

struct EndEvent {
    int calls = 0;
    int event = -9;
};

void RecordEnd(MWin *, _MWinButtonCallbackInfo *info, int, int, void *user)
{
    EndEvent *e = static_cast<EndEvent *>(user);
    e->calls++;
    e->event = info->m_text_edit_event;
}

// A window of 1280 x 960 pixels: two pixels to a unit each way.
class MWinTextEditBigWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        parms = WindowParms(1, 1280, 960);
        GuiTest::SetUp();
    }
};

TEST_F(MWinTextEditBigWindowTest, MovingTheCursorToAnEditStartsEditingWithThePointerOnIt)
{
    MWinWindow *window = AddWindow(AddCollection("Main"), "Win", 100, 100, 300, 100);
    MWinButton *edit = window->AddButton("Name", MWBT_TEXT_EDIT, "White", "", 10, 10, 200, 30);
    edit->TextEditSetLength(20);
    ASSERT_TRUE(eng_screen_windowed);
    edit->TextEditMoveCursorToButtonAndTurnOnEditing();
    EXPECT_TRUE(edit->TextEditIsEditing());
    // The centre (210, 125), ten units lower in windowed mode, in pixels.
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    ASSERT_TRUE(ScreenToClient(program->GetWindow()->GetWindowHandle(), &cursor));
    EXPECT_EQ(cursor.x, 420);
    EXPECT_EQ(cursor.y, 270);
}

TEST_F(MWinTextEditTest, TypingAgainstTheLimitAndTheFilters)
{
    // Each row: filter, limit, the bytes typed, the text that results.
    struct Row {
        int filter;
        int limit;
        std::string typed;
        std::string expected;
    };
    const Row rows[] = {
        {0, 5, "abcdefg", "abcde"},
        {0, 20, "Jos\xE9 M\xFCller", "Jos\xE9 M\xFCller"}, // 1252 accented letters pass as bytes
        {0, 20, "#1 $5", "#1 $5"},                           // '#' and '$' are characters, not End and Home
        {0, 20, "a\x01\x7f" "b", "a\x7f" "b"},               // control bytes below 32 are not text
        {1, 20, "-12.5", "-12.5"},
        {1, 20, "-1-2..5", "-12.5"},
        {1, 20, "1-x", "1"},
        {1, 20, ".5-", ".5"},
        {2, 20, "123.456", "123.456"},
        {2, 20, "1234", "123"},
        {2, 20, ".1", "1"},
        {2, 20, "1..2", "1.2"},
        {3, 20, "a b\tc", "abc"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        edit->TextEditSetText("");
        edit->TextEditSetFilter(row.filter);
        edit->TextEditSetLength(row.limit);
        StartEditing();
        Type(row.typed);
        EXPECT_EQ(Text(), row.expected);
        Key(kEnter);
        EXPECT_FALSE(edit->TextEditIsEditing());
        EXPECT_EQ(Text(), row.expected);
    }
}

TEST_F(MWinTextEditTest, EditingKeysMoveTheCaretAndDelete)
{
    edit->TextEditSetText("hello");
    StartEditing();
    EXPECT_EQ(edit->TextEditGetCursor(), 5) << "editing starts with the caret at the end";
    struct Step {
        int key;
        std::string typed;
        std::string text;
        int caret;
    };
    const Step steps[] = {
        {kHome, "", "hello", 0},     {kBackspace, "", "hello", 0}, {kDelete, "", "ello", 0},
        {kRight, "", "ello", 1},     {0, "X", "eXllo", 2},         {kEnd, "", "eXllo", 5},
        {kDelete, "", "eXllo", 5},   {kBackspace, "", "eXll", 4},  {kLeft, "", "eXll", 3},
        {kLeft, "", "eXll", 2},      {0, "#", "eX#ll", 3},
    };
    for (const Step &s : steps) {
        if (s.key)
            Key(s.key);
        Type(s.typed);
        EXPECT_EQ(Text(), s.text) << "after key " << s.key << s.typed;
        EXPECT_EQ(edit->TextEditGetCursor(), s.caret) << "after key " << s.key << s.typed;
    }
}

TEST_F(MWinTextEditTest, EnterAndEscapeWriteTheBoundBufferAndReportAcceptOrCancel)
{
    char name[8] = "Ann";
    edit->TextEditRegisterString(name, sizeof(name));
    EXPECT_EQ(edit->TextEditGetLength(), 7);
    EXPECT_EQ(Text(), "Ann");
    EndEvent end;
    ASSERT_TRUE(edit->SetCallback(RecordEnd, 0, 0, &end, 1));

    StartEditing();
    Type("ie");
    Key(kEnter);
    EXPECT_STREQ(name, "Annie");
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(end.event, 1);

    StartEditing();
    Type("!");
    Key(kEscape);
    EXPECT_STREQ(name, "Annie!") << "cancelling writes the text too";
    EXPECT_EQ(end.event, 0);

    // The bound int receives the number when no text buffer is bound.
    MWinButton *number = window->AddButton("Num", MWBT_TEXT_EDIT, "White", "", 10, 50, 200, 30);
    number->TextEditSetLength(6);
    int value = 0;
    number->RegisterIntVariable(&value, 1);
    Click(150, 165);
    ASSERT_TRUE(number->TextEditIsEditing());
    Type("42");
    Key(kEnter);
    EXPECT_EQ(value, 42);
}

TEST_F(MWinTextEditTest, ALimitRaisedAfterBindingOrWhileEditingOverrunsNoBuffer)
{
    // The caller's buffer holds 6 bytes: a later, larger limit must not
    // write past it (AddressSanitizer catches an overrun of the heap copy).
    char *name = new char[6];
    std::strcpy(name, "ab");
    edit->TextEditRegisterString(name, 6);
    edit->TextEditSetLength(100);
    StartEditing();
    Type("cdefghijkl");
    Key(kEnter);
    EXPECT_STREQ(name, "abcde");
    delete[] name;

    // Unbound: the limit grows while editing and the edit buffer grows with it.
    MWinButton *free_edit = window->AddButton("Free", MWBT_TEXT_EDIT, "White", "", 10, 50, 200, 30);
    free_edit->TextEditSetLength(3);
    Click(150, 165);
    ASSERT_TRUE(free_edit->TextEditIsEditing());
    Type("abcdef");
    EXPECT_STREQ(free_edit->GetTextP(), "abc");
    free_edit->TextEditSetLength(300);
    Type(std::string(290, 'x'));
    EXPECT_EQ(std::strlen(free_edit->GetTextP()), 293u);
    free_edit->TextEditSetLength(2);
    EXPECT_STREQ(free_edit->GetTextP(), "ab") << "a lowered limit cuts the text";
    Key(kEnter);
    EXPECT_STREQ(free_edit->GetTextP(), "ab");

    free_edit->TextEditSetLength(600);
    EXPECT_EQ(free_edit->TextEditGetLength(), 511);
    EXPECT_TRUE(LogHasLine("Length too long: 600"));
}

TEST_F(MWinTextEditTest, TabIntoATextEditStartsEditingAndTabOutEndsIt)
{
    MWinButton *other = window->AddButton("Other", MWBT_TEXT_EDIT, "White", "", 10, 50, 200, 30);
    other->TextEditSetLength(10);
    StartEditing();
    Type("hi");
    Key(9);
    EXPECT_FALSE(edit->TextEditIsEditing());
    EXPECT_EQ(Text(), "hi");
    EXPECT_TRUE(other->TextEditIsEditing());
    EXPECT_TRUE(mwin->IsAnyButtonEditing());
}

TEST_F(MWinTextEditTest, AnEndOfEditingNoticeThatRemovesTheScreenEndsWhatEndedTheEditing)
{
    // The screen's controller leaves the screen when the name is entered;
    // whatever ended the editing touches nothing of it afterwards.
    TestController controller;
    controller.on_press = [this](MWinButton *, _MWinButtonCallbackInfo *info) {
        if (std::string(info->m_button_id) == "Name")
            mwin->GetDesktop()->RemoveCollection("Form");
        return char(1);
    };
    const struct Case {
        const char *name;
        // Another control made active by the screen while the name is edited.
        bool other_active;
        std::function<void(MWinButton *edit)> end;
    } cases[] = {
        {"disabled", false, [](MWinButton *e) { e->Disable(); }},
        {"hidden", false, [](MWinButton *e) { e->Hide(); }},
        {"Tab to the next control", false, [this](MWinButton *) { Key(9); }},
        {"a press beside it", true, [this](MWinButton *) { Press(); }},
        {"a move beside it", true, [this](MWinButton *) { MoveMouse(360, 180); }},
        {"a press in another window", false, [this](MWinButton *) { Click(200, 350); }},
    };
    mwin->GetDesktop()->RemoveCollection("Main");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MWinWindow *form = AddWindow(AddCollection("Form"), "Win", 100, 100, 300, 100);
        form->SetController(&controller);
        MWinButton *name = form->AddButton("Name", MWBT_TEXT_EDIT, "White", "", 10, 10, 200, 30);
        name->TextEditSetLength(20);
        MWinButton *other = form->AddButton("Other", MWBT_PUSH, "White", "", 10, 50, 100, 30);
        AddWindow(form->GetCollection(), "Side", 100, 300, 300, 100)->SetController(&controller);
        controller.presses.clear();
        MoveMouse(350, 170);
        ASSERT_TRUE(name->TextEditTurnOnEditing(1));
        if (c.other_active)
            other->Activate();

        c.end(name);
        EXPECT_EQ(controller.presses, std::vector<std::string>{"Name"});
        EXPECT_EQ(mwin->GetDesktop()->GetCollectionFromID("Form", 0), nullptr);
        EXPECT_FALSE(mwin->IsAnyButtonEditing());
        // Under AddressSanitizer any read of the removed controls fails the test.
        Release();
        MoveMouse(200, 200);
    }
}

// The letters of a field as drawn, read from the recorded glyph draws: the
// pen position before each letter and after the last (the letter
// boundaries), and the middle of the caret when it is drawn.
struct DrawnField {
    std::vector<float> bounds;
    bool caret = false;
    float caret_x = 0;
};

// The fields the text edit serves: the game's name box (the popups' text
// entry in the game's popup style: centred, text scale 1.2, limit 19), a
// left-aligned field at text scale 1 (limit 20), that field showing stars,
// and the field right-aligned at text scale 1.5.
enum Field { NAME_BOX, LEFT, PASSWORD, RIGHT };

const char *FieldName(Field field)
{
    const char *names[] = {"name box", "left-aligned at scale 1", "password", "right-aligned at scale 1.5"};
    return names[field];
}

class MWinTextEditDrawnTest : public MWinTextEditTest {
protected:
    char name[20] = "";
    char bound[21] = "";
    std::vector<int> answers;

    static void Answered(MWin *, char result, void *user)
    {
        static_cast<MWinTextEditDrawnTest *>(user)->answers.push_back(result);
    }

    // The field with editing on and nothing typed.
    MWinButton *Open(Field field)
    {
        if (field != NAME_BOX) {
            bound[0] = 0;
            edit->TextEditRegisterString(bound, sizeof(bound));
            edit->TextEditSetPassword(field == PASSWORD);
            edit->SetTextAlign(field == RIGHT ? MWTA_RIGHT : MWTA_LEFT);
            edit->SetTextScale(field == RIGHT ? 1.5f : 1, field == RIGHT ? 1.5f : 1);
            StartEditing();
            return edit;
        }
        mwin->PopupSetStyle("White", "Grey", "Main", "White", "Main", 1, 1, 1, 0.7f, 1.2f, 1.2f, 1, 1, 1, 0.7f, 1.4f,
                            1.4f, 1);
        name[0] = 0;
        answers.clear();
        EXPECT_TRUE(mwin->PopupGetText(nullptr, "Enter name:", name, sizeof(name), Answered, this));
        MWinButton *box = mwin->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "TEXTEDIT", 0);
        EXPECT_NE(box, nullptr);
        if (!box)
            return edit;
        EXPECT_EQ(box->TextEditGetLength(), 19);
        EXPECT_TRUE(box->TextEditIsEditing());
        // The entry moved the pointer onto itself; the kit's pointer follows.
        _Dimension d;
        box->GetScreenDimension(&d);
        MoveMouse(d.x + d.w / 2, d.y + d.h / 2);
        return box;
    }

    void Close(Field field)
    {
        if (field == NAME_BOX)
            mwin->PopupCloseIfOn();
        else if (edit->TextEditIsEditing())
            Key(kEscape);
    }

    // The text as the field shows it.
    static std::string Shown(Field field, const std::string &text)
    {
        return field == PASSWORD ? std::string(text.size(), '*') : text;
    }

    DrawnField Drawn(MWinButton *field, const std::string &shown)
    {
        D3D9RecordingReset();
        mwin->RenderMain();
        mwin->RenderPopups();
        _Dimension d;
        field->GetScreenDimension(&d);
        // The field's glyphs: their origins lie in its row (y up from the bottom).
        std::vector<const D3D9RecordedDraw *> glyphs;
        for (const D3D9RecordedDraw &draw : D3D9RecordingGetDraws()) {
            float y = 480 - draw.state.world.m[3][1];
            if (draw.state.fvf == (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1) && draw.state.world.m[3][0] != 0 &&
                y > d.y - d.h / 2 && y < d.y + d.h * 1.5f)
                glyphs.push_back(&draw);
        }
        DrawnField drawn;
        // A glyph's pen position: its origin less its scaled x offset.
        auto pen = [this](const D3D9RecordedDraw *g, unsigned char code) {
            return g->state.world.m[3][0] - g->state.world.m[0][0] * EngFontTestAccess::Placement(font, code)[0];
        };
        auto advance = [this](const D3D9RecordedDraw *g, unsigned char code) {
            return g->state.world.m[0][0] * EngFontTestAccess::Placement(font, code)[2];
        };
        size_t letters = shown.size();
        // The caret is drawn after the text at a lower alpha.
        if (glyphs.size() == letters + 1 &&
            glyphs.back()->state.material.Emissive.a < glyphs.front()->state.material.Emissive.a * 0.8f) {
            drawn.caret = true;
            drawn.caret_x = pen(glyphs.back(), 'I') + advance(glyphs.back(), 'I') / 2;
            glyphs.pop_back();
        }
        EXPECT_EQ(glyphs.size(), letters) << "the letters of \"" << shown << "\" drawn in the field";
        if (glyphs.size() != letters || letters == 0)
            return drawn;
        for (size_t i = 0; i < letters; i++)
            drawn.bounds.push_back(pen(glyphs[i], shown[i]));
        drawn.bounds.push_back(pen(glyphs.back(), shown.back()) + advance(glyphs.back(), shown.back()));
        return drawn;
    }

    // The field as drawn in a phase of the blink that shows the caret: the
    // frames go on, on the program clock, until it shows.
    DrawnField DrawnWithCaret(MWinButton *field, const std::string &shown)
    {
        for (int frame = 0; frame < 200; frame++) {
            DrawnField drawn = Drawn(field, shown);
            if (drawn.caret)
                return drawn;
            VirtualClock::Advance(100);
            mwin->Tick();
        }
        ADD_FAILURE() << "the caret is never drawn";
        return {};
    }
};

TEST_F(MWinTextEditDrawnTest, TheCaretIsDrawnWhereTheLetterAfterItIsDrawn)
{
    const struct {
        Field field;
        const char *typed;
    } cases[] = {
        {NAME_BOX, "ABCDEF"},
        {NAME_BOX, "ABCDEFGHIJKL"},        // a little wider than the box: shrunk to fit
        {NAME_BOX, "WWWWWWWWWWWWWWWWWWW"}, // and to less than half
        {LEFT, "ABCDEFGH"},
        {LEFT, "WWWWWWWWWWWWWWWWWWWW"},
        {PASSWORD, "ABCDEFGH"},
        {RIGHT, "ABCDEFG"},
        {RIGHT, "ABCDEFGHIJKL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(FieldName(c.field)) + ", " + c.typed);
        MWinButton *field = Open(c.field);
        Type(c.typed);
        const std::string shown = Shown(c.field, c.typed);
        const int length = static_cast<int>(shown.size());
        ASSERT_EQ(field->TextEditGetCursor(), length);
        DrawnField drawn = DrawnWithCaret(field, shown);
        ASSERT_EQ(drawn.bounds.size(), shown.size() + 1);
        EXPECT_NEAR(drawn.caret_x, drawn.bounds[length], 0.5f) << "after typing, at the end of the drawn text";

        // Moved by the keys, the caret stands before the letter it is at.
        Key(kHome);
        for (int at = 0; at <= length; at += 3) {
            EXPECT_NEAR(DrawnWithCaret(field, shown).caret_x, drawn.bounds[at], 0.5f) << "at letter " << at;
            for (int step = 0; step < 3; step++)
                Key(kRight);
        }
        Close(c.field);
    }
}

TEST_F(MWinTextEditDrawnTest, AClickPutsTheCaretAtTheNearestBoundaryOfTheDrawnLetters)
{
    // A click on a letter, a share of its drawn width from its left edge,
    // puts the caret at the letter boundary nearest it and a typed letter
    // goes there.
    const struct {
        Field field;
        const char *typed;
        int letter;
        float share;
        int caret;
    } cases[] = {
        {NAME_BOX, "ABCDEF", 2, 0.3f, 2},
        {NAME_BOX, "ABCDEF", 2, 0.7f, 3},
        {NAME_BOX, "ABCDEFGHIJKL", 5, 0.3f, 5},
        {NAME_BOX, "ABCDEFGHIJKL", 5, 0.7f, 6},
        {NAME_BOX, "ABCDEFGHIJKL", 0, 0.2f, 0},
        {NAME_BOX, "ABCDEFGHIJKL", 11, 0.8f, 12},
        {NAME_BOX, "WWWWWWWWWWWWWWWWWWW", 9, 0.3f, 9},
        {NAME_BOX, "WWWWWWWWWWWWWWWWWWW", 18, 0.9f, 19},
        {LEFT, "ABCDEFGH", 3, 0.3f, 3},
        {LEFT, "ABCDEFGH", 3, 0.7f, 4},
        {LEFT, "WWWWWWWWWWWWWWWWWWWW", 12, 0.3f, 12},
        {PASSWORD, "ABCDEFGH", 2, 0.3f, 2},
        {PASSWORD, "ABCDEFGH", 2, 0.7f, 3},
        {RIGHT, "ABCDEFG", 4, 0.3f, 4},
        {RIGHT, "ABCDEFG", 4, 0.7f, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(FieldName(c.field)) + ", " + c.typed + ", letter " + std::to_string(c.letter) +
                     " at " + std::to_string(c.share));
        MWinButton *field = Open(c.field);
        Type(c.typed);
        const std::string shown = Shown(c.field, c.typed);
        DrawnField drawn = Drawn(field, shown);
        ASSERT_EQ(drawn.bounds.size(), shown.size() + 1);
        _Dimension d;
        field->GetScreenDimension(&d);
        const float left = drawn.bounds[c.letter], right = drawn.bounds[c.letter + 1];
        Click(left + (right - left) * c.share, d.y + d.h / 2);
        ASSERT_TRUE(field->TextEditIsEditing());
        EXPECT_EQ(field->TextEditGetCursor(), c.caret);
        EXPECT_NEAR(DrawnWithCaret(field, shown).caret_x, drawn.bounds[c.caret], 0.5f) << "drawn beside the letter";

        // Typed, the letter goes in at the caret unless the text is full.
        std::string expected = c.typed;
        if (static_cast<int>(expected.size()) < field->TextEditGetLength())
            expected.insert(c.caret, "x");
        Char('x');
        EXPECT_EQ(std::string(field->GetTextP()), expected);
        Close(c.field);
    }

    // Beside the text, inside the field: the nearest end of the text.
    MWinButton *field = Open(NAME_BOX);
    Type("ABC");
    _Dimension d;
    field->GetScreenDimension(&d);
    Click(d.x + 2, d.y + d.h / 2);
    EXPECT_EQ(field->TextEditGetCursor(), 0);
    Click(d.x + d.w - 2, d.y + d.h / 2);
    EXPECT_EQ(field->TextEditGetCursor(), 3);
    Close(NAME_BOX);
}

TEST_F(MWinTextEditDrawnTest, ATextOfTheWholeLimitSurvivesEscapeAndASecondStartOfEditing)
{
    for (Field field_kind : {NAME_BOX, LEFT}) {
        SCOPED_TRACE(FieldName(field_kind));
        MWinButton *field = Open(field_kind);
        const int limit = field->TextEditGetLength();
        const std::string full = std::string("Bartholomew Ashdown Smith").substr(0, limit);
        Type(full + "xyz");
        ASSERT_EQ(std::string(field->GetTextP()), full);

        // Escape ends the editing (the box stays open); a click on the field
        // starts it again with the whole text and the caret at its end.
        Key(kEscape);
        ASSERT_FALSE(field->TextEditIsEditing());
        if (field_kind == NAME_BOX) {
            mwin->Tick();
            ASSERT_TRUE(mwin->IsPopupOn());
        }
        _Dimension d;
        field->GetScreenDimension(&d);
        Click(d.x + d.w / 2, d.y + d.h / 2);
        ASSERT_TRUE(field->TextEditIsEditing());
        EXPECT_EQ(field->TextEditGetCursor(), limit);
        // A frame or two of blinking shows the edited text.
        DrawnWithCaret(field, full);
        EXPECT_EQ(std::string(field->GetTextP()), full);

        // OK gives the whole text back.
        Key(kEnter);
        if (field_kind == NAME_BOX) {
            mwin->Tick();
            EXPECT_EQ(answers, std::vector<int>{1});
            EXPECT_STREQ(name, full.c_str());
            EXPECT_FALSE(mwin->IsPopupOn());
        } else {
            EXPECT_STREQ(bound, full.c_str());
        }
        Close(field_kind);
    }
}

} // namespace
