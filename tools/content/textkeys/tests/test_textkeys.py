#!/usr/bin/env python3
"""The key walk finds the keys of code, layouts and tables in a small tree and names each fault."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(HERE, ".."))
import textkeys  # noqa: E402

LANGUAGE = (
    "Key,Number,English,Chinese\n"
    "TEXT_Shown,1,Shown,\u663e\u793a\n"
    "TEXT_NoChinese,2,Only English\n"
    "TEXT_EmptyEnglish,3,,\u7a7a\n"
    "TEXT_Comma,4,One, two,\u4e00\u4e8c\n"
    "TEXT_Count,5,%d left,\u5269%s\n"
    "TEXT_Percent,6,%d%% more,\u591a%d%%\n"
    "TEXT_Stem1,7,first,\u4e00\n"
    "Hall_Play,8,Play,\u5f00\u59cb\n"
    "Mail_Title,9,Mail,\u90ae\u4ef6\n"
    "TEXT_Tip,10,Tip,\u63d0\u793a\n"
)

CODE = """
// "TEXT_InComment" is not a use: comments are left out.
/* "TEXT_InBlock" neither */
const char* url = "https://example.invalid/TEXT_NotAKey"; // a literal, not the key shape
void Show() {
    Say(StrUtils::GetLocalizetionString("TEXT_Shown"));
    Say(StrUtils::GetLocalizetionString("TEXT_NoChinese"));
    PopupGUI::ShowLocalizedMessage("Hall_Play");
    const char* key = "TEXT_EmptyEnglish";
    label->SetTextKey("TEXT_Comma");
    Say(Format(GetTextContent("TEXT_Count"), 3));
    Say(Format(GetTextContent("TEXT_Percent"), 3));
    Say(GetTextContent("TEXT_Missing"));
    Say(Words(std::string("TEXT_Stem") + "1"));
    control->RecChildByName("lab_Title");
}
"""

LAYOUT = "<NPGUILabel Name=\"lab_Title\"><TextKey>Mail_Title</TextKey></NPGUILabel>\n" \
         "<NPGUITab Name=\"t\"><ToggleTextKey>Week_Missing</ToggleTextKey><TextKey></TextKey></NPGUITab>\n"

TALK_TIPS = "# talk\nid:i32,text:str128,value1:i32,value2:i32\n0,TEXT_Tip,0,0\n1,\u4eca\u5929,0,0\n"


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class KeyWalk(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write(self.root, "assets/GUI/Language.csv", LANGUAGE)
        write(self.root, "game/Page.cpp", CODE)
        write(self.root, "game/tests/PageTest.cpp", 'Say(GetTextContent("TEXT_OnlyInATest"));\n')
        write(self.root, "assets/Layout/Page.npLayout", LAYOUT)
        write(self.root, "assets/UI/Layout/Common.npLayout", "<TextKey>Common_Missing</TextKey>\n")
        write(self.root, "assets/GUI/Template/NPGUIPanel/Row.xml", "<TextKey>Row_Missing</TextKey>\n")
        write(self.root, "assets/Tables/TalkTips.csv", TALK_TIPS)
        self.composed = os.path.join(self.root, "composed.txt")
        write(self.root, "composed.txt", "# stems\nTEXT_Stem 1 2\nTEXT_Gone 1\n")

    def tearDown(self):
        self.tmp.cleanup()

    def test_every_fault_is_named_with_its_key(self):
        problems, _, languages = textkeys.check(self.root, self.composed)
        self.assertEqual(languages, ["English", "Chinese"])
        text = "\n".join(problems)
        expected = [
            ("TEXT_NoChinese", "has no Chinese text"),
            ("TEXT_EmptyEnglish", "has no English text"),
            ("TEXT_Comma", "3 texts for 2 languages"),
            ("TEXT_Count", "different printf conversions"),
            ("TEXT_Missing", "no line in"),
            ("TEXT_Stem2", "no line in"),
            ("Week_Missing", "no line in"),
            ("Common_Missing", "no line in"),
            ("Row_Missing", "no line in"),
            ("\u4eca\u5929", "no line in"),
            ("TEXT_Gone", "no longer in the code"),
            ("TEXT_Gone1", "no line in"),
        ]
        for key, words in expected:
            with self.subTest(key=key):
                self.assertTrue(any(key in p and words in p for p in problems), text)
        self.assertEqual(len(problems), len(expected), text)

    def test_keys_of_comments_tests_and_other_literals_are_not_uses(self):
        problems, count, _ = textkeys.check(self.root, self.composed)
        text = "\n".join(problems)
        for key in ("TEXT_InComment", "TEXT_InBlock", "TEXT_NotAKey", "TEXT_OnlyInATest", "lab_Title",
                    "TEXT_Percent", "TEXT_Shown", "Hall_Play", "Mail_Title", "TEXT_Stem1", "TEXT_Stem "):
            with self.subTest(key=key):
                self.assertNotIn(key, text)
        self.assertGreater(count, 0)

    def test_a_sound_tree_passes(self):
        write(self.root, "assets/GUI/Language.csv",
              "Key,Number,English,Chinese\nTEXT_Shown,1,Shown,\u663e\u793a\nMail_Title,2,Mail,\u90ae\u4ef6\r\n")
        write(self.root, "game/Page.cpp", 'Say(GetTextContent("TEXT_Shown"));\n')
        write(self.root, "assets/Tables/TalkTips.csv", "id:i32,text:str128,value1:i32,value2:i32\n")
        for layout in ("assets/Layout/Page.npLayout", "assets/UI/Layout/Common.npLayout",
                       "assets/GUI/Template/NPGUIPanel/Row.xml"):
            write(self.root, layout, "<TextKey>Mail_Title</TextKey>\n")
        problems, count, _ = textkeys.check(self.root, os.path.join(self.root, "none.txt"))
        self.assertEqual(problems, [])
        self.assertEqual(count, 2)


if __name__ == "__main__":
    unittest.main()
