#!/usr/bin/env python3
"""Generates the C++ message records of a Sorm table (see game/Protocol/PkgCS.sorm).

The table is the single source of truth: every struct, its construct/pack/unpack, the unions,
the command table and the test vectors are written from it into the build tree, never edited.

    sormgen.py TABLE --namespace NS --out DIR --header NAME [--parts N]
               [--vectors NAME] [--raw REC,...] [--frame REC]

Errors name the table line and end the run with exit status 1.
"""

import argparse
import os
import re
import sys

NUMBERS = {
    # name: (C++ type, bytes, signed, min, max)
    "u8": ("uint8_t", 1, False, 0, 0xFF),
    "u16": ("uint16_t", 2, False, 0, 0xFFFF),
    "u32": ("uint32_t", 4, False, 0, 0xFFFFFFFF),
    "u64": ("uint64_t", 8, False, 0, 0xFFFFFFFFFFFFFFFF),
    "i8": ("int8_t", 1, True, -0x80, 0x7F),
    "i16": ("int16_t", 2, True, -0x8000, 0x7FFF),
    "i32": ("int32_t", 4, True, -0x80000000, 0x7FFFFFFF),
    "i64": ("int64_t", 8, True, -0x8000000000000000, 0x7FFFFFFFFFFFFFFF),
    "f32": ("float", 4, True, None, None),
}

MAX_VERSION = 16
BODY_UNION = "CSPKGBody"

CPP_KEYWORDS = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t
    class compl const constexpr const_cast continue decltype default delete do double dynamic_cast
    else enum explicit export extern false float for friend goto if inline int long mutable namespace
    new noexcept not not_eq nullptr operator or or_eq private protected public register
    reinterpret_cast return short signed sizeof static static_assert static_cast struct switch
    template this thread_local throw true try typedef typeid typename union unsigned using virtual
    void volatile wchar_t while xor xor_eq construct pack unpack""".split()
)

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class TableError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


# ---------------------------------------------------------------------------------------------
# Model


class Type:
    """A field type: kind is number, string, record, union, alias or array."""

    def __init__(self, kind, name=None, capacity=None, elem=None):
        self.kind = kind
        self.name = name  # number name, record/union/alias name
        self.capacity = capacity  # string bytes or array slots
        self.elem = elem  # array element Type

    def __repr__(self):
        if self.kind == "string":
            return "string(%d)" % self.capacity
        if self.kind == "array":
            return "array(%r,%d)" % (self.elem, self.capacity)
        return self.name


class Field:
    def __init__(self, line, name, ftype, count=None, selector=None, since=1, default=None):
        self.line = line
        self.name = name
        self.type = ftype
        self.count = count  # dotted path or None
        self.selector = selector
        self.since = since
        self.default = default  # int, float or str


class Record:
    def __init__(self, line, name, version, base):
        self.line = line
        self.name = name
        self.version = version  # None until resolved
        self.base = base
        self.fields = []


class Member:
    def __init__(self, line, selectors, mtype, since):
        self.line = line
        self.selectors = selectors
        self.type = mtype
        self.since = since


class Union:
    def __init__(self, line, name, version=MAX_VERSION):
        self.line = line
        self.name = name
        self.version = version
        self.members = []


class Alias:
    def __init__(self, line, name, target):
        self.line = line
        self.name = name
        self.target = target


class Command:
    def __init__(self, line, cmd_id, body, request, reply, send):
        self.line = line
        self.id = cmd_id
        self.body = body  # type name: record, alias, u32 or u64
        self.request = request
        self.reply = reply
        self.send = send


class Table:
    def __init__(self):
        self.records = {}
        self.unions = {}
        self.aliases = {}
        self.commands = {}
        self.order = []  # records and unions, dependencies first


# ---------------------------------------------------------------------------------------------
# Parsing


def parse_int(text, line, what):
    try:
        return int(text, 0)
    except ValueError:
        raise TableError(line, "%s: '%s' is not a number" % (what, text))


def split_options(tokens, line, allowed):
    opts = {}
    for tok in tokens:
        if "=" in tok:
            key, _, value = tok.partition("=")
        else:
            key, value = tok, None
        if key not in allowed:
            raise TableError(line, "unknown option '%s'" % key)
        if key in opts:
            raise TableError(line, "option '%s' given twice" % key)
        opts[key] = value
    return opts


def tokenize(text):
    """Splits a line at blanks, keeping a quoted default (which may hold blanks) whole."""
    tokens = []
    for m in re.finditer(r'[^\s"]*"(?:[^"\\]|\\.)*"|\S+', text):
        tokens.append(m.group(0))
    return tokens


def parse_type_text(text, line):
    text = text.strip()
    m = re.match(r"^string\((\d+)\)$", text)
    if m:
        cap = int(m.group(1))
        if cap < 1:
            raise TableError(line, "a string needs room for its NUL: capacity at least 1")
        return Type("string", capacity=cap)
    m = re.match(r"^array\((.+),\s*(\d+)\)$", text)
    if m:
        elem = parse_type_text(m.group(1), line)
        if elem.kind == "array":
            raise TableError(line, "an array of arrays is not a field type")
        cap = int(m.group(2))
        if cap < 1:
            raise TableError(line, "an array needs a capacity of at least 1")
        return Type("array", capacity=cap, elem=elem)
    if text in NUMBERS:
        return Type("number", name=text)
    if IDENT.match(text):
        return Type("named", name=text)
    raise TableError(line, "bad type '%s'" % text)


def parse_default(text, line):
    if text is None:
        raise TableError(line, "default= needs a value")
    if text.startswith('"'):
        if not text.endswith('"') or len(text) < 2:
            raise TableError(line, "unterminated text default")
        return bytes(text[1:-1], "utf-8").decode("unicode_escape")
    try:
        if re.match(r"^-?\d+$", text) or re.match(r"^0[xX][0-9a-fA-F]+$", text):
            return int(text, 0)
        return float(text)
    except ValueError:
        raise TableError(line, "bad default '%s'" % text)


def parse(path):
    table = Table()
    names = {}  # type name -> line
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for lineno, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0] if '"' not in raw else strip_comment(raw)
        text = text.strip()
        if not text:
            continue
        # Types like array(u32, 5) may hold a blank after the comma: join it back.
        text = re.sub(r",\s+", ",", text)
        tokens = tokenize(text)
        head = tokens[0]
        if isinstance(current, Record) or isinstance(current, Union):
            if head == "end":
                if len(tokens) != 1:
                    raise TableError(lineno, "'end' takes nothing after it")
                current = None
                continue
            if head in ("record", "union", "alias", "command"):
                raise TableError(lineno, "'%s' inside '%s' (missing 'end'?)" % (head, current.name))
            if isinstance(current, Record):
                current.fields.append(parse_field(tokens, lineno, current))
            else:
                current.members.append(parse_member(tokens, lineno))
            continue
        if head in ("record", "union", "alias"):
            if len(tokens) < 2 or not IDENT.match(tokens[1]):
                raise TableError(lineno, "'%s' needs a name" % head)
            name = tokens[1]
            if name in names:
                raise TableError(lineno, "'%s' already defined on line %d" % (name, names[name]))
            if name in NUMBERS or name in ("string", "array") or name in CPP_KEYWORDS:
                raise TableError(lineno, "'%s' is a reserved name" % name)
            names[name] = lineno
            if head == "record":
                opts = split_options(tokens[2:], lineno, ("version", "base"))
                version = parse_int(opts["version"], lineno, "version") if "version" in opts else None
                base = parse_int(opts["base"], lineno, "base") if "base" in opts else 1
                current = Record(lineno, name, version, base)
                table.records[name] = current
            elif head == "union":
                if name == BODY_UNION:
                    raise TableError(lineno, "%s is built from the command lines, not written" % BODY_UNION)
                opts = split_options(tokens[2:], lineno, ("version",))
                version = parse_int(opts["version"], lineno, "version") if "version" in opts else MAX_VERSION
                current = Union(lineno, name, version)
                table.unions[name] = current
            else:
                if len(tokens) != 3 or tokens[2] not in ("u32", "u64"):
                    raise TableError(lineno, "alias NAME u32|u64")
                table.aliases[name] = Alias(lineno, name, tokens[2])
            continue
        if head == "command":
            table_command(table, tokens, lineno)
            continue
        raise TableError(lineno, "unknown line '%s'" % head)
    if current is not None:
        raise TableError(current.line, "'%s' has no 'end'" % current.name)
    return table


def strip_comment(raw):
    out = []
    quoted = False
    for ch in raw:
        if ch == '"':
            quoted = not quoted
        if ch == "#" and not quoted:
            break
        out.append(ch)
    return "".join(out)


def parse_field(tokens, lineno, record):
    if len(tokens) < 2:
        raise TableError(lineno, "a field needs a name and a type")
    name = tokens[0]
    if not IDENT.match(name) or name in CPP_KEYWORDS:
        raise TableError(lineno, "bad field name '%s'" % name)
    for f in record.fields:
        if f.name == name:
            raise TableError(lineno, "field '%s' already in '%s' (line %d)" % (name, record.name, f.line))
    ftype = parse_type_text(tokens[1], lineno)
    opts = split_options(tokens[2:], lineno, ("count", "selector", "since", "default"))
    since = parse_int(opts["since"], lineno, "since") if "since" in opts else 1
    if not 1 <= since <= MAX_VERSION:
        raise TableError(lineno, "since must be 1 to %d" % MAX_VERSION)
    default = parse_default(opts["default"], lineno) if "default" in opts else None
    count = opts.get("count")
    selector = opts.get("selector")
    if "count" in opts and not count:
        raise TableError(lineno, "count= needs a field")
    if "selector" in opts and not selector:
        raise TableError(lineno, "selector= needs a field")
    return Field(lineno, name, ftype, count, selector, since, default)


def parse_member(tokens, lineno):
    if len(tokens) < 2:
        raise TableError(lineno, "a union member is SELECTORS TYPE [since=S]")
    selectors = []
    for s in tokens[0].split(","):
        selectors.append(parse_int(s, lineno, "selector"))
    mtype = parse_type_text(tokens[1], lineno)
    if mtype.kind not in ("number", "named"):
        raise TableError(lineno, "a union member is a number, a record or an alias")
    opts = split_options(tokens[2:], lineno, ("since",))
    since = parse_int(opts["since"], lineno, "since") if "since" in opts else 1
    if not 1 <= since <= MAX_VERSION:
        raise TableError(lineno, "since must be 1 to %d" % MAX_VERSION)
    return Member(lineno, selectors, mtype, since)


def table_command(table, tokens, lineno):
    if len(tokens) < 3:
        raise TableError(lineno, "command ID BODY [request [reply=R]] [send]")
    cmd_id = parse_int(tokens[1], lineno, "command id")
    if not 0 <= cmd_id <= 0xFFFFFFFF:
        raise TableError(lineno, "command id out of range")
    if cmd_id in table.commands:
        raise TableError(lineno, "command %d already given on line %d" % (cmd_id, table.commands[cmd_id].line))
    opts = split_options(tokens[3:], lineno, ("request", "reply", "send"))
    if any(opts[k] is not None for k in ("request", "send") if k in opts):
        raise TableError(lineno, "request and send take no value")
    request = "request" in opts
    if "reply" in opts and not request:
        raise TableError(lineno, "reply= only goes with request")
    reply = parse_int(opts["reply"], lineno, "reply") if "reply" in opts else (cmd_id + 1 if request else 0)
    table.commands[cmd_id] = Command(lineno, cmd_id, tokens[2], request, reply, "send" in opts)


# ---------------------------------------------------------------------------------------------
# Resolution and checks


def resolve_type(table, t, line):
    if t.kind == "array":
        resolve_type(table, t.elem, line)
        if t.elem.kind == "union":
            raise TableError(line, "an array of unions has no selector per element")
        return
    if t.kind != "named":
        return
    if t.name in table.records:
        t.kind = "record"
    elif t.name in table.unions or (t.name == BODY_UNION and table.commands):
        t.kind = "union"
    elif t.name in table.aliases:
        t.kind = "alias"
    else:
        raise TableError(line, "unknown type '%s'" % t.name)


def number_of(table, t):
    """The number name of a number or alias type, else None."""
    if t.kind == "number":
        return t.name
    if t.kind == "alias":
        return table.aliases[t.name].target
    return None


def resolve_path(table, record, field_index, path, line, what):
    """A dotted path to an earlier integer field; returns its number name."""
    parts = path.split(".")
    fields = record.fields[:field_index]
    rec_name = record.name
    t = None
    for i, part in enumerate(parts):
        found = [f for f in fields if f.name == part]
        if not found:
            where = "an earlier field of '%s'" % rec_name if i == 0 else "a field of '%s'" % rec_name
            raise TableError(line, "%s '%s': '%s' is not %s" % (what, path, part, where))
        t = found[0].type
        if i < len(parts) - 1:
            if t.kind != "record":
                raise TableError(line, "%s '%s': '%s' is not a record" % (what, path, part))
            rec_name = t.name
            fields = table.records[t.name].fields
    num = number_of(table, t)
    if num is None or num == "f32":
        raise TableError(line, "%s '%s' is not an integer field" % (what, path))
    return num


def check(table):
    if table.commands:
        body = Union(0, BODY_UNION, MAX_VERSION)
        by_body = {}
        for cmd in sorted(table.commands.values(), key=lambda c: c.id):
            if cmd.body not in NUMBERS and cmd.body not in table.records and cmd.body not in table.aliases:
                raise TableError(cmd.line, "command %d: unknown body '%s'" % (cmd.id, cmd.body))
            if cmd.body in ("u32", "u64"):
                mtype = Type("number", name=cmd.body)
            elif cmd.body in NUMBERS:
                raise TableError(cmd.line, "a bare body is u32 or u64")
            else:
                mtype = Type("named", name=cmd.body)
            if cmd.body in by_body:
                by_body[cmd.body].selectors.append(cmd.id)
            else:
                member = Member(cmd.line, [cmd.id], mtype, 1)
                by_body[cmd.body] = member
                body.members.append(member)
        for cmd in table.commands.values():
            if cmd.request and cmd.reply not in table.commands:
                raise TableError(cmd.line, "command %d expects reply %d, which has no command line" % (cmd.id, cmd.reply))
        table.unions[BODY_UNION] = body

    for rec in table.records.values():
        seen_since = 1
        for i, f in enumerate(rec.fields):
            resolve_type(table, f.type, f.line)
            t = f.type
            seen_since = max(seen_since, f.since)
            if f.count is not None:
                if t.kind != "array":
                    raise TableError(f.line, "count= only goes with an array")
                num = resolve_path(table, rec, i, f.count, f.line, "count")
                if NUMBERS[num][4] < t.capacity:
                    raise TableError(f.line, "count '%s' (%s) cannot hold the capacity %d" % (f.count, num, t.capacity))
            if t.kind == "union":
                if f.selector is None:
                    raise TableError(f.line, "a union field needs selector=")
                resolve_path(table, rec, i, f.selector, f.line, "selector")
            elif f.selector is not None:
                raise TableError(f.line, "selector= only goes with a union")
            if f.default is not None:
                check_default(table, f)
            if f.name in table.records or f.name in table.unions or f.name in table.aliases:
                raise TableError(f.line, "field '%s' has the name of a type" % f.name)
        if rec.version is None:
            rec.version = seen_since
        if not 1 <= rec.version <= MAX_VERSION:
            raise TableError(rec.line, "version must be 1 to %d" % MAX_VERSION)
        if not 1 <= rec.base <= rec.version:
            raise TableError(rec.line, "base must be 1 to the record's version %d" % rec.version)
        for f in rec.fields:
            if f.since > rec.version:
                raise TableError(f.line, "since %d above the record's version %d" % (f.since, rec.version))

    for un in table.unions.values():
        seen = {}
        types = {}
        for m in un.members:
            resolve_type(table, m.type, m.line)
            if m.type.name in types:
                raise TableError(m.line, "'%s' is already a member on line %d: one line lists all its selectors"
                                 % (m.type.name, types[m.type.name]))
            types[m.type.name] = m.line
            if m.type.kind == "union":
                raise TableError(m.line, "a union member cannot be a union")
            for s in m.selectors:
                if s in seen:
                    raise TableError(m.line, "selector %d already a member on line %d" % (s, seen[s]))
                seen[s] = m.line
        if not un.members:
            raise TableError(un.line, "union '%s' has no member" % un.name)

    # A nested record must be readable at every cut its field or member can be read with.
    for rec in table.records.values():
        for f in rec.fields:
            t = f.type.elem if f.type.kind == "array" else f.type
            if t.kind == "record" and table.records[t.name].base > f.since:
                raise TableError(f.line, "'%s' has base version %d but the field is read from version %d"
                                 % (t.name, table.records[t.name].base, f.since))
    for un in table.unions.values():
        for m in un.members:
            if m.type.kind == "record" and table.records[m.type.name].base > m.since:
                raise TableError(m.line, "'%s' has base version %d but the member is read from version %d"
                                 % (m.type.name, table.records[m.type.name].base, m.since))
    order(table)


def check_default(table, f):
    t = f.type.elem if f.type.kind == "array" else f.type
    num = number_of(table, t)
    if isinstance(f.default, str):
        if t.kind != "string":
            raise TableError(f.line, "a text default needs a string field")
        if len(f.default.encode("utf-8")) > t.capacity - 1 or "\0" in f.default:
            raise TableError(f.line, "default text does not fit string(%d)" % t.capacity)
        return
    if num is None:
        raise TableError(f.line, "a number default needs a number field")
    if num == "f32":
        return
    if isinstance(f.default, float):
        raise TableError(f.line, "default of an integer field must be an integer")
    lo, hi = NUMBERS[num][3], NUMBERS[num][4]
    if not lo <= f.default <= hi:
        raise TableError(f.line, "default %d does not fit %s" % (f.default, num))


def deps_of(table, name):
    out = []
    if name in table.records:
        for f in table.records[name].fields:
            t = f.type.elem if f.type.kind == "array" else f.type
            if t.kind in ("record", "union"):
                out.append((t.name, f.line))
    else:
        for m in table.unions[name].members:
            if m.type.kind == "record":
                out.append((m.type.name, m.line))
    return out


def order(table):
    state = {}
    result = []
    all_names = list(table.records) + list(table.unions)

    def visit(name, line, stack):
        st = state.get(name)
        if st == 2:
            return
        if st == 1:
            cycle = stack[stack.index(name):] + [name]
            raise TableError(line, "cycle of nested types: %s" % " -> ".join(cycle))
        state[name] = 1
        for dep, dline in deps_of(table, name):
            visit(dep, dline, stack + [name])
        state[name] = 2
        result.append(name)

    for name in all_names:
        obj = table.records.get(name) or table.unions.get(name)
        visit(name, obj.line, [])
    table.order = result


# ---------------------------------------------------------------------------------------------
# Sizes and traits


class Sizes:
    def __init__(self, table):
        self.table = table
        self.packed = {}
        self.contains_union = {}
        self.needs_construct = {}

    def packed_of(self, t):
        if t.kind == "number" or t.kind == "alias":
            return NUMBERS[number_of(self.table, t)][1]
        if t.kind == "string":
            return t.capacity
        if t.kind == "array":
            return t.capacity * self.packed_of(t.elem)
        return self.packed[t.name]

    def compute(self):
        for name in self.table.order:
            if name in self.table.records:
                rec = self.table.records[name]
                self.packed[name] = sum(self.packed_of(f.type) for f in rec.fields)
                self.contains_union[name] = any(self._has_union(f.type) for f in rec.fields)
                self.needs_construct[name] = any(self._needs(f) for f in rec.fields)
            else:
                un = self.table.unions[name]
                self.packed[name] = max(self.packed_of(m.type) for m in un.members)

    def _has_union(self, t):
        t = t.elem if t.kind == "array" else t
        return t.kind == "union" or (t.kind == "record" and self.contains_union[t.name])

    def _needs(self, f):
        """Whether construct must do more than zero the field's bytes."""
        if f.default not in (None, 0, "") and not (isinstance(f.default, float) and f.default == 0.0):
            return True
        t = f.type.elem if f.type.kind == "array" else f.type
        return t.kind == "union" or (t.kind == "record" and self.needs_construct[t.name])


# ---------------------------------------------------------------------------------------------
# C++ emission


def cpp_type(table, t):
    if t.kind == "number":
        return NUMBERS[t.name][0]
    return t.name


def decl(table, f):
    t = f.type
    if t.kind == "string":
        return "char %s[%d];" % (f.name, t.capacity)
    if t.kind == "array":
        if t.elem.kind == "string":
            return "char %s[%d][%d];" % (f.name, t.capacity, t.elem.capacity)
        return "%s %s[%d];" % (cpp_type(table, t.elem), f.name, t.capacity)
    return "%s %s;" % (cpp_type(table, t), f.name)


def member_name(t):
    name = t.name
    if t.kind == "number":
        return "m" + name.upper()
    return "m" + name[0].upper() + name[1:]


def c_string(text):
    out = []
    for ch in text.encode("utf-8"):
        c = chr(ch)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif 32 <= ch < 127:
            out.append(c)
        else:
            out.append("\\%03o" % ch)
    return '"' + "".join(out) + '"'


def number_literal(table, t, value):
    num = number_of(table, t)
    if num == "f32":
        return repr(float(value)) + "f"
    if num == "i64" and value == NUMBERS["i64"][3]:
        return "INT64_MIN"
    if num in ("u64", "i64"):
        return "INT64_C(%d)" % value if num == "i64" else "UINT64_C(%d)" % value
    return str(value)


def header_text(table, sizes, ns, raw, frame):
    out = []
    w = out.append
    w("// Generated by tools/sormgen/sormgen.py from the message table; do not edit.")
    w("#pragma once")
    w("")
    w("#include <cstdint>")
    w("")
    w('#include "SormReadBuf.h"')
    w('#include "SormWriteBuf.h"')
    w("")
    w("namespace %s {" % ns)
    w("")
    for a in table.aliases.values():
        w("using %s = %s;" % (a.name, NUMBERS[a.target][0]))
    if table.aliases:
        w("")
    for name in table.order:
        if name in table.records:
            rec = table.records[name]
            w("struct %s {" % name)
            w("    static constexpr uint32_t kCurrentVersion = %d;" % rec.version)
            w("    static constexpr uint32_t kBaseVersion = %d;" % rec.base)
            w("    static constexpr uint32_t kPackedSize = %d;" % sizes.packed[name])
            for f in rec.fields:
                w("    " + decl(table, f))
            w("    int32_t construct();")
            w("    int32_t pack(vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer);")
            w("    int32_t unpack(vorl2_sorm::SormReadBuf& buf, uint32_t cutVer);")
            if name in raw:
                w("    int32_t pack(uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer);")
                w("    int32_t unpack(const uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer);")
            w("};")
        else:
            un = table.unions[name]
            w("struct %s {" % name)
            w("    static constexpr uint32_t kCurrentVersion = %d;" % un.version)
            w("    static constexpr uint32_t kPackedSize = %d;" % sizes.packed[name])
            w("    union {")
            for m in un.members:
                w("        %s %s;" % (cpp_type(table, m.type), member_name(m.type)))
            w("    };")
            w("    int32_t construct(int64_t selector);")
            w("    int32_t pack(int64_t selector, vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer);")
            w("    int32_t unpack(int64_t selector, vorl2_sorm::SormReadBuf& buf, uint32_t cutVer);")
            if name in raw:
                w("    int32_t pack(int64_t selector, uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer);")
                w("    int32_t unpack(int64_t selector, const uint8_t* buffer, uint32_t size, uint32_t* used,")
                w("                   uint32_t cutVer);")
            w("};")
        w("")
    if table.commands:
        w("/// The body each command carries, and whether the client sends it and which reply it awaits.")
        w("template <uint32_t Cmd> struct Command;")
        body = table.unions[BODY_UNION]
        for cmd in sorted(table.commands.values(), key=lambda c: c.id):
            mtype = next(m.type for m in body.members if cmd.id in m.selectors)
            w("template <> struct Command<%d> {" % cmd.id)
            w("    using Body = %s;" % cpp_type(table, mtype))
            w("    static constexpr bool kRequest = %s;" % ("true" if cmd.request else "false"))
            w("    static constexpr bool kSend = %s;" % ("true" if cmd.request or cmd.send else "false"))
            w("    static constexpr uint32_t kReply = %d;" % (cmd.reply if cmd.request else 0))
            w("    static Body& Get(%s& body) { return body.%s; }" % (BODY_UNION, member_name(mtype)))
            w("};")
        w("")
        w("struct CommandInfo {")
        w("    uint32_t cmdId;")
        w("    const char* bodyName;")
        w("    uint32_t reply;")
        w("    bool request;")
        w("    bool send;")
        w("};")
        w("/// The command's entry, or null for a command without a body member.")
        w("const CommandInfo* FindCommand(uint32_t cmdId);")
        w("")
    w("} // namespace %s" % ns)
    w("")
    return "\n".join(out)


def selector_expr(path):
    return "static_cast<int64_t>(%s)" % path


def construct_lines(table, sizes, rec):
    lines = []
    w = lines.append
    whole = not sizes.contains_union[rec.name]
    if whole:
        w("    std::memset(static_cast<void*>(this), 0, sizeof(*this));")
    for f in rec.fields:
        t = f.type
        elem = t.elem if t.kind == "array" else t
        has_default = f.default not in (None, 0, "")
        if t.kind == "union":
            w("    %s.construct(%s);" % (f.name, selector_expr(f.selector)))
            continue
        if elem.kind == "record" and (sizes.needs_construct[elem.name] or not whole):
            if t.kind == "array":
                w("    codec::ConstructEach(%s);" % f.name)
            else:
                w("    %s.construct();" % f.name)
            continue
        if has_default:
            if isinstance(f.default, str):
                w("    codec::SetText(%s, %s);" % (f.name, c_string(f.default)))
            else:
                w("    codec::SetDefault(%s, %s);" % (f.name, number_literal(table, elem, f.default)))
        elif not whole:
            w("    std::memset(&%s, 0, sizeof(%s));" % (f.name, f.name))
    w("    return 0;")
    return lines


def field_op(table, f, op):
    """One pack or unpack step of a field, as an expression giving its code."""
    t = f.type
    buf = "buf"
    if t.kind == "union":
        if op == "Pack":
            expr = "%s.pack(%s, buf, cut)" % (f.name, selector_expr(f.selector))
        else:
            expr = "codec::UnpackUnion(%s, %s, buf, cut)" % (f.name, selector_expr(f.selector))
    elif t.kind == "array":
        if f.count is not None:
            expr = "codec::%sArray(%s, %s, %s, cut)" % (op, buf, f.name, f.count)
        else:
            expr = "codec::%sElements(%s, %s, %d, cut)" % (op, buf, f.name, t.capacity)
    else:
        expr = "codec::%s(%s, %s, cut)" % (op, buf, f.name)
    if f.since > 1:
        expr = "cut < %d ? 0 : %s" % (f.since, expr)
    return expr


def record_source(table, sizes, rec, raw, frame):
    out = []
    w = out.append
    n = rec.name
    w("int32_t %s::construct() {" % n)
    out.extend(construct_lines(table, sizes, rec))
    w("}")
    for op, buftype in (("Pack", "SormWriteBuf"), ("Unpack", "SormReadBuf")):
        w("int32_t %s::%s(vorl2_sorm::%s& buf, uint32_t cutVer) {" % (n, op.lower(), buftype))
        w("    const uint32_t cut = codec::EffectiveCut(cutVer, kCurrentVersion);")
        w("    if (cut < kBaseVersion) {")
        w("        return vorl2_sorm::kSormCutBelowBase;")
        w("    }")
        if op == "Pack" and n == frame:
            w("    const uint32_t start = buf.getPosition();")
        for f in rec.fields:
            w("    if (const int32_t r = %s) {" % field_op(table, f, op))
            w("        return r;")
            w("    }")
        if op == "Pack" and n == frame:
            w("    // The frame's first four bytes are its whole length, known only now.")
            w("    return buf.writeUInt32(buf.getPosition() - start, start);")
        else:
            if not rec.fields:
                w("    (void)buf;")
            w("    return 0;")
        w("}")
    if n in raw:
        w("int32_t %s::pack(uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer) {" % n)
        w("    return codec::PackRaw(buffer, size, used, [&](vorl2_sorm::SormWriteBuf& buf) { return pack(buf, cutVer); });")
        w("}")
        w("int32_t %s::unpack(const uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer) {" % n)
        w("    return codec::UnpackRaw(buffer, size, used, [&](vorl2_sorm::SormReadBuf& buf) { return unpack(buf, cutVer); });")
        w("}")
    return out


def union_source(table, un, raw):
    out = []
    w = out.append
    n = un.name
    w("int32_t %s::construct(int64_t selector) {" % n)
    w("    switch (selector) {")
    for m in un.members:
        w("        " + " ".join("case %d:" % s for s in m.selectors))
        w("            return codec::ConstructMember(%s);" % member_name(m.type))
    w("        default:")
    w("            return 0;")
    w("    }")
    w("}")
    for op, buftype in (("Pack", "SormWriteBuf"), ("Unpack", "SormReadBuf")):
        w("int32_t %s::%s(int64_t selector, vorl2_sorm::%s& buf, uint32_t cutVer) {" % (n, op.lower(), buftype))
        w("    const uint32_t cut = codec::EffectiveCut(cutVer, kCurrentVersion);")
        w("    switch (selector) {")
        for m in un.members:
            w("        " + " ".join("case %d:" % s for s in m.selectors))
            mem = member_name(m.type)
            if m.since > 1:
                if op == "Pack":
                    w("            return cut < %d ? 0 : codec::Pack(buf, %s, cut);" % (m.since, mem))
                else:
                    w("            return cut < %d ? codec::ZeroMember(%s) : codec::Unpack(buf, %s, cut);"
                      % (m.since, mem, mem))
            else:
                w("            return codec::%s(buf, %s, cut);" % (op, mem))
        w("        default:")
        w("            return 0;")
        w("    }")
        w("}")
    if n in raw:
        w("int32_t %s::pack(int64_t selector, uint8_t* buffer, uint32_t size, uint32_t* used, uint32_t cutVer) {" % n)
        w("    return codec::PackRaw(buffer, size, used,")
        w("                          [&](vorl2_sorm::SormWriteBuf& buf) { return pack(selector, buf, cutVer); });")
        w("}")
        w("int32_t %s::unpack(int64_t selector, const uint8_t* buffer, uint32_t size, uint32_t* used," % n)
        w("                   uint32_t cutVer) {")
        w("    return codec::UnpackRaw(buffer, size, used,")
        w("                            [&](vorl2_sorm::SormReadBuf& buf) { return unpack(selector, buf, cutVer); });")
        w("}")
    return out


def command_source(table):
    out = []
    w = out.append
    body = table.unions[BODY_UNION]
    w("namespace {")
    w("constexpr CommandInfo kCommands[] = {")
    for cmd in sorted(table.commands.values(), key=lambda c: c.id):
        mtype = next(m.type for m in body.members if cmd.id in m.selectors)
        w('    {%d, "%s", %d, %s, %s},' % (cmd.id, mtype.name, cmd.reply if cmd.request else 0,
                                          "true" if cmd.request else "false",
                                          "true" if cmd.request or cmd.send else "false"))
    w("};")
    w("} // namespace")
    w("")
    w("const CommandInfo* FindCommand(uint32_t cmdId) {")
    w("    const CommandInfo* end = kCommands + sizeof(kCommands) / sizeof(kCommands[0]);")
    w("    const CommandInfo* it = std::lower_bound(kCommands, end, cmdId,")
    w("                                             [](const CommandInfo& c, uint32_t id) { return c.cmdId < id; });")
    w("    return it != end && it->cmdId == cmdId ? it : nullptr;")
    w("}")
    return out


def source_parts(table, sizes, ns, header, parts, raw, frame):
    chunks = []
    for name in table.order:
        if name in table.records:
            body = record_source(table, sizes, table.records[name], raw, frame)
        else:
            body = union_source(table, table.unions[name], raw)
        chunks.append((name, body))
    total = sum(len(b) for _, b in chunks) or 1
    files = [[] for _ in range(parts)]
    # Consecutive runs of roughly equal length, so each part costs the compiler about the same.
    acc = 0
    for name, body in chunks:
        index = min(parts - 1, acc * parts // total)
        files[index].append((name, body))
        acc += len(body)
    texts = []
    for i, group in enumerate(files):
        out = []
        w = out.append
        w("// Generated by tools/sormgen/sormgen.py from the message table; do not edit.")
        w('#include "%s.h"' % header)
        w("")
        if i == 0 and table.commands:
            w("#include <algorithm>")
        w("#include <cstring>")
        w("#include <type_traits>")
        w("")
        w('#include "SormCodec.h"')
        w("")
        w("namespace %s {" % ns)
        w("")
        w("namespace codec = vorl2_sorm::codec;")
        w("")
        for name, body in group:
            w("static_assert(std::is_trivial<%s>::value, \"records are copied as plain bytes\");" % name)
            out.extend(body)
            w("")
        if i == 0 and table.commands:
            out.extend(command_source(table))
            w("")
        w("} // namespace %s" % ns)
        w("")
        texts.append("\n".join(out))
    return texts


# ---------------------------------------------------------------------------------------------
# Test vectors: every field filled, counts at capacity, one member of each union.


class Filler:
    """Computes what a filled record looks like on the wire, field for field, as the C++ fill sets it."""

    def __init__(self, table, sizes):
        self.table = table
        self.sizes = sizes

    def chosen_member(self, un):
        # The largest member exercises the most bytes.
        best = max(un.members, key=lambda m: self.sizes.packed_of(m.type))
        return best, best.selectors[0]

    def count_caps(self, rec_name, path):
        """Capacities of every array of this record (or nested ones) governed by path."""
        rec = self.table.records[rec_name]
        caps = []
        for f in rec.fields:
            if f.count == path:
                caps.append(f.type.capacity)
        head, _, rest = path.partition(".")
        if rest:
            for f in rec.fields:
                if f.name == head and f.type.kind == "record":
                    caps.extend(self.count_caps(f.type.name, rest))
        return caps

    def overrides(self, rec):
        """Fields (dotted paths) the fill sets last: counts to a capacity, selectors to a member."""
        result = {}
        for f in rec.fields:
            if f.count is not None:
                result[f.count] = min(self.count_caps(rec.name, f.count))
            if f.type.kind == "union":
                _, sel = self.chosen_member(self.table.unions[f.type.name])
                result[f.selector] = sel
        return result

    def wire(self, t, cut):
        """Bytes of a filled value of type t packed with the given (effective) cut."""
        if t.kind in ("number", "alias"):
            return NUMBERS[number_of(self.table, t)][1]
        if t.kind == "string":
            return 4 + t.capacity
        if t.kind == "array":
            return t.capacity * self.wire(t.elem, cut)
        if t.kind == "record":
            rec = self.table.records[t.name]
            c = min(cut, rec.version)
            return sum(self.wire_field(rec, f, c) for f in rec.fields)
        un = self.table.unions[t.name]
        m, _ = self.chosen_member(un)
        c = min(cut, un.version)
        return 0 if c < m.since else self.wire(m.type, c)

    def wire_field(self, rec, f, cut):
        if cut < f.since:
            return 0
        t = f.type
        if t.kind == "array" and f.count is not None:
            n = self.overrides(rec)[f.count]
            return n * self.wire(t.elem, cut)
        return self.wire(t, cut)

    def count_offset(self, rec, field):
        """Wire offset of a direct count field in the filled record packed at its current version."""
        off = 0
        for f in rec.fields:
            if f.name == field:
                return off
            off += self.wire_field(rec, f, rec.version)
        raise KeyError(field)


def fill_lines(table, filler, rec):
    out = []
    w = out.append
    w("void Fill(%s& r, uint32_t& seed) {" % rec.name)
    for f in rec.fields:
        t = f.type
        if t.kind == "union":
            m, sel = filler.chosen_member(table.unions[t.name])
            w("    r.%s.construct(%d);" % (f.name, sel))
            w("    Fill(r.%s.%s, seed);" % (f.name, member_name(m.type)))
        else:
            w("    Fill(r.%s, seed);" % f.name)
    for path, value in filler.overrides(rec).items():
        w("    r.%s = %d;" % (path, value))
    w("}")
    return out


FILL_TEMPLATES = r"""
// Numbers get distinct non-zero bytes; a float gets a plain finite value, as a NaN's bits need
// not survive a copy through the floating-point unit.
template <class T> std::enable_if_t<std::is_integral<T>::value> Fill(T& value, uint32_t& seed) {
    std::make_unsigned_t<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | ((seed * 7 + i * 13) % 251 + 1));
    }
    ++seed;
    std::memcpy(&value, &bits, sizeof(T));
}
inline void Fill(float& value, uint32_t& seed) { value = static_cast<float>(seed++) + 0.5f; }
// Texts at capacity - 1 characters, the longest that travels unchanged.
template <size_t N> void Fill(char (&text)[N], uint32_t& seed) {
    for (size_t i = 0; i + 1 < N; ++i) {
        text[i] = static_cast<char>('a' + (seed + i) % 26);
    }
    text[N - 1] = '\0';
    ++seed;
}
template <class T, size_t M> void Fill(T (&items)[M], uint32_t& seed) {
    for (T& item : items) {
        Fill(item, seed);
    }
}
""".strip("\n").split("\n")


def vectors_texts(table, sizes, ns, header, vectors):
    filler = Filler(table, sizes)
    records = [table.records[n] for n in table.order if n in table.records]
    h = []
    w = h.append
    w("// Generated by tools/sormgen/sormgen.py from the message table; do not edit.")
    w("#pragma once")
    w("")
    w("#include <cstddef>")
    w("#include <cstdint>")
    w("")
    w('#include "SormReadBuf.h"')
    w('#include "SormWriteBuf.h"')
    w("")
    w("namespace %s {" % ns)
    w("namespace vectors {")
    w("")
    w("/// One record filled to capacity: every string at capacity - 1 characters, every counted array")
    w("/// full, every union on its largest member, every number a distinct non-zero pattern.")
    w("struct RecordVector {")
    w("    const char* name;")
    w("    uint32_t recordSize; // bytes of the record value")
    w("    uint32_t wireSize;   // bytes of the filled record packed with cut 0")
    w("    void (*construct)(void* record);")
    w("    void (*fill)(void* record);")
    w("    int32_t (*pack)(void* record, vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer);")
    w("    int32_t (*unpack)(void* record, vorl2_sorm::SormReadBuf& buf, uint32_t cutVer);")
    w("};")
    w("")
    w("/// A count field of a record: set to capacity + 1 it must fail pack with -7, and the filled")
    w("/// record's bytes with the count at wireOffset raised so must fail unpack with -7.")
    w("struct CountVector {")
    w("    size_t record; // index into kRecordVectors")
    w("    const char* field;")
    w("    uint32_t wireOffset;")
    w("    uint32_t wireWidth;")
    w("    uint64_t capacity;")
    w("    void (*setCount)(void* record, uint64_t count);")
    w("};")
    w("")
    w("extern const RecordVector kRecordVectors[];")
    w("extern const size_t kRecordVectorCount;")
    w("extern const CountVector kCountVectors[];")
    w("extern const size_t kCountVectorCount;")
    w("")
    w("} // namespace vectors")
    w("} // namespace %s" % ns)
    w("")

    c = []
    w = c.append
    w("// Generated by tools/sormgen/sormgen.py from the message table; do not edit.")
    w('#include "%s.h"' % vectors)
    w("")
    w('#include "%s.h"' % header)
    w("")
    w("#include <cstring>")
    w("#include <type_traits>")
    w("")
    w("namespace %s {" % ns)
    w("namespace vectors {")
    w("namespace {")
    w("")
    for rec in records:
        w("void Fill(%s& r, uint32_t& seed);" % rec.name)
    w("")
    c.extend(FILL_TEMPLATES)
    w("")
    for rec in records:
        c.extend(fill_lines(table, filler, rec))
    w("")
    w("template <class R> void ConstructAs(void* p) { static_cast<R*>(p)->construct(); }")
    w("template <class R> void FillAs(void* p) {")
    w("    uint32_t seed = 1;")
    w("    Fill(*static_cast<R*>(p), seed);")
    w("}")
    w("template <class R> int32_t PackAs(void* p, vorl2_sorm::SormWriteBuf& buf, uint32_t cut) {")
    w("    return static_cast<R*>(p)->pack(buf, cut);")
    w("}")
    w("template <class R> int32_t UnpackAs(void* p, vorl2_sorm::SormReadBuf& buf, uint32_t cut) {")
    w("    return static_cast<R*>(p)->unpack(buf, cut);")
    w("}")
    w("")
    w("} // namespace")
    w("")
    w("const RecordVector kRecordVectors[] = {")
    index = {}
    for i, rec in enumerate(records):
        index[rec.name] = i
        size = filler.wire(Type("record", name=rec.name), rec.version)
        w('    {"%s", sizeof(%s), %d, ConstructAs<%s>, FillAs<%s>, PackAs<%s>, UnpackAs<%s>},'
          % (rec.name, rec.name, size, rec.name, rec.name, rec.name, rec.name))
    w("};")
    w("const size_t kRecordVectorCount = sizeof(kRecordVectors) / sizeof(kRecordVectors[0]);")
    w("")
    counts = []
    for rec in records:
        done = set()
        for f in rec.fields:
            if f.count is None or "." in f.count or f.count in done:
                continue
            done.add(f.count)
            cf = next(x for x in rec.fields if x.name == f.count)
            num = number_of(table, cf.type)
            cap = filler.overrides(rec)[f.count]
            if cap + 1 > NUMBERS[num][4] or cf.since > rec.version:
                continue
            counts.append((rec, cf, num, cap, filler.count_offset(rec, cf.name)))
    w("const CountVector kCountVectors[] = {")
    for rec, cf, num, cap, off in counts:
        w('    {%d, "%s.%s", %d, %d, %d,' % (index[rec.name], rec.name, cf.name, off, NUMBERS[num][1], cap))
        w("     [](void* p, uint64_t n) { static_cast<%s*>(p)->%s = static_cast<%s>(n); }},"
          % (rec.name, cf.name, NUMBERS[num][0]))
    if not counts:
        w("    {0, nullptr, 0, 0, 0, nullptr},")
    w("};")
    w("const size_t kCountVectorCount = %d;" % len(counts))
    w("")
    w("} // namespace vectors")
    w("} // namespace %s" % ns)
    w("")
    return "\n".join(h), "\n".join(c)


# ---------------------------------------------------------------------------------------------


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("table")
    ap.add_argument("--namespace", required=True)
    ap.add_argument("--out", required=True, help="output folder")
    ap.add_argument("--header", required=True, help="stem of the header and of the sources")
    ap.add_argument("--parts", type=int, default=2, help="number of .cpp files")
    ap.add_argument("--vectors", help="stem of the test vector header and source")
    ap.add_argument("--raw", default="", help="records and unions with raw-memory entry points")
    ap.add_argument("--frame", help="the record whose first u32 is back-patched with the bytes packed")
    ap.add_argument("--check", action="store_true", help="only read and check the table")
    args = ap.parse_args(argv)

    try:
        table = parse(args.table)
        check(table)
        raw = set(x for x in args.raw.split(",") if x)
        for name in raw:
            if name not in table.records and name not in table.unions:
                raise TableError(0, "--raw names '%s', which the table does not define" % name)
        if args.frame:
            rec = table.records.get(args.frame)
            first = rec.fields[0] if rec and rec.fields else None
            while first is not None and first.type.kind == "record":
                sub = table.records[first.type.name]
                first = sub.fields[0] if sub.fields else None
            if first is None or first.type.kind != "number" or first.type.name not in ("u32", "i32"):
                raise TableError(0, "--frame '%s' must begin with a 32-bit length" % args.frame)
    except TableError as e:
        where = "%s:%d" % (args.table, e.line) if e.line else args.table
        print("%s: error: %s" % (where, e.message), file=sys.stderr)
        return 1
    except OSError as e:
        print("sormgen: %s" % e, file=sys.stderr)
        return 1
    if args.check:
        return 0

    sizes = Sizes(table)
    sizes.compute()
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, args.header + ".h"), header_text(table, sizes, args.namespace, raw, args.frame))
    for i, text in enumerate(source_parts(table, sizes, args.namespace, args.header, args.parts, raw, args.frame), 1):
        write_if_changed(os.path.join(args.out, "%s_%d.cpp" % (args.header, i)), text)
    if args.vectors:
        h, c = vectors_texts(table, sizes, args.namespace, args.header, args.vectors)
        write_if_changed(os.path.join(args.out, args.vectors + ".h"), h)
        write_if_changed(os.path.join(args.out, args.vectors + ".cpp"), c)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
