/*
 * Exercises the engine's miscellaneous helpers on the Windows build run headless: the platform's
 * facts, the seeded generator and the float, range and chance draws built on it, float and timer
 * helpers, the throb, text and file-name helpers, dates, the clock, waits, popups with the message
 * queue they clear, the desktop's area and the user's folders and name. Every test starts from a
 * reset engine with seed 12345 and program time 0, so each draw sequence and timer is the same on
 * every run. Errors are checked through the engine's stored log lines (StoredLines, ErrorLine) or
 * their count, and silent failures through a count of zero.
 */
#include "engine/core/EngMisc.h"
#include "engine/core/EngDebug.h"
#include "engine/runtime/EngMain.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Input.h"
#include "tests/support/TestHooks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixture for the tests that need no more than a fresh engine: the reset, then a known seed and a
// known program time.
class EngMiscTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that the seed and the time set after it are what each test
        // starts from; tests that reset again mid-way expect StoredLines to hold only the lines
        // logged after it.
        ResetEngineForTest();
        EngMiscRandSeed(12345);
        eng_main_program_time = 0.0;
    }
};

TEST_F(EngMiscTest, TheProgramIsADesktopProgramWithTheNormalLayout)
{
    EXPECT_TRUE(EngMiscIsDesktopPlatform());
    EXPECT_FALSE(EngMiscIsTabletPlatform());
    EXPECT_STREQ(EngMiscGetPlatformName(), "Windows");

    // The orientation values are taken as ordered: the two portrait ones at or below
    // EO_PORTRAIT_FLIPPED and the two landscape ones from EO_LANDSCAPE up, which the two
    // comparisons below rely on; in each, -1 gives layout 0, the normal one.
    for (int orientation : {EO_PORTRAIT, EO_PORTRAIT_FLIPPED, EO_LANDSCAPE, EO_LANDSCAPE_FLIPPED}) {
        EngMainSetOrientation(orientation);
        EXPECT_EQ(EngMainGetOrientation(), orientation);
        EXPECT_EQ(EngMainIsPortrait(), orientation <= EO_PORTRAIT_FLIPPED);
        EXPECT_EQ(EngMainIsLandscape(), orientation >= EO_LANDSCAPE);
        EXPECT_EQ(EngLayoutGetLayoutNumber(-1), 0);
        EXPECT_FALSE(EngLayoutIsNotNormalLayout(-1));
    }
    // Back to portrait for the explicit numbers: a layout number asked for comes back as given,
    // and any number other than 0 counts as not normal.
    EngMainSetOrientation(EO_PORTRAIT);
    EXPECT_EQ(EngLayoutGetLayoutNumber(3), 3);
    EXPECT_EQ(EngLayoutGetLayoutNumber(0), 0);
    EXPECT_TRUE(EngLayoutIsNotNormalLayout(4));
}

TEST_F(EngMiscTest, TheGeneratorGives15BitValuesInASeededSequence)
{
    std::vector<int> first;
    int highest = 0;
    // 100000 draws give the 15-bit range a fair chance to be used: every value within
    // 0..ENG_MISC_RAND_MAX and the highest above 32000, near the 32767 top.
    for (int i = 0; i < 100000; i++) {
        int value = EngMiscRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, ENG_MISC_RAND_MAX);
        highest = std::max(highest, value);
        if (i < 20)
            first.push_back(value);
    }
    EXPECT_GT(highest, 32000);
    // 12345 is the fixture's seed, so reseeding with it must replay the twenty draws recorded from
    // the test's start.
    EngMiscRandSeed(12345);
    for (int expected : first)
        EXPECT_EQ(EngMiscRand(), expected);
    // A different seed gives a different first draw; only the first value is compared.
    EngMiscRandSeed(54321);
    EXPECT_NE(EngMiscRand(), first[0]);
}

TEST_F(EngMiscTest, RandFloatStepsBySizeAndNeverReachesItsMax)
{
    // With the sign flag set, a limit so small that the draw comes to zero steps gives exactly 0,
    // and a positive zero, so a zero is never given a sign; a zero limit gives 0 as well.
    EXPECT_EQ(EngMiscRandFloat(0.000001f, 1), 0.0f);
    EXPECT_FALSE(std::signbit(EngMiscRandFloat(0.000001f, 1))) << "never negated";
    EXPECT_EQ(EngMiscRandFloat(0.0f, 0), 0.0f);

    struct Case {
        float max;
        float step;
    };
    // Each case has 5000 steps below its limit (5 / 0.001, 0.5 / 0.0001, 50 / 0.01), fewer than
    // the generator's 32768 values, so every draw is a whole number of steps and the top draws
    // come within the last one percent; a negative limit draws from its magnitude and never gives
    // a negative value without the flag.
    for (Case c : {Case{5.0f, 0.001f}, Case{-5.0f, 0.001f}, Case{0.5f, 0.0001f}, Case{50.0f, 0.01f}}) {
        SCOPED_TRACE(c.max);
        float top = 0.0f;
        for (int i = 0; i < 20000; i++) {
            float r = EngMiscRandFloat(c.max, 0);
            ASSERT_GE(r, 0.0f);
            ASSERT_LT(r, std::fabs(c.max));
            float steps = r / c.step;
            ASSERT_NEAR(steps, std::round(steps), 0.01f) << r;
            top = std::max(top, r);
        }
        // 0.99 of the limit is 4950 of the 5000 steps: 20000 draws reach past it.
        EXPECT_GT(top, std::fabs(c.max) * 0.99f);
    }
    // With step 1 the draw reaches only the generator's own range.
    for (int i = 0; i < 1000; i++)
        ASSERT_LE(EngMiscRandFloat(50000.0f, 0), 32767.0f);
    // Limits beyond every range: no step count to convert, or more than an int holds.
    EXPECT_EQ(EngMiscRandFloat(std::nanf(""), 1), 0.0f);
    // A NaN upper bound leaves no step count to work with: the lower bound comes back unchanged.
    EXPECT_EQ(EngMiscRandFloatInRange(1.0f, std::nanf(""), 0), 1.0f);
    // An infinite limit, or one whose step count would not fit an int, still gives a value within
    // the generator's range, and without any debug message.
    EXPECT_LE(EngMiscRandFloat(HUGE_VALF, 0), 32767.0f);
    EXPECT_LE(EngMiscRandFloat(3e38f, 0), 32767.0f);
    EXPECT_EQ(DebugGetNumMessages(), 0);

    // With the flag set the sign is drawn too: a hundred draws show both signs.
    bool negative = false, positive = false;
    for (int i = 0; i < 100; i++) {
        float r = EngMiscRandFloat(5.0f, 1);
        negative |= r < 0;
        positive |= r > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(EngMiscTest, RangesFlipTheirSignOnTheCoinAsTheyShould)
{
    // The coin is the generator's value being odd. A degenerate range flips
    // its sign when the coin is false, a proper one when it is true.
    for (unsigned seed = 1; seed < 40; seed++) {
        // The coin is read by reseeding and drawing the same value the range function is about to
        // draw, so the expectation follows the generator rather than fixed numbers.
        EngMiscRandSeed(seed);
        int coin = EngMiscRand() % 2;
        EngMiscRandSeed(seed);
        // A range with no width, (3, 3), or with its maximum below its minimum, (2.0, 1.0), gives
        // its minimum and draws only the coin: odd keeps the sign, even negates it.
        EXPECT_EQ(EngMiscRandIntInRange(3, 3, 1), coin ? 3 : -3);
        EngMiscRandSeed(seed);
        EXPECT_EQ(EngMiscRandFloatInRange(2.0f, 1.0f, 1), coin ? 2.0f : -2.0f);

        // A proper range draws twice: the first value picks the place and the second is the coin.
        // From 10 to 15, a first value of 7 gives 10 + 7 % 5 = 12, and an odd second value makes
        // it -12.
        EngMiscRandSeed(seed);
        int value = EngMiscRand();
        coin = EngMiscRand() % 2;
        EngMiscRandSeed(seed);
        int expected = 10 + value % 5;
        EXPECT_EQ(EngMiscRandIntInRange(10, 15, 1), coin ? -expected : expected);
    }

    // Without the flag, a range with no width or a reversed one gives its minimum.
    EXPECT_EQ(EngMiscRandIntInRange(3, 3, 0), 3);
    EXPECT_EQ(EngMiscRandIntInRange(5, 2, 0), 5);
    // The upper bound is excluded: 0..10 yields 0 to 9, each of them seen in 2000 draws.
    std::set<int> seen;
    for (int i = 0; i < 2000; i++)
        seen.insert(EngMiscRandIntInRange(0, 10, 0));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Ranges wider than an int still stay inside.
    for (int i = 0; i < 100; i++) {
        // The width here is 4000000000, more than an int holds; the values must still lie inside,
        // the upper bound excluded.
        int value = EngMiscRandIntInRange(-2000000000, 2000000000, 0);
        ASSERT_GE(value, -2000000000);
        ASSERT_LT(value, 2000000000);
    }
    for (int i = 0; i < 1000; i++) {
        // The double range keeps the same rule: lower bound included, upper excluded.
        double value = EngMiscRandDoubleInRange(1.0, 3.0, 0);
        ASSERT_GE(value, 1.0);
        ASSERT_LT(value, 3.0);
    }
}

TEST_F(EngMiscTest, ChancesAndOneInsDrawOnlyWhenTheyMust)
{
    // The first two draws of seed 7 are recorded so the calls below can be checked draw by draw.
    EngMiscRandSeed(7);
    int first = EngMiscRand();
    int second = EngMiscRand();

    EngMiscRandSeed(7);
    // Chance of 0 or less is false and one-in of 1 or less is true, both without drawing: the next
    // call still gets the first value.
    EXPECT_FALSE(EngMiscRandChance(0));
    EXPECT_FALSE(EngMiscRandChance(-3));
    EXPECT_TRUE(EngMiscRandOneIn(1));
    EXPECT_TRUE(EngMiscRandOneIn(0));
    // Chance(n) is true when the value is not a multiple of n + 1 (odd for n = 1); OneIn(n) is
    // true when it is a multiple of n (even for n = 2).
    EXPECT_EQ(EngMiscRandChance(1), first % 2 != 0) << "no draw before";
    EXPECT_EQ(EngMiscRandOneIn(2), second % 2 == 0);

    int chances = 0;
    for (int i = 0; i < 30000; i++)
        chances += EngMiscRandChance(2);
    // Chance(2) fails only on multiples of 3, so about two draws in three succeed.
    EXPECT_NEAR(chances / 30000.0, 2.0 / 3.0, 0.02);
    // n + 1 must not overflow: true unless the value is 0.
    EngMiscRandSeed(7);
    // With INT_MAX, n + 1 would overflow; the draw is still true for every value but 0.
    EXPECT_EQ(EngMiscRandChance(INT_MAX), first != 0);
}

TEST_F(EngMiscTest, FloatHelpers)
{
    struct Near {
        float a, b;
        bool equal;
    };
    // The cases bracket a tolerance that grows with the values: 0.9 apart is near at 1000 while
    // 1.1 is not, and at 0 even 0.0001 apart is not.
    for (Near c : {Near{100.0f, 100.05f, true}, Near{0.0f, 0.0001f, false}, Near{0.0f, 0.0f, true},
                   Near{1.0f, 0.0f, false}, Near{1000.0f, 1000.9f, true}, Near{1000.0f, 1001.1f, false}}) {
        EXPECT_EQ(EngMiscAreFloatsNearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
    }

    // The clamp moves a value to the nearer bound: 5 into 0..1 becomes 1, then 1 into 2..3 becomes
    // 2; a null pointer is ignored.
    float value = 5.0f;
    EngMiscClampFloat(&value, 0.0f, 1.0f);
    EXPECT_EQ(value, 1.0f);
    EngMiscClampFloat(&value, 2.0f, 3.0f);
    EXPECT_EQ(value, 2.0f);
    EngMiscClampFloat(nullptr, 0.0f, 1.0f);

    // Steps of 0.4 from 0 towards 1: 0.4 and 0.8 are not there yet (false), and the third step,
    // which would pass 1, stops on it (true); a value already on the target reports true again.
    value = 0.0f;
    EXPECT_FALSE(EngMiscMoveFloatTowards(&value, 1.0f, 0.4f));
    EXPECT_FALSE(EngMiscMoveFloatTowards(&value, 1.0f, 0.4f));
    EXPECT_TRUE(EngMiscMoveFloatTowards(&value, 1.0f, 0.4f));
    EXPECT_EQ(value, 1.0f) << "stops on the target";
    EXPECT_TRUE(EngMiscMoveFloatTowards(&value, 1.0f, 0.4f));
    value = 1.0f;
    // Moving down works alike: 1 to 0.75, then exactly 0.5; a null pointer counts as arrived.
    EXPECT_TRUE(EngMiscMoveFloatTowards(&value, 0.5f, 0.25f) == 0 && value == 0.75f);
    EXPECT_TRUE(EngMiscMoveFloatTowards(&value, 0.5f, 0.25f));
    EXPECT_EQ(value, 0.5f) << "lands exactly";
    EXPECT_TRUE(EngMiscMoveFloatTowards(nullptr, 1.0f, 1.0f));

    double next = 0.0;
    // The timer fires when the program time has reached the next time, and then sets the next one
    // from the current time: from 0 it fires at 10 and sets 10.5, not 0.5, so missed periods are
    // not made up.
    eng_main_program_time = 10.0;
    EXPECT_TRUE(EngMiscCheckRepeatTimer(&next, 0.5));
    EXPECT_EQ(next, 10.5);
    eng_main_program_time = 10.2;
    EXPECT_FALSE(EngMiscCheckRepeatTimer(&next, 0.5));
    // A time equal to the next time fires; a null pointer never does.
    eng_main_program_time = 10.5;
    EXPECT_TRUE(EngMiscCheckRepeatTimer(&next, 0.5));
    EXPECT_FALSE(EngMiscCheckRepeatTimer(nullptr, 0.5));
}

TEST_F(EngMiscTest, ThrobPulsesOncePerTurn)
{
    const float pi = 3.14159265f;
    float phase = 0.0f;
    char done = 1;
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f};
    const bool cycle[] = {false, false, false, true, false};
    // With a step of a quarter of pi the value goes through a whole pulse in four calls, from 0.5
    // up to 1 and down through 0.5 to 0, and the done flag is set once, on the fourth.
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(EngMiscUpdateThrob(&phase, pi / 4.0f, &done), expected[i], 1e-5f);
        EXPECT_EQ(done != 0, cycle[i]);
    }
    // The phase keeps within -pi/2 .. 4 pi; each wrap is a finished cycle.
    phase = 12.0f;
    // The phase moves by twice the given step, as both wraps show: 12 + 2 × 0.5 = 13 passes 4 pi
    // (about 12.566) and wraps to about 0.434; -1.5 - 0.2 = -1.7 falls below -pi/2 and wraps up by
    // 4 pi.
    EngMiscUpdateThrob(&phase, 0.5f, &done);
    EXPECT_NEAR(phase, 13.0f - 12.566371f, 1e-5f);
    EXPECT_TRUE(done);
    phase = -1.5f;
    EngMiscUpdateThrob(&phase, -0.1f, &done);
    EXPECT_NEAR(phase, -1.7f + 12.566371f, 1e-5f);
    EXPECT_TRUE(done);

    // Without a phase the value is 0 and the done flag is cleared.
    EXPECT_EQ(EngMiscUpdateThrob(nullptr, 1.0f, &done), 0.0f);
    EXPECT_FALSE(done);
}

TEST_F(EngMiscTest, TextHelpers)
{
    char text[32] = "line\r\n\n";
    // Every trailing CR and LF goes, however mixed; true when the text is not empty, false for an
    // empty text or a null pointer.
    EXPECT_TRUE(EngMiscRemoveAnyNewLinesFromEndOfString(text));
    EXPECT_STREQ(text, "line");
    char empty[4] = "";
    EXPECT_FALSE(EngMiscRemoveAnyNewLinesFromEndOfString(empty));
    EXPECT_FALSE(EngMiscRemoveAnyNewLinesFromEndOfString(nullptr));

    char padded[32] = " \t a b \t";
    // Spaces and tabs go from both ends, not from between words; a text of blanks alone becomes
    // empty and still reports true.
    EXPECT_TRUE(EngMiscRemoveAnySpacesFromStartOrEndOfString(padded));
    EXPECT_STREQ(padded, "a b");
    char blanks[8] = " \t ";
    EXPECT_TRUE(EngMiscRemoveAnySpacesFromStartOrEndOfString(blanks));
    EXPECT_STREQ(blanks, "");
    EXPECT_FALSE(EngMiscRemoveAnySpacesFromStartOrEndOfString(empty));

    struct Alnum {
        const char *text;
        char space, stop, comma, hyphen;
        bool ok;
    };
    // The four flags allow a space, a full stop, a comma and a hyphen beyond letters and digits; a
    // byte above 127 fails even with all of them, and an empty text fails.
    for (Alnum c : {Alnum{"Abc123", 0, 0, 0, 0, true}, Alnum{"a b", 0, 0, 0, 0, false}, Alnum{"a b", 1, 0, 0, 0, true},
                    Alnum{"a.b,c-d", 0, 1, 1, 1, true}, Alnum{"a.b", 1, 0, 1, 1, false},
                    Alnum{"caf\xE9", 1, 1, 1, 1, false}, Alnum{"", 1, 1, 1, 1, false}}) {
        EXPECT_EQ(EngMiscIsStringAlphanumeric(c.text, c.space, c.stop, c.comma, c.hyphen), c.ok) << c.text;
    }
    EXPECT_FALSE(EngMiscIsStringAlphanumeric(nullptr, 1, 1, 1, 1));

    char word[16] = "abc\xE9z1";
    // Only ASCII letters change case; the byte above 127 stays as it was.
    EngMiscConvertStringToUpperCase(word);
    EXPECT_STREQ(word, "ABC\xE9Z1");
    EngMiscConvertStringToUpperCase(nullptr);

    // The extension is what follows the last dot; a dot at the start or the end, no dot, or an
    // empty name gives null and one error line each, in call order.
    EXPECT_STREQ(EngMiscGetExtensionFromFilename("a.b.png"), "png");
    EXPECT_EQ(EngMiscGetExtensionFromFilename(".png"), nullptr);
    EXPECT_EQ(EngMiscGetExtensionFromFilename("name."), nullptr);
    EXPECT_EQ(EngMiscGetExtensionFromFilename("name"), nullptr);
    EXPECT_EQ(EngMiscGetExtensionFromFilename(""), nullptr);
    const char *where = "EngMiscGetExtensionFromFilename";
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{
                                 ErrorLine(where, "No extension in [.png]."),
                                 ErrorLine(where, "No extension in [name.]."),
                                 ErrorLine(where, "No extension in [name]."),
                                 ErrorLine(where, "No filename."),
                             }));
}

// Builds a date with its month and day narrowed to char, as _EngMiscDate keeps them.
_EngMiscDate Date(int year, int month, int day)
{
    return _EngMiscDate{year, static_cast<char>(month), static_cast<char>(day)};
}

TEST_F(EngMiscTest, PreviousDays)
{
    struct Case {
        _EngMiscDate from, to;
    };
    // The cases cross month and year ends, the leap years 2012 and 2000 against the century 2100,
    // which is not one, and months of 30 and 31 days.
    const Case cases[] = {
        {Date(2012, 3, 1), Date(2012, 2, 29)}, {Date(2100, 3, 1), Date(2100, 2, 28)},
        {Date(2000, 3, 1), Date(2000, 2, 29)}, {Date(2015, 1, 1), Date(2014, 12, 31)},
        {Date(2015, 5, 1), Date(2015, 4, 30)}, {Date(2015, 7, 1), Date(2015, 6, 30)},
        {Date(2015, 10, 1), Date(2015, 9, 30)}, {Date(2015, 12, 1), Date(2015, 11, 30)},
        {Date(2015, 2, 1), Date(2015, 1, 31)}, {Date(2015, 8, 1), Date(2015, 7, 31)},
        {Date(2015, 7, 15), Date(2015, 7, 14)},
    };
    for (const Case &c : cases) {
        _EngMiscDate date = c.from;
        EngMiscGetPreviousDay(&date);
        EXPECT_EQ(date.year, c.to.year);
        EXPECT_EQ(date.month, c.to.month);
        EXPECT_EQ(date.day, c.to.day) << c.from.year << "-" << int(c.from.month) << "-" << int(c.from.day);
    }
    // An invalid date is left unchanged and reported.
    _EngMiscDate bad = Date(2015, 13, 1);
    EngMiscGetPreviousDay(&bad);
    EXPECT_EQ(bad.month, 13);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{ErrorLine("EngMiscGetPreviousDay", "Invalid date 2015:13:01")});
}

TEST_F(EngMiscTest, DaysMonthsAndTheOrderingNumbers)
{
    // February follows the leap-year rule including centuries: 2016 and 2000 have 29 days, 1900
    // has 28; month 13 has 0.
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonth(2, 2016), 29);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonth(2, 1900), 28);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonth(2, 2000), 29);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonth(9, 2015), 30);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonth(13, 2015), 0);
    _EngMiscDate april = Date(2015, 4, 9);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonthForDate(&april), 30);
    EXPECT_EQ(EngMiscGetNumberOfDaysInMonthForDate(nullptr), 0);

    _EngMiscDate last2015 = Date(2015, 12, 31), first2016 = Date(2016, 1, 1), last2016 = Date(2016, 12, 31);
    EXPECT_EQ(EngMiscGetDayOfYearForDate(&last2015), 365);
    EXPECT_EQ(EngMiscGetDayOfYearForDate(&last2016), 366);
    // Day of year plus 366 a year: it orders moments, it does not count days.
    EXPECT_EQ(EngMiscGetDaysFromDate(&last2015), 365u + 366u * 2015u);
    EXPECT_EQ(EngMiscGetDaysFromDate(&first2016), 1u + 366u * 2016u);
    EXPECT_EQ(EngMiscGetDaysFromDate(&first2016) - EngMiscGetDaysFromDate(&last2015), 2u);
    _EngMiscDateAndTime moment = {Date(2016, 1, 1), 13, 7, 59};
    // Minutes count hours and days on the same ordering: the seconds, 59, are dropped.
    EXPECT_EQ(EngMiscGetMinutesFromDateAndTime(&moment), 7u + 60u * (13u + 24u * (1u + 366u * 2016u)));

    EXPECT_TRUE(EngMiscIsDateLaterThan(first2016, last2015));
    EXPECT_FALSE(EngMiscIsDateLaterThan(last2015, first2016));
    EXPECT_TRUE(EngMiscIsDateLaterThan(Date(2015, 12, 2), Date(2015, 11, 30)));
    // A date is not later than itself.
    EXPECT_FALSE(EngMiscIsDateLaterThan(last2015, last2015));

    // The reset empties the stored lines, so only the four bad calls below must be reported, each
    // giving 0.
    ResetEngineForTest();
    _EngMiscDate bad_month = Date(2015, 0, 1);
    EXPECT_EQ(EngMiscGetDayOfYearForDate(nullptr), 0);
    EXPECT_EQ(EngMiscGetDayOfYearForDate(&bad_month), 0);
    EXPECT_EQ(EngMiscGetDaysFromDate(nullptr), 0u);
    EXPECT_EQ(EngMiscGetMinutesFromDateAndTime(nullptr), 0u);
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{
                                 ErrorLine("EngMiscGetDayOfYearForDate", "No date."),
                                 ErrorLine("EngMiscGetDayOfYearForDate", "Invalid month 0."),
                                 ErrorLine("EngMiscGetDaysFromDate", "Bad parameters."),
                                 ErrorLine("EngMiscGetMinutesFromDateAndTime", "Bad parameters."),
                             }));
}

TEST_F(EngMiscTest, DateValidity)
{
    struct Case {
        _EngMiscDate date;
        // A report holds the text of the one line a check that is asked to report logs; null marks
        // a date that passes.
        const char *report; // null: valid
    };
    // Years start at 1900; a bad day is reported with the month's own day count in brackets.
    const Case cases[] = {
        {Date(2016, 2, 29), nullptr},           {Date(1900, 1, 1), nullptr},
        {Date(2015, 2, 29), "Invalid day 29 (28)."}, {Date(1899, 12, 31), "Invalid year 1899."},
        {Date(2015, 0, 10), "Invalid month 0."},  {Date(2015, 13, 10), "Invalid month 13."},
        {Date(2015, 4, 0), "Invalid day 0 (30)."},
    };
    for (const Case &c : cases) {
        ResetEngineForTest();
        // Without reporting, a bad date fails silently; with it, it logs just the one line.
        EXPECT_EQ(EngMiscIsDateValid(&c.date, 0), c.report == nullptr);
        EXPECT_EQ(DebugGetNumMessages(), 0);
        EXPECT_EQ(EngMiscIsDateValid(&c.date, 1), c.report == nullptr);
        std::vector<std::string> expected;
        if (c.report)
            expected.push_back(ErrorLine("EngMiscIsDateValid", c.report));
        EXPECT_EQ(StoredLines(), expected);
    }
    ResetEngineForTest();
    EXPECT_FALSE(EngMiscIsDateValid(nullptr, 1));
    EXPECT_EQ(StoredLines(), std::vector<std::string>{ErrorLine("EngMiscIsDateValid", "Bad parameters.")});
}

TEST_F(EngMiscTest, TheCurrentDateIsTheLocalOne)
{
    _EngMiscDateAndTime now = {};
    EngMiscGetCurrentDateAndTime(&now);
    std::time_t seconds = std::time(nullptr);
    std::tm local = {};
    // The engine's date must match the local calendar, not UTC.
    localtime_r(&seconds, &local);
    EXPECT_TRUE(EngMiscIsDateValid(&now.date, 1));
    EXPECT_EQ(now.date.year, local.tm_year + 1900);
    EXPECT_GE(now.hour, 0);
    EXPECT_LT(now.hour, 24);
    EXPECT_LT(now.minute, 60);

    _EngMiscDate today = {};
    EngMiscGetCurrentDate(&today);
    EXPECT_EQ(today.year, now.date.year);
    // The date part is set to values GetCurrentTime must leave alone, and the time to -1s it must
    // overwrite.
    _EngMiscDateAndTime time = {Date(1, 1, 1), -1, -1, -1};
    EngMiscGetCurrentTime(&time);
    EXPECT_EQ(time.date.year, 1) << "only the time is filled";
    EXPECT_GE(time.hour, 0);
    EXPECT_GE(time.second, 0);
}

TEST_F(EngMiscTest, WaitsRefreshTheProgramTime)
{
    // The wait refreshes the program time itself: after 0.05 s it has moved by at least that; a
    // negative wait and a zero sleep must simply return.
    double before = EngMainUpdateProgramTime();
    EngMiscWait(0.05);
    EXPECT_GE(eng_main_program_time - before, 0.05 - 1e-9);
    EngMiscWait(-1.0);
    EngMiscSleep(0.0);
}

TEST_F(EngMiscTest, PopupsGoToTheMessageBoxWithTheirIcon)
{
    struct Case {
        _EngMiscPopupType type;
        unsigned box_type;
    };
    // Each popup type maps to its box flags: errors and warnings with their icons, information and
    // none as a plain OK box.
    for (Case c : {Case{EMPT_ERROR, MB_OK | MB_ICONERROR}, Case{EMPT_WARNING, MB_OK | MB_ICONWARNING},
                   Case{EMPT_INFO, MB_OK}, Case{EMPT_NONE, MB_OK}}) {
        TestHooks::Install();
        EngMiscShowPopupMessage(c.type, "Title", "Text");
        ASSERT_EQ(TestHooks::message_boxes.size(), 1u);
        EXPECT_EQ(TestHooks::message_boxes[0].caption, "Title");
        EXPECT_EQ(TestHooks::message_boxes[0].text, "Text");
        EXPECT_EQ(TestHooks::message_boxes[0].type, c.box_type);
        EXPECT_FALSE(EngMiscIsPopupSetToShowAfterExit());
    }

    // The popup kept for after the exit, its texts cut to their buffers.
    TestHooks::Install();
    // 150 and 500 characters are longer than the kept popup's buffers, which hold 99 and 399
    // characters plus the terminator.
    std::string title(150, 't'), text(500, 'x');
    EngMiscSetPopupToShowAfterExit(EMPT_WARNING, title.c_str(), text.c_str());
    EXPECT_TRUE(EngMiscIsPopupSetToShowAfterExit());
    // With a popup kept for after the exit, this call shows the kept one, with its warning icon,
    // and clears it.
    EngMiscShowPopupMessage(EMPT_NONE, nullptr, nullptr);
    ASSERT_EQ(TestHooks::message_boxes.size(), 1u);
    EXPECT_EQ(TestHooks::message_boxes[0].caption, std::string(99, 't'));
    EXPECT_EQ(TestHooks::message_boxes[0].text, std::string(399, 'x'));
    EXPECT_EQ(TestHooks::message_boxes[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_FALSE(EngMiscIsPopupSetToShowAfterExit());
}

// Before a box over the game's window the player's queued keys and clicks,
// meant for the screen below, are dropped; every other message stays queued
// in its order: the window's own and those the program posts itself (the
// computer's sleep and wake, a song's news), which would otherwise be lost.
TEST_F(EngMiscTest, ABoxDropsTheQueuedInputAndKeepsEveryOtherMessageInOrder)
{
    struct Message {
        UINT message;
        WPARAM wparam;
        bool kept;
    };
    const std::vector<Message> queued = {
        {WM_KEYDOWN, 'A', false},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, true},
        {WM_CHAR, 'a', false},
        {WM_LBUTTONDOWN, 0, false},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
        {WM_MOUSEMOVE, 0, false},
        {WM_MUSIC_EVENT, 0, true},
        {WM_SYSKEYUP, VK_MENU, false},
        {WM_SIZE, SIZE_RESTORED, true},
        {WM_RBUTTONDBLCLK, 0, false},
        {WM_MOUSEWHEEL, 0, false},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, true},
        {WM_ACTIVATE, WA_INACTIVE, true},
        {WM_KEYUP, 'A', false},
        {WM_CLOSE, 0, true},
    };
    // The queue starts empty, and the engine is told its main window exists so that the box clears
    // the queued input first.
    PlatformResetMessagesForTests();
    eng_misc_main_window_created = 1;
    for (const Message &m : queued)
        PostMessageA(nullptr, m.message, m.wparam, 0);
    EngMiscShowPopupMessage_PC(EMPT_ERROR, "Problem", "Text");
    eng_misc_main_window_created = 0;
    EXPECT_EQ(TestHooks::message_boxes.size(), 1u);

    // The expected queue is the kept messages in the order they were posted; what the box left is
    // read back from the queue.
    std::vector<std::pair<UINT, WPARAM>> left, kept;
    for (const Message &m : queued)
        if (m.kept)
            kept.emplace_back(m.message, m.wparam);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        left.emplace_back(msg.message, msg.wParam);
    EXPECT_EQ(left, kept);
    PlatformResetMessagesForTests();
}

// Without a display (none on the headless desktop, and no work area) the
// desktop's area is not known: false, and the outputs keep what they held.
TEST_F(EngMiscTest, TheDesktopAreaWithoutADisplayIsNotKnown)
{
    // Headless with no displays and an empty work area: neither mode can know the area.
    PlatformSetHeadless(true);
    PlatformHeadlessSetDisplays(nullptr, 0);
    PlatformHeadlessSetWorkArea(0, 0, 0, 0);
    for (const char work_area : {0, 1}) {
        SCOPED_TRACE(work_area ? "work area" : "whole desktop");
        int left = 7, top = 8, width = 640, height = 480;
        EXPECT_FALSE(EngMiscGetDesktopArea(&left, &top, &width, &height, work_area));
        EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({7, 8, 640, 480}));
    }
    // A display without a work area of its own: its whole desktop.
    PlatformResetHeadlessForTests();
    PlatformSetHeadless(true);
    PlatformHeadlessSetWorkArea(0, 0, 0, 0);
    int left = 7, top = 8, width = 640, height = 480;
    EXPECT_TRUE(EngMiscGetDesktopArea(&left, &top, &width, &height, 1));
    EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({0, 0, 1920, 1080}));
    PlatformResetHeadlessForTests();
}

// Adds the user's data and home folders, read from the environment, and points XDG_CONFIG_HOME
// under the home folder for the test's length.
class EngMiscFolderTest : public EngMiscTest {
protected:
    void SetUp() override
    {
        EngMiscTest::SetUp();
        data = std::getenv("XDG_DATA_HOME");
        home = std::getenv("HOME");
        // The desktop's place is read from the user's settings under here.
        config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", home + "/.config");
    }
    // Resetting the scoped variable restores XDG_CONFIG_HOME before the next test.
    void TearDown() override { config.reset(); }
    std::string data;
    std::string home;
    std::unique_ptr<ScopedEnvironment> config;
};

TEST_F(EngMiscFolderTest, FolderQueriesNeedRoomAndGiveTheXdgFolders)
{
    char buffer[768];
    // A data folder buffer needs at least 256 bytes and the desktop one more than 100; too small a
    // buffer or a null one fails without a message.
    EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory(buffer, 255));
    EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory(nullptr, 768));
    EXPECT_FALSE(EngMiscGetDesktopDirectory(buffer, 100));
    EXPECT_EQ(DebugGetNumMessages(), 0) << "silently";

    ASSERT_TRUE(EngMiscGetUserApplicationDataDirectory(buffer, 256));
    EXPECT_EQ(std::string(buffer), data);

    // Names under the data folder are joined with backslashes after the XDG path.
    ASSERT_TRUE(EngMiscGetUserApplicationDataFolderPath("Lichenware", buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), data + "\\Lichenware");

    ASSERT_TRUE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Lichenware", "Game", buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), data + "\\Lichenware\\Game");
    EXPECT_TRUE(fs::is_directory(fs::path(data) / "Lichenware" / "Game"));
    // Again: the folders are there already.
    ASSERT_TRUE(EngMiscCreateUserApplicationDataSubDirectoryIfNeeded("Lichenware", buffer, sizeof(buffer)));
    EXPECT_EQ(DebugGetNumMessages(), 0);

    // The desktop folder is the home's Desktop when it exists, otherwise the home folder; a home
    // that does not exist fails with an error line.
    fs::create_directories(fs::path(home) / "Desktop");
    ASSERT_TRUE(EngMiscGetDesktopDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), home + "/Desktop");
    // Without a desktop folder files go to the home folder.
    fs::remove_all(fs::path(home) / "Desktop");
    ASSERT_TRUE(EngMiscGetDesktopDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), home);
    EXPECT_EQ(DebugGetNumMessages(), 0);

    ScopedEnvironment homeless("HOME", home + "/missing");
    EXPECT_FALSE(EngMiscGetDesktopDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(StoredLines(), std::vector<std::string>{ErrorLine("EngMiscGetDesktopDirectory_PC",
                                                                "Could not get desktop directory")});
}

TEST_F(EngMiscFolderTest, AFolderPathThatDoesNotFitIsRefused)
{
    // A data folder of about 200 characters leaves no room in 300 bytes for
    // a second level of 100.
    fs::path deep = fs::path(home) / std::string(90, 'a') / std::string(90, 'b');
    fs::create_directories(deep);
    ScopedEnvironment xdg("XDG_DATA_HOME", deep.string());
    std::string sub_sub(100, 'c');
    char buffer[300];
    // The first level is created before the length check fails, so it remains while the second
    // level is never made.
    EXPECT_FALSE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Lichenware", sub_sub.c_str(), buffer,
                                                                        sizeof(buffer)));
    std::string sub = deep.string() + "\\Lichenware";
    EXPECT_EQ(StoredLines(),
              std::vector<std::string>{ErrorLine("EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded",
                                                 "Path too long <" + sub + "> + <" + sub_sub + ">")});
    EXPECT_TRUE(fs::is_directory(deep / "Lichenware"));
    EXPECT_FALSE(fs::exists(deep / "Lichenware" / sub_sub));

    // The first level alone must leave the folder more than 255 bytes.
    ResetEngineForTest();
    // With a 60-character name the path does not fit the 300 bytes either, and this query refuses
    // it without a message.
    EXPECT_FALSE(EngMiscGetUserApplicationDataFolderPath(std::string(60, 'd').c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ(DebugGetNumMessages(), 0);
}

TEST_F(EngMiscFolderTest, TheUsersName)
{
    char name[64];
    ASSERT_TRUE(EngMiscGetDefaultUsersName(name, sizeof(name)));
    EXPECT_GT(std::strlen(name), 0u);
    char tiny[1] = {'x'};
    // A buffer too small for any name still gets an empty text; both failures are reported.
    EXPECT_FALSE(EngMiscGetDefaultUsersName(tiny, sizeof(tiny)));
    EXPECT_EQ(tiny[0], 0);
    EXPECT_FALSE(EngMiscGetDefaultUsersName(nullptr, 10));
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{
                                 ErrorLine("EngMiscGetDefaultUsersName_PC", "Could not get user name."),
                                 ErrorLine("EngMiscGetDefaultUsersName_PC", "Bad parameters."),
                             }));
}

TEST_F(EngMiscTest, EngUnicodeHandsBackTheNarrowText)
{
    // The text comes back as the same narrow bytes, the byte above 127 included, from either
    // getter.
    EngUnicode converted("caf\xE9", 0);
    EXPECT_STREQ(converted.GetAsciiString(0, 1), "caf\xE9");
    EXPECT_STREQ(converted.GetString(0, 1), "caf\xE9");

    EngUnicode kept("English", 1);
    EXPECT_STREQ(kept.GetAsciiString(0, 1), "English");

    // A null or empty text gives null when the getter's first argument is 1 and an empty text when
    // it is 0; only two of these calls leave an error line.
    EngUnicode none(nullptr, 1);
    EXPECT_EQ(none.GetAsciiString(1, 1), nullptr);
    EXPECT_STREQ(none.GetAsciiString(0, 1), "");
    EngUnicode empty("", 0);
    EXPECT_EQ(empty.GetAsciiString(1, 1), nullptr);
    EXPECT_STREQ(empty.GetAsciiString(0, 0), "");
    EXPECT_STREQ(empty.GetAsciiString(0, 1), "");
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{
                                 ErrorLine("EngUnicode::GetAsciiString", "No string (NCN)"),
                                 ErrorLine("EngUnicode::GetAsciiString", "No string"),
                             }));
}

} // namespace
