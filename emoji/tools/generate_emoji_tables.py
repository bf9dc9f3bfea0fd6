#!/usr/bin/env python3
"""Generates the emoji table data and the emoji sequence matcher.

Reads emoji_base_records.txt (next to this script) and writes
EmojiTableData.cpp and EmojiMatcher.cpp into the emoji folder, or into the
folder given with --out-dir. The output depends on the input file only, so a
run on an unchanged input reproduces the committed files byte for byte.
"""

import argparse
import os
import re
import sys

SKIN_TONES = [0x1F3FB, 0x1F3FC, 0x1F3FD, 0x1F3FE, 0x1F3FF]
VS16 = 0xFE0F
ZWJ = 0x200D
GRID_WIDTH = 40
CATEGORY_COUNT = 7

# What the table must come out as; checked on every run so that an edited
# input cannot silently produce a different table.
EXPECTED_CATEGORY_COUNTS = [291, 159, 86, 80, 119, 173, 525]
EXPECTED_CATEGORY_RECORDS = [(1, 896), (897, 1055), (1056, 1141), (1142, 1346),
                             (1347, 1465), (1466, 1643), (1644, 2168)]
EXPECTED_RECORDS = 2168
EXPECTED_UNITS = 7584
EXPECTED_TEXT_LENGTHS = {1: 163, 2: 909, 3: 42, 4: 607, 5: 74, 6: 4, 7: 330, 8: 28, 11: 11}
EXPECTED_KEY_LENGTHS = {1: 163, 2: 921, 3: 31, 4: 652, 5: 37, 6: 210, 7: 132, 8: 11, 10: 2, 11: 9}
EXPECTED_SKIN_TONE_BASES = 147
EXPECTED_MARKED = 131
EXPECTED_FIRST_UNITS = 178
EXPECTED_PREFIX_KEYS = 225

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
DEFAULT_INPUT = os.path.join(SCRIPT_DIR, "emoji_base_records.txt")
DEFAULT_OUT_DIR = os.path.dirname(SCRIPT_DIR)

LINE_PATTERN = re.compile(r"^([0-9A-F]{4,5}(?: [0-9A-F]{4,5})*)(?: \[(m|s|ms)\])?$")
FLAG_PATTERN = re.compile(r"^flag ([A-Z])([A-Z])$")
CATEGORY_PATTERN = re.compile(r"^\[category (\d)\]$")


class Record:
    def __init__(self, code_points, base_index, marked, has_skin_tones, category):
        self.code_points = code_points
        self.base_index = base_index
        self.marked = marked
        self.has_skin_tones = has_skin_tones
        self.category = category
        self.units = utf16(code_points)


def utf16(code_points):
    units = []
    for cp in code_points:
        if cp > 0xFFFF:
            cp -= 0x10000
            units.append(0xD800 + (cp >> 10))
            units.append(0xDC00 + (cp & 0x3FF))
        else:
            units.append(cp)
    return units


def fail(message):
    sys.exit("generate_emoji_tables: " + message)


def check(condition, message):
    if not condition:
        fail(message)


def parse_input(path):
    """Returns a list of (category, code points, marked, has skin tones)."""
    bases = []
    category = None
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            m = CATEGORY_PATTERN.match(line)
            if m:
                category = int(m.group(1))
                continue
            check(category is not None, "line %d: text before the first category" % number)
            m = FLAG_PATTERN.match(line)
            if m:
                letters = [0x1F1E6 + ord(c) - ord("A") for c in m.groups()]
                bases.append((category, letters, False, False))
                continue
            m = LINE_PATTERN.match(line)
            check(m is not None, "line %d: cannot read %r" % (number, line))
            code_points = [int(cp, 16) for cp in m.group(1).split()]
            mark = m.group(2) or ""
            bases.append((category, code_points, "m" in mark, "s" in mark))
    return bases


def skin_tone_variant(code_points, tone):
    return [code_points[0], tone] + code_points[1:]


def build_records(bases):
    records = []
    for category, code_points, marked, has_skin_tones in bases:
        records.append(Record(code_points, 0, marked, has_skin_tones, category))
        base_number = len(records)
        if has_skin_tones:
            for tone in SKIN_TONES:
                records.append(Record(skin_tone_variant(code_points, tone), base_number,
                                      False, False, category))
    return records


def key_of(record):
    return tuple(u for u in record.units if u != VS16)


def check_table(records):
    check(len(records) == EXPECTED_RECORDS, "%d records" % len(records))
    units = sum(len(r.units) for r in records)
    check(units == EXPECTED_UNITS, "%d text units" % units)
    for r in records:
        check(1 <= len(r.units) <= 63, "text length out of range")
    lengths = {}
    for r in records:
        lengths[len(r.units)] = lengths.get(len(r.units), 0) + 1
    check(lengths == EXPECTED_TEXT_LENGTHS, "text lengths %r" % lengths)

    for category in range(CATEGORY_COUNT):
        numbers = [i + 1 for i, r in enumerate(records) if r.category == category]
        check((numbers[0], numbers[-1]) == EXPECTED_CATEGORY_RECORDS[category]
              and len(numbers) == numbers[-1] - numbers[0] + 1,
              "records of category %d" % category)
        bases = sum(1 for i in numbers if records[i - 1].base_index == 0)
        check(bases == EXPECTED_CATEGORY_COUNTS[category],
              "category %d has %d base records" % (category, bases))

    check(sum(r.has_skin_tones for r in records) == EXPECTED_SKIN_TONE_BASES, "skin-tone bases")
    check(sum(r.marked for r in records) == EXPECTED_MARKED, "marked records")
    for r in records:
        if r.marked:
            check(len(r.code_points) == 1, "a marked record is a single code point")
        if len(r.code_points) == 1:
            check(VS16 not in r.code_points, "single code point with U+FE0F")
        if r.base_index == 0:
            check(not any(t in r.code_points for t in SKIN_TONES), "skin tone in a base text")

    texts = [tuple(r.units) for r in records]
    check(len(set(texts)) == len(texts), "two records share a text")

    keys = [key_of(r) for r in records]
    check(len(set(keys)) == len(keys), "two records share a key")
    key_lengths = {}
    for k in keys:
        key_lengths[len(k)] = key_lengths.get(len(k), 0) + 1
    check(key_lengths == EXPECTED_KEY_LENGTHS, "key lengths %r" % key_lengths)
    first_units = {k[0] for k in keys}
    check(len(first_units) == EXPECTED_FIRST_UNITS, "%d first units" % len(first_units))
    for k in keys:
        check(0xFE0E not in k and not any(0xE0000 <= u <= 0xE007F for u in k), "key holds a selector")
        check(k[0] != ZWJ and k[0] != 0x20E3 and not 0xDC00 <= k[0] <= 0xDFFF, "key start")
    key_set = set(keys)
    proper_prefixes = {o[:n] for o in key_set for n in range(1, len(o))}
    prefixes = len(key_set & proper_prefixes)
    check(prefixes == EXPECTED_PREFIX_KEYS, "%d keys are prefixes of longer ones" % prefixes)


# ---------------------------------------------------------------------------
# Output

HEADER = (
    "// Generated by emoji/tools/generate_emoji_tables.py from\n"
    "// emoji/tools/emoji_base_records.txt. Do not edit; run the script instead.\n"
)


def code_point_names(code_points):
    return " ".join("U+%04X" % cp for cp in code_points)


def write_table_data(records, path):
    out = [HEADER, '#include "emoji/EmojiTableData.h"\n', "\n", "namespace Emoji {\n", "\n"]
    out.append("// The texts of all records back to back, one record a line.\n")
    out.append("const QChar textData[%d] = {\n" % EXPECTED_UNITS)
    for number, r in enumerate(records, 1):
        units = ", ".join("0x%04X" % u for u in r.units)
        out.append("    %s, // %d\n" % (units, number))
    out.append("};\n\n")

    out.append("namespace detail {\n\n")
    out.append("// baseIndex, length, column, row, marked, hasSkinTones\n")
    out.append("const Record recordData[%d] = {\n" % len(records))
    for number, r in enumerate(records, 1):
        out.append("    {%d, %d, %d, %d, %d, %d}, // %d %s\n" % (
            r.base_index, len(r.units), (number - 1) % GRID_WIDTH, (number - 1) // GRID_WIDTH,
            int(r.marked), int(r.has_skin_tones), number, code_point_names(r.code_points)))
    out.append("};\n\n")

    index = [i for i, r in enumerate(records) if r.base_index == 0]
    out.append("// Positions of the base records; the categories are consecutive slices.\n")
    out.append("const quint16 categoryIndexData[%d] = {\n" % len(index))
    for start in range(0, len(index), 12):
        out.append("    " + ", ".join(str(v) for v in index[start:start + 12]) + ",\n")
    out.append("};\n\n")
    out.append("} // namespace detail\n")
    out.append("} // namespace Emoji\n")
    write_file(path, "".join(out))


class Node:
    def __init__(self):
        self.record = 0
        self.children = {}


def build_trie(records):
    root = Node()
    for number, r in enumerate(records, 1):
        node = root
        for unit in key_of(r):
            node = node.children.setdefault(unit, Node())
        node.record = number
    return root


def emit_branch(node, depth, out):
    pad = "    " * depth
    out.append("%sswitch (c.next()) {\n" % pad)
    for unit in sorted(node.children):
        child = node.children[unit]
        out.append("%scase 0x%04X:\n" % (pad, unit))
        out.append("%s    c.advance();\n" % pad)
        if child.record:
            out.append("%s    c.accept(%d);\n" % (pad, child.record))
        if child.children:
            emit_branch(child, depth + 1, out)
        out.append("%s    break;\n" % pad)
    out.append("%s}\n" % pad)


def write_matcher(records, path):
    root = build_trie(records)
    out = [HEADER, '#include "emoji/EmojiMatcher.h"\n', "\n",
           '#include "emoji/EmojiMatchCursor.h"\n', "\n",
           "namespace Emoji {\n", "\n",
           "// The trie of the record keys (texts without U+FE0F), one switch a node.\n",
           "int match(const QChar *begin, const QChar *end, int *length)\n",
           "{\n",
           "    if (begin == end)\n",
           "        return 0;\n",
           "    MatchCursor c(begin, end);\n"]
    emit_branch(root, 1, out)
    out.append("    return c.finish(length);\n")
    out.append("}\n\n")
    out.append("} // namespace Emoji\n")
    write_file(path, "".join(out))


def write_file(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as target:
        target.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--input", default=DEFAULT_INPUT)
    parser.add_argument("--out-dir", default=DEFAULT_OUT_DIR)
    args = parser.parse_args()

    records = build_records(parse_input(args.input))
    check_table(records)
    write_table_data(records, os.path.join(args.out_dir, "EmojiTableData.cpp"))
    write_matcher(records, os.path.join(args.out_dir, "EmojiMatcher.cpp"))


if __name__ == "__main__":
    main()
