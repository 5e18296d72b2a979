#!/usr/bin/env python3
"""The generator refuses a faulty table with the line at fault, and derives what the table leaves out."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(HERE, ".."))
import sormgen  # noqa: E402

GOOD = """
record Item
  id u32
end
"""

# (what is wrong, table, line named in the error, words of the message)
FAULTS = [
    ("unknown type", "record A\n  x Missing\nend\n", 2, "unknown type 'Missing'"),
    ("unknown array element", "record A\n  n u8\n  x array(Nope,3) count=n\nend\n", 3, "unknown type 'Nope'"),
    ("bad type text", "record A\n  x string(abc)\nend\n", 2, "bad type"),
    ("duplicate field", "record A\n  x u8\n  x u16\nend\n", 3, "already in 'A'"),
    ("duplicate record", GOOD + "record Item\nend\n", 5, "already defined on line 2"),
    ("count names a later field", "record A\n  x array(u8,3) count=n\n  n u8\nend\n", 2, "not an earlier field"),
    ("count names no field", "record A\n  n u8\n  x array(u8,3) count=m\nend\n", 3, "not an earlier field"),
    ("count path through a number", "record A\n  n u8\n  x array(u8,3) count=n.c\nend\n", 3, "not a record"),
    ("count is a string", "record A\n  n string(4)\n  x array(u8,3) count=n\nend\n", 3, "not an integer"),
    ("count too narrow", "record A\n  n u8\n  x array(u8,300) count=n\nend\n", 3, "cannot hold"),
    ("count on a number", "record A\n  n u8\n  x u8 count=n\nend\n", 3, "only goes with an array"),
    ("union without selector", "union U\n  1 u32\nend\nrecord A\n  u U\nend\n", 5, "needs selector="),
    ("selector path missing", "union U\n  1 u32\nend\nrecord A\n  u U selector=h.k\nend\n", 5, "not an earlier field"),
    ("selector twice in a union", "union U\n  1,2 u32\n  2 u64\nend\n", 3, "selector 2 already"),
    ("cycle", "record A\n  b B\nend\nrecord B\n  a A\nend\n", 5, "cycle of nested types: A -> B -> A"),
    ("record inside itself", "record A\n  a array(A,2)\nend\n", 2, "cycle"),
    ("missing end", "record A\n  x u8\n", 1, "no 'end'"),
    ("record inside a record", "record A\nrecord B\nend\n", 2, "missing 'end'"),
    ("unknown option", "record A\n  x u8 sinse=2\nend\n", 2, "unknown option 'sinse'"),
    ("since above 16", "record A\n  x u8 since=17\nend\n", 2, "since must be"),
    ("since above the version", "record A version=2\n  x u8 since=3\nend\n", 2, "above the record's version"),
    ("base above the version", "record A version=2 base=3\n  x u8\nend\n", 1, "base must be"),
    ("default out of range", "record A\n  x u8 default=256\nend\n", 2, "does not fit u8"),
    ("text default too long", 'record A\n  x string(4) default="NULL"\nend\n', 2, "does not fit string(4)"),
    ("text default on a number", 'record A\n  x u8 default="a"\nend\n', 2, "needs a string"),
    ("field named like a type", GOOD + "record A\n  Item u8\nend\n", 6, "name of a type"),
    ("keyword field", "record A\n  class u8\nend\n", 2, "bad field name"),
    ("unknown line", "recrod A\nend\n", 1, "unknown line"),
    ("command body unknown", "command 5 Nothing\n", 1, "unknown body"),
    ("command twice", GOOD + "command 5 Item\ncommand 5 Item\n", 6, "already given on line 5"),
    ("reply without command", GOOD + "command 5 Item request\n", 5, "reply 6"),
    ("body union written", "union CSPKGBody\n  1 u32\nend\n", 1, "built from the command lines"),
    ("base above a field's since", "record R version=4 base=4\n  x u8\nend\nrecord A version=4\n  r R\nend\n", 5,
     "base version 4"),
    ("same member type twice", "record R\nend\nunion U\n  1 R\n  2 R since=3\nend\n", 5, "one line lists all"),
]


class Faults(unittest.TestCase):
    def run_table(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "t.sorm")
            with open(path, "w") as f:
                f.write(text)
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                code = sormgen.main([path, "--namespace", "T", "--out", tmp, "--header", "T", "--vectors", "TV"])
            return code, err.getvalue(), path

    def test_each_fault_names_its_line(self):
        for name, text, line, words in FAULTS:
            with self.subTest(name):
                code, err, path = self.run_table(text)
                self.assertEqual(code, 1)
                self.assertIn("%s:%d: error:" % (path, line), err)
                self.assertIn(words, err)

    def test_a_good_table_generates(self):
        code, err, _ = self.run_table(GOOD + "alias Tick u64\ncommand 1 Tick request reply=1\ncommand 2 Item\n")
        self.assertEqual(code, 0, err)


class Derived(unittest.TestCase):
    def table(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".sorm", delete=False) as f:
            f.write(text)
        try:
            t = sormgen.parse(f.name)
            sormgen.check(t)
            return t
        finally:
            os.unlink(f.name)

    def test_version_is_the_highest_since_and_order_puts_parts_first(self):
        t = self.table("record A\n  b B\n  x u8 since=9\nend\nrecord B\n  y u8\nend\n")
        self.assertEqual(t.records["A"].version, 9)
        self.assertEqual(t.records["B"].version, 1)
        self.assertLess(t.order.index("B"), t.order.index("A"))

    def test_packed_sizes_count_capacities_and_the_largest_member(self):
        t = self.table("record S\n  n i32\n  s string(64)\n  a array(u16,10) count=n\nend\n"
                       "union U\n  1 u32\n  2 S\nend\nrecord A\n  k u8\n  u U selector=k\nend\n")
        sizes = sormgen.Sizes(t)
        sizes.compute()
        self.assertEqual(sizes.packed["S"], 4 + 64 + 20)
        self.assertEqual(sizes.packed["U"], 88)
        self.assertEqual(sizes.packed["A"], 89)

    def test_commands_share_one_member_per_body_and_default_their_reply(self):
        t = self.table(GOOD + "command 10 Item request\ncommand 11 u32\ncommand 13 u32\ncommand 12 Item send\n")
        body = t.unions["CSPKGBody"]
        self.assertEqual([(m.type.name, m.selectors) for m in body.members], [("Item", [10, 12]), ("u32", [11, 13])])
        self.assertEqual(t.commands[10].reply, 11)
        self.assertEqual(t.commands[12].reply, 0)


if __name__ == "__main__":
    unittest.main()
