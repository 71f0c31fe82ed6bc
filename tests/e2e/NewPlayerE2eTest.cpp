// A first start with no player: the Players screen, "New Player", a name
// typed into the text entry, a country chosen on the country screen with
// its flags, and the main screen greeting the new player, by clicks and
// keys on the real program; a name mended by a click on a letter of it
// in the text entry; a name being typed while the window is made again
// (Alt+Enter, a resize), kept, with the keys still working.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"

#include "engine/core/EngMisc.h"
#include "modules/UserClass.h"
#include "screens/UserNew.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The distinct colours (to 5 bits a channel) in the strip beside the list.
size_t FlagColours(const Screen &screen)
{
    std::set<uint32_t> colours;
    for (float y = 52; y < 372; y += 1)
        for (float x = 148; x < 168; x += 1)
            colours.insert(GamePixel(screen, x, y) & 0xF8F8F8);
    return colours.size();
}

// The name box of the text entry, in game units: the letters are drawn in
// its middle rows.
constexpr float NAME_LEFT = 263, NAME_RIGHT = 377, NAME_TOP = 216, NAME_BOTTOM = 238;

// A letter as drawn in the name box: the columns of its ink, in game units.
struct DrawnLetter {
    float left, right;
};

// The letters drawn in the name box, left to right: runs of columns with a
// bright pixel (the white text over the box's green); the spaces draw none,
// and the caret, drawn fainter, neither makes a run nor joins two.
std::vector<DrawnLetter> NameBoxLetters(const Screen &screen)
{
    const float scale_x = screen.width / 640.0f, scale_y = screen.height / 480.0f;
    std::vector<DrawnLetter> letters;
    bool in_letter = false;
    for (int px = static_cast<int>(NAME_LEFT * scale_x); px < static_cast<int>(NAME_RIGHT * scale_x); px++) {
        bool ink = false;
        for (int py = static_cast<int>(NAME_TOP * scale_y); py < static_cast<int>(NAME_BOTTOM * scale_y); py++)
            ink = ink || Brightness(screen.At(px, py)) > 500;
        if (ink && !in_letter)
            letters.push_back({px / scale_x, 0});
        if (ink)
            letters.back().right = (px + 1) / scale_x;
        in_letter = ink;
    }
    return letters;
}

// The count of letters a name draws (its spaces draw none).
size_t LettersOf(const std::string &name)
{
    return name.size() - std::count(name.begin(), name.end(), ' ');
}

class NewPlayerE2eTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // The program takes the player's own country from the locale.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "fr_FR.UTF-8", 1);
    }

    // From the Players screen to the New Player screen with its text entry
    // open: at once, or on a click on the name when the log-on name is
    // proposed.
    bool OpenNameEntry(Screen *screen)
    {
        Click(75, 447); // New Player
        if (!WaitForNewScreen(*screen, screen) || !WaitFor(NewPlayerScreenDrawn))
            return false;
        char logon[UserNewCC::NAME_SIZE] = "";
        EngMiscGetDefaultUsersName(logon, UserNewCC::NAME_LIMIT);
        if (UserNewIsNameValid(logon, UserNewCC::NAME_LIMIT, nullptr)) {
            SaveShot("NewPlayer_Proposed");
            *screen = Shot();
            Click(320, 217); // Name
            return WaitForNewScreen(*screen, screen);
        }
        return true;
    }

    // Waits until the name box shows every letter of the name.
    bool WaitForNameDrawn(const std::string &name, std::vector<DrawnLetter> *letters)
    {
        return WaitFor([&](const Screen &shot) {
            *letters = NameBoxLetters(shot);
            return letters->size() == LettersOf(name);
        });
    }
    bool WaitForNameDrawn(const std::string &name)
    {
        std::vector<DrawnLetter> letters;
        return WaitForNameDrawn(name, &letters);
    }

    // "Continue" on the New Player screen, which makes the player of that
    // name (at any shape of the window: the file tells).
    void ContinueAndExpectThePlayer(const char *name)
    {
        Click(320, 447); // Continue
        UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
        char always_load = 0;
        char country[8] = "";
        EXPECT_TRUE(WaitUntil([&] { return user.LoadUser(name, 1, &always_load, country) != 0; }))
            << "the player " << name;
        EXPECT_EQ(StopProgram(), 0);
    }
};

TEST_F(NewPlayerE2eTest, ANewPlayerIsNamedGivenACountryAndGreeted)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    SaveShot("NewPlayer_Players");
    Screen screen = Shot();

    ASSERT_TRUE(OpenNameEntry(&screen));
    SaveShot("NewPlayer_Entry");
    Type("Wren Hollis");
    Key("Return");
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_Named");

    Click(320, 292); // Country
    ASSERT_TRUE(WaitFor(CountryScreenDrawn));
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_Country");
    EXPECT_GT(FlagColours(screen), 12u) << "the flags beside the list";

    // France, the locale's country, is chosen and centred; Germany lies
    // four rows below it.
    Click(320, 307); // Germany
    ASSERT_TRUE(WaitFor([](const Screen &shot) { return CountryRowChosen(shot, 307); }));
    EXPECT_FALSE(CountryRowChosen(Shot(), 231)) << "France no longer chosen";
    SaveShot("NewPlayer_CountryChosen");
    Click(320, 442); // Continue
    ASSERT_TRUE(WaitFor(NewPlayerScreenDrawn));
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_WithCountry");

    Click(320, 447); // Continue
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_Main");
    EXPECT_EQ(StopProgram(), 0);

    UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
    char always_load = 0;
    char country[8] = "";
    ASSERT_TRUE(user.LoadUser("Wren Hollis", 1, &always_load, country));
    EXPECT_STREQ(country, "DE");
}

// A long name typed with a letter missing, mended by a click on the right
// half of the letter before the gap (found where the box draws it) and the
// letter typed there: the player is made with the mended name.
TEST_F(NewPlayerE2eTest, ALetterTypedAfterAClickOnTheNameGoesWhereTheClickWas)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    Screen screen = Shot();
    ASSERT_TRUE(OpenNameEntry(&screen));

    const std::string typed = "Hilde Munikhuis", mended = "Hilde Munnikhuis";
    Type(typed);
    std::vector<DrawnLetter> letters;
    ASSERT_TRUE(WaitForNameDrawn(typed, &letters)) << letters.size() << " letters drawn";
    SaveShot("NewPlayer_LongName");
    // The "n" of "Mun" is the eighth letter drawn (the space draws none).
    const DrawnLetter n = letters[7];
    Click(n.left + (n.right - n.left) * 0.75f, (NAME_TOP + NAME_BOTTOM) / 2);
    Type("n");
    ASSERT_TRUE(WaitForNameDrawn(mended, &letters)) << letters.size() << " letters drawn";
    SaveShot("NewPlayer_NameMended");

    Key("Return");
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_MendedName");
    Click(320, 447); // Continue
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    EXPECT_EQ(StopProgram(), 0);

    UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
    char always_load = 0;
    char country[8] = "";
    EXPECT_TRUE(user.LoadUser(mended.c_str(), 1, &always_load, country)) << "the player of the mended name";
}

// Alt+Enter pressed as fingers press it (Alt down, Return, Alt up) while the
// name is being typed: the window is made again, to full screen, between the
// press of Alt and its release. The entry opens again with the name so far,
// and BackSpace and Return still work in it.
TEST_F(NewPlayerE2eTest, AfterAltEnterInTheNameEntryBackSpaceAndReturnStillWork)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    Screen screen = Shot();
    ASSERT_TRUE(OpenNameEntry(&screen));
    Type("Wren");
    ASSERT_TRUE(WaitForNameDrawn("Wren"));

    m_display->KeyWith("Alt_L", "Return");
    XWindowRect window;
    ASSERT_TRUE(WaitUntil([&] {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
               window.width == SCREEN_WIDTH && window.height == SCREEN_HEIGHT;
    })) << "full screen";
    FollowClientSize(window.width, window.height);
    ASSERT_TRUE(WaitForNameDrawn("Wren"));
    SaveShot("NewPlayer_EntryAfterAltEnter");

    Type(" Hollisx");
    Key("BackSpace");
    ASSERT_TRUE(WaitForNameDrawn("Wren Hollis"));
    screen = Shot();
    Key("Return");
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("NewPlayer_NamedAfterAltEnter");
    ContinueAndExpectThePlayer("Wren Hollis");
}

// The window resized while a name is being typed: the screen is made again
// at the new size and the entry opens again with what was typed, taking
// keys. Its Return names the player; in the next entry, resized too,
// Escape brings back the name entered before, which "Continue" then makes.
TEST_F(NewPlayerE2eTest, AResizeWhileANameIsTypedKeepsItAndTheEarlierName)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    Screen screen = Shot();
    ASSERT_TRUE(OpenNameEntry(&screen));

    const struct {
        int width, height;
        const char *typed, *then_typed;
        bool cancel; // the entry answered by Escape, or else Return
    } rounds[] = {
        {800, 600, "Ada", "m", false},
        {CLIENT_WIDTH, CLIENT_HEIGHT, "Bo", "b", true},
    };
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.typed);
        if (round.cancel) {
            Click(320, 217); // Name
            ASSERT_TRUE(WaitForNewScreen(screen, &screen));
        }
        Type(round.typed);
        ASSERT_TRUE(WaitForNameDrawn(round.typed));
        ASSERT_TRUE(ResizeWindow(round.width, round.height));
        ASSERT_TRUE(WaitFor([&](const Screen &shot) {
            return shot.width == round.width && NameBoxLetters(shot).size() == LettersOf(round.typed);
        }));
        SaveShot(std::string("NewPlayer_EntryAfterResizeTo") + std::to_string(round.width));
        Type(round.then_typed);
        ASSERT_TRUE(WaitForNameDrawn(std::string(round.typed) + round.then_typed))
            << "the entry opened again takes keys";
        screen = Shot();
        // Escape ends the editing, a second Escape is Cancel.
        if (round.cancel)
            Key("Escape");
        Key(round.cancel ? "Escape" : "Return");
        ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    }
    SaveShot("NewPlayer_EarlierNameAfterResize");
    ContinueAndExpectThePlayer("Adam");
    EXPECT_FALSE(std::filesystem::exists(modules_test::UsersFolder() / "Bob.usr")) << "the cancelled name";
}

} // namespace
