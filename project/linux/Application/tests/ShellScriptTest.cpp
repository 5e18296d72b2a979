/*
 * Covers the path of a script from text to events: ParseScript reads lines of the form "frame verb
 * arguments", LoadScript does the same for a file, and ScriptCursor hands the parsed events out as
 * frames go by. A parse gives either events or one message with file name and line number, so the
 * tests look at error before they touch events. The error tables compare whole messages, which
 * makes any change of wording a change here too. The last tests deal with the cursor, whose
 * position only moves through Next, and with files that cannot be loaded.
 */
#include "ShellScript.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace ShellScriptTestCases {

namespace {

using shell::ParseScript;
using shell::ScriptEvent;
using shell::ScriptParse;
using shell::ScriptVerb;

// The post verb is missing from this script and has its own test below. Comments, indented or not,
// and blank lines give no event but still count as lines.
TEST(ShellScript, ParsesEveryVerb) {
    const std::string text = "# a comment\n"
                             "\n"
                             "0 touch-down 1 10.9 -0.5\n"
                             "   \t\n"
                             "0 touch-move 4294967295 +3 32767\r\n"
                             "2 touch-up 1 0 -32768\n"
                             "   # indented comment\n"
                             "2 resign-active\n"
                             "3 become-active\n"
                             "4 text  hello  big world \n"
                             "4 key Return\n"
                             "5 open-url app://login?code=a%20b\n"
                             "6 screenshot shots/a b.png\n"
                             "7 gl-changed\n"
                             "8 click 12.5 -3\n"
                             "9 end-run\n"
                             "10 step 1000\n"
                             "11 hold go now\n"
                             "18446744073709551615 quit\n";
    ScriptParse parsed = ParseScript(text, "s.txt");
    ASSERT_EQ(parsed.error, "");
    // The text has 19 lines, of which two are comments and two are blank, leaving 15 events. The
    // ASSERT stops the test before a shorter vector is indexed out of range.
    ASSERT_EQ(parsed.events.size(), 15u);
    const auto& e = parsed.events;

    EXPECT_EQ(e[0].verb, ScriptVerb::TouchDown);
    EXPECT_EQ(e[0].id, 1u);
    EXPECT_FLOAT_EQ(e[0].x, 10.9f);
    EXPECT_FLOAT_EQ(e[0].y, -0.5f);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].verb, ScriptVerb::TouchMove);
    EXPECT_EQ(e[1].id, 4294967295u);
    // The carriage return after 32767 must be dropped with the line end, or the number would not
    // parse.
    EXPECT_FLOAT_EQ(e[1].y, 32767.0f);
    EXPECT_EQ(e[1].line, 5);
    EXPECT_EQ(e[2].verb, ScriptVerb::TouchUp);
    EXPECT_EQ(e[2].frame, 2u);
    EXPECT_EQ(e[3].verb, ScriptVerb::ResignActive);
    EXPECT_EQ(e[4].verb, ScriptVerb::BecomeActive);
    EXPECT_EQ(e[5].verb, ScriptVerb::Text);
    // Blanks around the string are trimmed, but the two spaces inside it are kept.
    EXPECT_EQ(e[5].text, "hello  big world");
    EXPECT_EQ(e[6].text, "Return");
    EXPECT_EQ(e[7].verb, ScriptVerb::OpenUrl);
    // The URL is passed on as written, with %20 not decoded.
    EXPECT_EQ(e[7].text, "app://login?code=a%20b");
    EXPECT_EQ(e[8].verb, ScriptVerb::Screenshot);
    // The path runs to the end of the line, so it may contain spaces.
    EXPECT_EQ(e[8].text, "shots/a b.png");
    EXPECT_EQ(e[9].verb, ScriptVerb::GlChanged);
    EXPECT_EQ(e[9].frame, 7u);
    EXPECT_EQ(e[10].verb, ScriptVerb::Click);
    EXPECT_FLOAT_EQ(e[10].x, 12.5f);
    EXPECT_FLOAT_EQ(e[10].y, -3.0f);
    EXPECT_EQ(e[11].verb, ScriptVerb::EndRun);
    EXPECT_EQ(e[11].frame, 9u);
    EXPECT_EQ(e[12].verb, ScriptVerb::Step);
    // A step has no field of its own; its milliseconds travel in id.
    EXPECT_EQ(e[12].id, 1000u);
    EXPECT_EQ(e[13].verb, ScriptVerb::Hold);
    EXPECT_EQ(e[13].text, "go now");
    EXPECT_EQ(e[14].verb, ScriptVerb::Quit);
    EXPECT_EQ(e[14].frame, 18446744073709551615u);
}

// A faulty script and the exact message it must produce, file name and line number included.
struct BadScript {
    const char* text;
    const char* expected; // the whole message
};

void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.expected;
}

class ShellScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(ShellScriptErrorTest, NamesFileLineAndProblem) {
    ScriptParse parsed = ParseScript(GetParam().text, "in.txt");
    EXPECT_EQ(parsed.error, GetParam().expected);
    EXPECT_TRUE(parsed.events.empty());
}

// Frames may repeat but not go back, hence "frame 3 comes after frame 5". Coordinates are plain
// decimals: 1e3 is refused though 1000 would be in range, and so is nan. Touch ids start at 1, so
// 0 fails, as does 4294967296, which is 2^32. A missing number can be reported as an empty quote,
// as for "step" and "post 10/". Words left over after the arguments are errors, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellScriptErrorTest,
    ::testing::Values(
        BadScript{"0 quit\nx touch-down 1 2 3\n", "in.txt:2: 'x' is not a frame number"},
        BadScript{"-1 quit\n", "in.txt:1: '-1' is not a frame number"},
        BadScript{"# c\n\n5\n", "in.txt:3: missing verb after the frame number"},
        BadScript{"1 tuch-down 1 2 3\n", "in.txt:1: unknown verb 'tuch-down'"},
        BadScript{"1 touch-down 1 2\n", "in.txt:1: touch-down needs ID X Y"},
        BadScript{"1 touch-up 0 2 3\n", "in.txt:1: touch id '0' is not a number from 1 to 4294967295"},
        BadScript{"1 touch-move 4294967296 2 3\n",
                  "in.txt:1: touch id '4294967296' is not a number from 1 to 4294967295"},
        BadScript{"1 touch-down 1 1e3 3\n",
                  "in.txt:1: coordinate '1e3' is not a number from -32768 to 32767"},
        BadScript{"1 touch-down 1 3 32768\n",
                  "in.txt:1: coordinate '32768' is not a number from -32768 to 32767"},
        BadScript{"1 touch-down 1 nan 3\n",
                  "in.txt:1: coordinate 'nan' is not a number from -32768 to 32767"},
        BadScript{"1 touch-down 1 2 3 4\n", "in.txt:1: unexpected '4' after touch-down"},
        BadScript{"1 click 2\n", "in.txt:1: click needs X Y"},
        BadScript{"1 click 2 3 4\n", "in.txt:1: unexpected '4' after click"},
        BadScript{"1 quit now\n", "in.txt:1: unexpected 'now' after quit"},
        BadScript{"1 resign-active x\n", "in.txt:1: unexpected 'x' after resign-active"},
        BadScript{"1 gl-changed 3\n", "in.txt:1: unexpected '3' after gl-changed"},
        BadScript{"1 end-run now\n", "in.txt:1: unexpected 'now' after end-run"},
        BadScript{"1 step\n", "in.txt:1: step '' is not a number of milliseconds from 1 to 1000"},
        BadScript{"1 step 0\n", "in.txt:1: step '0' is not a number of milliseconds from 1 to 1000"},
        BadScript{"1 step 1001\n", "in.txt:1: step '1001' is not a number of milliseconds from 1 to 1000"},
        BadScript{"1 step 40ms\n", "in.txt:1: step '40ms' is not a number of milliseconds from 1 to 1000"},
        BadScript{"1 step 40 50\n", "in.txt:1: unexpected '50' after step"},
        BadScript{"1 text\n", "in.txt:1: text needs a STRING"},
        BadScript{"1 key \n", "in.txt:1: key needs a NAME"},
        BadScript{"1 key a b\n", "in.txt:1: unexpected 'b' after key"},
        BadScript{"1 open-url\n", "in.txt:1: open-url needs a URL"},
        BadScript{"1 screenshot\n", "in.txt:1: screenshot needs a PATH"},
        BadScript{"1 hold\n", "in.txt:1: hold needs a PATH"},
        BadScript{"5 quit\n3 quit\n", "in.txt:2: frame 3 comes after frame 5"},
        BadScript{"18446744073709551616 quit\n", "in.txt:1: '18446744073709551616' is not a frame number"},
        BadScript{"1 post\n", "in.txt:1: post needs CAT/ID"},
        BadScript{"1 post 126\n", "in.txt:1: '126' is not CAT/ID"},
        BadScript{"1 post 9/125\n", "in.txt:1: category '9' is not 5 (AI manager) or 10 (entity manager)"},
        BadScript{"1 post /126\n", "in.txt:1: category '' is not 5 (AI manager) or 10 (entity manager)"},
        BadScript{"1 post 11/126\n", "in.txt:1: category '11' is not 5 (AI manager) or 10 (entity manager)"},
        BadScript{"1 post 10/-1\n", "in.txt:1: event id '-1' is not a number from 1 to 65535"},
        BadScript{"1 post 10/0\n", "in.txt:1: event id '0' is not a number from 1 to 65535"},
        BadScript{"1 post 10/65536\n", "in.txt:1: event id '65536' is not a number from 1 to 65535"},
        BadScript{"1 post 10/12x\n", "in.txt:1: event id '12x' is not a number from 1 to 65535"},
        BadScript{"1 post 10/\n", "in.txt:1: event id '' is not a number from 1 to 65535"},
        BadScript{"1 post 10/126 5\n", "in.txt:1: unexpected '5' after post"}));

// A click names a point or a control: a lone word that is a control's name (a letter or '_' first,
// then letters, digits and '_') is kept as the name; anything else must be a point.
TEST(ShellScript, ClickTakesAControlsNameOrAPoint) {
    // A null name marks a row that must fail. "2Btn" and "btn-close" are single words but no
    // names, so they count as a point lacking its Y, while "Return Btn" has two words and fails at
    // the first coordinate.
    const struct {
        const char* line;
        const char* name;  // the control's name; null for an error
        const char* error; // the whole message when name is null
    } cases[] = {
        {"3 click ReturnBtn\n", "ReturnBtn", ""},
        {"3 click btn_close \n", "btn_close", ""},
        {"3 click _Pan2\n", "_Pan2", ""},
        {"3 click 2Btn\n", nullptr, "c.txt:1: click needs X Y"},
        {"3 click Return Btn\n", nullptr, "c.txt:1: coordinate 'Return' is not a number from -32768 to 32767"},
        {"3 click btn-close\n", nullptr, "c.txt:1: click needs X Y"},
    };
    for (const auto& c : cases) {
        const ScriptParse parsed = ParseScript(c.line, "c.txt");
        if (c.name == nullptr) {
            EXPECT_EQ(parsed.error, c.error) << c.line;
            // A failed parse has no events, so the checks below must be skipped.
            continue;
        }
        ASSERT_EQ(parsed.error, "") << c.line;
        ASSERT_EQ(parsed.events.size(), 1u);
        EXPECT_EQ(parsed.events[0].verb, ScriptVerb::Click);
        // The control's name is stored in text, which lets code that runs the click tell it from a
        // point.
        EXPECT_EQ(parsed.events[0].text, c.name);
    }
}

// The number before the slash goes to category and the one after it to id, which touch events use
// for the touch. 65535 is the largest event id; the error table has 65536 refused.
TEST(ShellScript, PostNamesTheReceiversCategoryAndTheEvent) {
    ScriptParse parsed = ParseScript("3 post 10/126\n4 post 5/97\n5 post  10/65535 \n", "p.txt");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.events.size(), 3u);
    const auto& e = parsed.events;
    EXPECT_EQ(e[0].verb, ScriptVerb::Post);
    EXPECT_EQ(e[0].frame, 3u);
    EXPECT_EQ(e[0].category, 10u);
    EXPECT_EQ(e[0].id, 126u);
    EXPECT_EQ(e[1].category, 5u);
    EXPECT_EQ(e[1].id, 97u);
    EXPECT_EQ(e[2].category, 10u);
    EXPECT_EQ(e[2].id, 65535u);
}

// Script text echoed in a message can neither steer the terminal nor flood it.
TEST(ShellScript, MessagesEscapeControlCharactersAndCutLongText) {
    // The escape byte 0x1B comes out as the four characters \x1B, so the terminal shows the
    // sequence instead of obeying it.
    EXPECT_EQ(ParseScript("1 key a \x1b[2Jb\n", "in.txt").error,
              "in.txt:1: unexpected '\\x1B[2Jb' after key");
    // Bytes above 0x7F are escaped one by one, so the two bytes C3 A9, a single letter in UTF-8,
    // give two escapes.
    EXPECT_EQ(ParseScript("1 t\x07p\x7f\xC3\xA9 2\n", "in.txt").error,
              "in.txt:1: unknown verb 't\\x07p\\x7F\\xC3\\xA9'");
    EXPECT_EQ(ParseScript("0 quit\n", "in.txt").error, "");
    // The file name is escaped as well; a line break in it would otherwise split the message in
    // two.
    EXPECT_EQ(ParseScript("\x1b]0;x\x07 quit\n", "a\nb.txt").error,
              "a\\x0Ab.txt:1: '\\x1B]0;x\\x07' is not a frame number");

    // The word must be longer than kMaxQuotedChars for the cut to show, so the 500 has to grow if
    // that limit ever passes it.
    const std::string longWord(500, 'z');
    const std::string message = ParseScript("1 " + longWord + "\n", "in.txt").error;
    EXPECT_EQ(message, "in.txt:1: unknown verb '" + std::string(shell::kMaxQuotedChars, 'z') + "...'");

    // The limit counts characters of the input, not of the output: with a limit of 1 the tab still
    // gets its full four-character escape, and the dots stand for the rest.
    EXPECT_EQ(shell::PrintableText("\t\r", 1), "\\x09...");
    EXPECT_EQ(shell::PrintableText(std::string(80, 'a')), std::string(80, 'a'));
}

TEST(ShellScript, NulInsideALineIsAnError) {
    // The NUL is appended separately because a string built from a literal would end at it, and
    // the parser would never see the remaining text.
    std::string text = "0 quit\n1 key a";
    text.push_back('\0');
    text += "b\n";
    EXPECT_EQ(ParseScript(text, "n.txt").error, "n.txt:2: NUL character in the line");
}

// Next is called until it returns null, once per event due, and then again for the following
// frame. Wants answers for the script as a whole, whatever the frame.
TEST(ShellScript, CursorHandsOutEventsFrameByFrame) {
    ScriptParse parsed = ParseScript("0 key a\n0 key b\n2 key c\n5 quit\n", "c.txt");
    ASSERT_EQ(parsed.error, "");
    shell::ScriptCursor cursor(parsed.events);
    EXPECT_TRUE(cursor.Wants(ScriptVerb::Quit));
    EXPECT_FALSE(cursor.Wants(ScriptVerb::Screenshot));

    std::string seen;
    for (uint64_t frame = 0; frame < 6; ++frame) {
        seen += std::to_string(frame) + ":";
        while (const ScriptEvent* event = cursor.Next(frame)) {
            // A quit event carries no text, so a word stands in for it in the record.
            seen += event->verb == ScriptVerb::Quit ? "quit" : event->text;
        }
        seen += " ";
    }
    // Both events of frame 0 arrive in script order, and frames 1, 3 and 4 have none.
    EXPECT_EQ(seen, "0:ab 1: 2:c 3: 4: 5:quit ");
    EXPECT_TRUE(cursor.Finished());
}

// Upcoming looks ahead without taking anything: it is true if an event not yet handed out has one
// of the given verbs and a frame no later than the given one. With the screenshot on frame 4,
// asking up to 3 gives false and up to 4 gives true.
TEST(ShellScript, CursorSeesWhatIsStillToComeUpToAFrame) {
    ScriptParse parsed = ParseScript("0 key a\n4 screenshot s.png\n9 quit\n", "u.txt");
    ASSERT_EQ(parsed.error, "");
    shell::ScriptCursor cursor(parsed.events);
    EXPECT_FALSE(cursor.Upcoming(3, {ScriptVerb::Screenshot, ScriptVerb::Quit}));
    EXPECT_TRUE(cursor.Upcoming(4, {ScriptVerb::Screenshot}));
    EXPECT_FALSE(cursor.Upcoming(8, {ScriptVerb::Quit}));
    // One matching verb is enough; the script has no hold.
    EXPECT_TRUE(cursor.Upcoming(9, {ScriptVerb::Hold, ScriptVerb::Quit}));
    // What was taken is no longer to come.
    while (cursor.Next(4) != nullptr) {
    }
    // The loop with Next(4) took the key of frame 0 as well as the screenshot of frame 4, so
    // events from earlier frames are not lost when frames are skipped.
    EXPECT_FALSE(cursor.Upcoming(8, {ScriptVerb::Screenshot}));
    EXPECT_TRUE(cursor.Upcoming(100, {ScriptVerb::Quit}));
    while (cursor.Next(9) != nullptr) {
    }
    EXPECT_FALSE(cursor.Upcoming(100, {ScriptVerb::Quit}));
}

TEST(ShellScript, LoadScriptReportsUnreadableAndOversizedFiles) {
    testsupport::TempDir dir;
    std::string good = dir.Write("ok.txt", "3 quit\n");
    shell::ScriptParse loaded = shell::LoadScript(good);
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.events.size(), 1u);

    std::string bad = dir.Write("bad.txt", "\n\n2 jump\n");
    // The path given to LoadScript serves as the file name in messages.
    EXPECT_EQ(shell::LoadScript(bad).error, bad + ":3: unknown verb 'jump'");

    EXPECT_NE(shell::LoadScript(dir.Path() + "/missing.txt").error.find("cannot read the script"),
              std::string::npos);
    // A directory is a case of its own, since Linux lets it be opened for reading and only the
    // read fails.
    EXPECT_NE(shell::LoadScript(dir.Path()).error.find("cannot read the script"), std::string::npos);

    // One byte over the limit. The content is a single long comment, which would parse without
    // error, so the message can only come from the size.
    std::string huge = dir.Write("huge.txt", std::string(shell::kMaxScriptBytes + 1, '#'));
    EXPECT_NE(shell::LoadScript(huge).error.find("larger than"), std::string::npos);
}

} // namespace

} // namespace ShellScriptTestCases
