#!/usr/bin/env python3
"""Walks every text key the game's code, layouts and tables use and checks that GUI/Language.csv
gives each one a text in every language it has.

Keys are gathered from the sources each time the check runs, so a key added anywhere later is
checked too:
- C++ under the game's source folders (tests, fuzz targets and benchmarks left out): every string
  literal that begins "TEXT_", and every key-shaped literal passed first to a function whose name
  speaks of texts, keys or messages (GetLocalizetionString, ShowLocalizedMessage, SetTextKey, ...);
- layouts and GUI templates: every <TextKey> and <ToggleTextKey>;
- the tables whose texts are keys (KEY_COLUMNS below) and the XML files that name keys.
A few keys are put together at run time from a stem in the code and a suffix; composed_keys.txt
beside this file lists them, and every stem it names must still be in the code.

Each key must have a non-empty text in every language column of the table's header, no more texts
than there are languages (a comma in a text splits it, as the table has no quoting), and the same
printf conversions in every language (the game shows a text whose conversions do not match its
numbers unformatted).
"""

import argparse
import os
import re
import sys

SOURCE_DIRS = ["game", "project", "platform", "NuboPlatform", "engine", "analytics", "zudad"]
SKIPPED_DIRS = {"tests", "fuzz", "bench", "build", ".git"}
LANGUAGE_TABLE = os.path.join("assets", "GUI", "Language.csv")
# Where layouts (anywhere in the content) and GUI templates name their controls' keys.
LAYOUT_FILES = [("assets", (".npLayout",)), (os.path.join("assets", "GUI", "Template"), (".xml",))]
# Tables under assets/Tables whose named column holds a key of the language table in every record.
KEY_COLUMNS = {
    "TextInfo.csv": ["key"],
    "DailyTaskDesc.csv": ["desc"],
    "ShopLocalInfo.csv": ["desc"],
    "MessageInfo.csv": ["text"],
    "TipsText.csv": ["text"],
    "TalkTips.csv": ["text"],
    "PvpTipsText.csv": ["text"],
    "PvpResultText.csv": ["text"],
    "QandAText.csv": ["text"],
    "ShareInfo.csv": ["titleKey", "contentKey"],
    "PetInfo.csv": ["displayName"],
    "PlayerDesc.csv": ["name", "intro"],
    "MountsDesc.csv": ["name", "intro"],
}
# Tables whose named column holds a key in every record that fills it (an empty text is none).
SET_KEY_COLUMNS = {
    "PetInfo.csv": ["skillDesc", "skillHint"],
}
# XML files whose named attribute holds a key on every element that has it.
KEY_ATTRIBUTES = {
    os.path.join("assets", "Config", "TipsText.xml"): "Text",
    os.path.join("assets", "Config", "translation_cfg.xml"): "Title",
}

KEY_SHAPE = r"[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]+"
TEXT_LITERAL = re.compile(r'"(TEXT_[A-Za-z0-9_]+)"')
KEY_CALL = re.compile(r"\b(\w*(?:Text|Locali[sz]\w*|Key|Message)\w*)\s*\(\s*\"(" + KEY_SHAPE + r")\"")
LAYOUT_KEY = re.compile(r"<(TextKey|ToggleTextKey)\b[^>]*>([^<]*)</\1>")
# A printf conversion as the game's formatter reads it; "%%" is a percent sign, not a conversion.
CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d*)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfFgGaAcsp])")


class Problem(Exception):
    pass


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?(?:\*/|\Z)', re.S)


def strip_comments(source):
    """The C++ source with its comments blanked (line breaks kept), string literals untouched."""
    def blank(match):
        token = match.group(0)
        return token if token[0] in "\"'" else "\n" * token.count("\n")
    return TOKENS.sub(blank, source)


def read_language_table(path):
    """(language names, {key: (texts, line number)}) read as the game reads the table: split at
    every comma, a trailing empty field dropped, lines of fewer than three fields skipped, a later
    line of a key replacing the earlier one."""
    lines = read_text(path).split("\n")
    header = lines[0].split(",")
    languages = header[2:]
    table = {}
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split(",")
        if fields and fields[-1] == "":
            fields.pop()
        if len(fields) < 3:
            continue
        table[fields[0]] = (fields[2:], number)
    return languages, table


def walk_files(root, folder, suffixes):
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(base, name)


def code_keys(root):
    """{key: [places]} of the keys the C++ sources name."""
    keys = {}
    for folder in SOURCE_DIRS:
        for path in walk_files(root, folder, (".cpp", ".h", ".inl")):
            source = strip_comments(read_text(path))
            found = set(TEXT_LITERAL.findall(source)) | {m.group(2) for m in KEY_CALL.finditer(source)}
            for key in found:
                keys.setdefault(key, []).append(os.path.relpath(path, root))
    return keys


def layout_keys(root):
    keys = {}
    for folder, suffixes in LAYOUT_FILES:
        for path in walk_files(root, folder, suffixes):
            for match in LAYOUT_KEY.finditer(read_text(path)):
                key = match.group(2).strip()
                if key:
                    keys.setdefault(key, []).append(os.path.relpath(path, root))
    return keys


def table_keys(root):
    keys = {}
    walks = [(name, columns, False) for name, columns in KEY_COLUMNS.items()]
    walks += [(name, columns, True) for name, columns in SET_KEY_COLUMNS.items()]
    for name, columns, optional in walks:
        path = os.path.join(root, "assets", "Tables", name)
        if not os.path.exists(path):
            continue
        header = None
        for line in read_text(path).split("\n"):
            if not line or line.startswith("#"):
                continue
            fields = line.split(",")
            if header is None:
                header = [f.split(":")[0] for f in fields]
                missing = [c for c in columns if c not in header]
                if missing:
                    raise Problem("%s has no column %s" % (name, ", ".join(missing)))
                continue
            for column in columns:
                index = header.index(column)
                if index < len(fields) and not (optional and fields[index] == ""):
                    keys.setdefault(fields[index], []).append("assets/Tables/" + name)
    for relative, attribute in KEY_ATTRIBUTES.items():
        path = os.path.join(root, relative)
        if os.path.exists(path):
            for key in re.findall(r"\b" + attribute + r'="([^"]*)"', read_text(path)):
                keys.setdefault(key, []).append(relative)
    return keys


def composed_keys(path):
    """{stem: [keys]} from lines "STEM SUFFIX...": the keys the code makes from a stem."""
    stems = {}
    if not os.path.exists(path):
        return stems
    for line in read_text(path).split("\n"):
        line = line.split("#", 1)[0].split()
        if line:
            stems[line[0]] = [line[0] + suffix for suffix in line[1:]]
    return stems


def conversions(text):
    return [c for c in CONVERSION.findall(text) if c != "%%"]


def check(root, composed_path):
    """(the problems found, one line each in a stable order; the number of keys; the languages)."""
    languages, table = read_language_table(os.path.join(root, LANGUAGE_TABLE))
    problems = []
    if not languages:
        return ["%s: the header names no language" % LANGUAGE_TABLE], 0, languages

    used = {}
    code = code_keys(root)
    for found in (code, layout_keys(root), table_keys(root)):
        for key, places in found.items():
            used.setdefault(key, []).extend(places)

    stems = composed_keys(composed_path)
    for stem, keys in sorted(stems.items()):
        if stem not in code:
            problems.append("composed_keys.txt: the stem %s is no longer in the code" % stem)
        for key in keys:
            used.setdefault(key, []).extend(code.get(stem, ["composed_keys.txt"]))
        # The stem itself is not shown; only its composed keys are.
        if stem not in table:
            used.pop(stem, None)

    for key in sorted(used):
        places = ", ".join(sorted(set(used[key]))[:3])
        if key not in table:
            problems.append("%s: no line in %s (used in %s)" % (key, LANGUAGE_TABLE, places))
            continue
        texts, number = table[key]
        where = "%s:%d" % (LANGUAGE_TABLE, number)
        if len(texts) > len(languages):
            problems.append("%s: %s has %d texts for %d languages (a comma inside a text?)"
                            % (key, where, len(texts), len(languages)))
        for column, language in enumerate(languages):
            text = texts[column] if column < len(texts) else ""
            if not text.strip():
                problems.append("%s: %s has no %s text (used in %s)" % (key, where, language.strip(), places))
        shown = texts[:len(languages)]
        if len({tuple(conversions(t)) for t in shown}) > 1:
            problems.append("%s: %s has different printf conversions in its languages: %s"
                            % (key, where, " / ".join(" ".join(conversions(t)) or "none" for t in shown)))
    return problems, len(used), languages


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--composed", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "composed_keys.txt"))
    args = parser.parse_args(argv)
    try:
        problems, count, languages = check(args.root, args.composed)
    except (OSError, Problem) as error:
        print("textkeys: %s" % error)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print("textkeys: %d problems" % len(problems))
        return 1
    print("textkeys: %d keys, each with a text in %s" % (count, ", ".join(l.strip() for l in languages)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
