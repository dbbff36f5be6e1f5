#!/usr/bin/env python3
"""Writes src/mailtext/charset_tables.{h,cpp}: the charsets FindCharset knows,
by every name it takes, and the code points of the single-byte ones, taken
from Python's own codecs. The output is checked in, so the build needs no
Python; run this again after changing the list below:

    python3 scripts/gen-charset-tables.py
"""

import os
import sys

# Each charset: its C++ name, how it is read, and the names mail labels it
# with. A name is matched with letter case and the punctuation '-', '_', '.',
# ':' and blanks ignored (charsets.cpp), so each is written here as mailers
# write it and stored without them.
#
# How it is read:
#   ("utf8",)                  UTF-8, checked
#   ("table", codec)           a single-byte table from Python's codec; a
#                              byte the codec leaves undefined reads U+FFFD
#   ("table", codec, "c1")     the same, but an undefined byte keeps its C1
#                              code, as job text reads Windows-1252
#   ("system", enumerator)     a multi-byte charset read by the system's
#                              converter (platform/charset_convert.h)
#
# US-ASCII and ISO-8859-1 are read as Windows-1252, the superset mailers
# mean by them; ISO-8859-11 and TIS-620 as Windows-874. Shift_JIS, EUC-KR,
# GB2312 and GBK likewise read as their supersets.
CHARSETS = [
    ("Utf8", ("utf8",), ["utf-8"]),
    ("Windows1252", ("table", "cp1252", "c1"),
     ["windows-1252", "cp1252", "x-cp1252", "win1252", "iso-8859-1", "latin1", "l1",
      "iso_8859-1:1987", "iso-ir-100", "cp819", "ibm819", "csisolatin1", "us-ascii",
      "ascii", "ansi_x3.4-1968", "iso646-us", "us", "csascii"]),
    ("Windows1250", ("table", "cp1250"), ["windows-1250", "cp1250", "x-cp1250"]),
    ("Windows1251", ("table", "cp1251"), ["windows-1251", "cp1251", "x-cp1251"]),
    ("Windows1253", ("table", "cp1253"), ["windows-1253", "cp1253", "x-cp1253"]),
    ("Windows1254", ("table", "cp1254"), ["windows-1254", "cp1254", "x-cp1254"]),
    ("Windows1255", ("table", "cp1255"), ["windows-1255", "cp1255", "x-cp1255"]),
    ("Windows1256", ("table", "cp1256"), ["windows-1256", "cp1256", "x-cp1256"]),
    ("Windows1257", ("table", "cp1257"), ["windows-1257", "cp1257", "x-cp1257"]),
    ("Windows1258", ("table", "cp1258"), ["windows-1258", "cp1258", "x-cp1258"]),
    ("Windows874", ("table", "cp874"),
     ["windows-874", "cp874", "dos-874", "iso-8859-11", "tis-620"]),
    ("Iso8859_2", ("table", "iso8859_2"),
     ["iso-8859-2", "latin2", "l2", "iso_8859-2:1987", "csisolatin2"]),
    ("Iso8859_3", ("table", "iso8859_3"), ["iso-8859-3", "latin3", "l3"]),
    ("Iso8859_4", ("table", "iso8859_4"), ["iso-8859-4", "latin4", "l4"]),
    ("Iso8859_5", ("table", "iso8859_5"), ["iso-8859-5", "cyrillic", "csisolatincyrillic"]),
    ("Iso8859_6", ("table", "iso8859_6"), ["iso-8859-6", "arabic", "asmo-708"]),
    ("Iso8859_7", ("table", "iso8859_7"), ["iso-8859-7", "greek", "greek8", "elot_928"]),
    ("Iso8859_8", ("table", "iso8859_8"),
     ["iso-8859-8", "iso-8859-8-i", "iso-8859-8-e", "hebrew"]),
    ("Iso8859_9", ("table", "iso8859_9"), ["iso-8859-9", "latin5", "l5"]),
    ("Iso8859_10", ("table", "iso8859_10"), ["iso-8859-10", "latin6", "l6"]),
    ("Iso8859_13", ("table", "iso8859_13"), ["iso-8859-13", "latin7", "l7"]),
    ("Iso8859_14", ("table", "iso8859_14"), ["iso-8859-14", "latin8", "l8"]),
    ("Iso8859_15", ("table", "iso8859_15"), ["iso-8859-15", "latin9", "l9"]),
    ("Iso8859_16", ("table", "iso8859_16"), ["iso-8859-16", "latin10", "l10"]),
    ("Koi8R", ("table", "koi8_r"), ["koi8-r", "koi8", "cskoi8r"]),
    ("Koi8U", ("table", "koi8_u"), ["koi8-u"]),
    ("Ibm866", ("table", "cp866"), ["ibm866", "cp866", "866", "csibm866"]),
    ("Macintosh", ("table", "mac_roman"),
     ["macintosh", "mac", "macroman", "x-mac-roman", "csmacintosh"]),
    ("ShiftJis", ("system", "kShiftJis"),
     ["shift_jis", "sjis", "x-sjis", "csshiftjis", "ms_kanji", "windows-31j",
      "cswindows31j", "cp932", "ms932"]),
    ("EucJp", ("system", "kEucJp"), ["euc-jp", "x-euc-jp", "cseucpkdfmtjapanese", "ujis"]),
    ("Iso2022Jp", ("system", "kIso2022Jp"), ["iso-2022-jp", "csiso2022jp"]),
    ("Uhc", ("system", "kUhc"),
     ["euc-kr", "cseuckr", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
      "iso-ir-149", "csksc56011987", "korean", "cp949", "windows-949", "uhc"]),
    ("Gb18030", ("system", "kGb18030"),
     ["gb18030", "gbk", "cp936", "ms936", "windows-936", "x-gbk", "gb2312", "csgb2312",
      "gb_2312-80", "iso-ir-58", "csiso58gb231280", "chinese", "euc-cn", "x-euc-cn"]),
    ("Big5", ("system", "kBig5"),
     ["big5", "csbig5", "x-x-big5", "cn-big5", "big5-hkscs", "cp950", "windows-950"]),
]

IGNORED = "-_.: \t"

# FindCharset looks no further than this many characters of a name (before
# the punctuation is dropped); every name must fit.
LONGEST_NAME = 24


def key(name):
    return "".join(ch for ch in name.lower() if ch not in IGNORED)


def high_codes(codec, undefined_keeps_c1):
    codes = []
    for byte in range(0x80, 0x100):
        try:
            text = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            text = chr(byte) if undefined_keeps_c1 else "\ufffd"
        if len(text) != 1 or ord(text) > 0xFFFF:
            sys.exit(f"{codec}: byte {byte:#04x} is not one code point of the BMP")
        codes.append(ord(text))
    return codes


HEADER_NOTE = """\
// Generated by `python3 scripts/gen-charset-tables.py`; do not edit.
// The code points come from Python's codecs; the names from that script.
"""


def write_header(count):
    return HEADER_NOTE + f"""\
//
// The charsets FindCharset knows (charsets.cpp), under each name it takes.
#pragma once

#include <cstddef>
#include <string_view>

#include "mailtext/charsets.h"

namespace sorvane::mailtext::tables {{

struct CharsetName {{
  std::string_view name;  // lower case, without '-', '_', '.', ':' and blanks
  const Charset* charset;
}};

// A name's characters before the punctuation is dropped: none is longer.
inline constexpr std::size_t kLongestCharsetName = {LONGEST_NAME};

inline constexpr std::size_t kCharsetNameCount = {count};
extern const CharsetName kCharsetNames[kCharsetNameCount];

extern const Charset kWindows1252;

}}  // namespace sorvane::mailtext::tables
"""


def table_lines(ident, codes):
    lines = [f"constexpr char16_t k{ident}High[128] = {{"]
    for row in range(0, 128, 8):
        lines.append("    " + " ".join(f"0x{c:04X}," for c in codes[row:row + 8]))
    lines.append("};")
    return lines


def charset_line(ident, how):
    if how[0] == "utf8":
        return f"constexpr Charset k{ident}{{CharsetKind::kUtf8, nullptr, {{}}}};"
    if how[0] == "table":
        return f"constexpr Charset k{ident}{{CharsetKind::kSingleByte, k{ident}High, {{}}}};"
    return (f"constexpr Charset k{ident}{{CharsetKind::kSystem, nullptr, "
            f"platform::SystemCharset::{how[1]}}};")


def write_source():
    tables, charsets, names = [], [], []
    seen = {}
    for ident, how, labels in CHARSETS:
        if how[0] == "table":
            tables += table_lines(ident, high_codes(how[1], len(how) > 2 and how[2] == "c1"))
        if ident != "Windows1252":
            charsets.append(charset_line(ident, how))
        for label in labels:
            k = key(label)
            if k in seen:
                sys.exit(f"{label}: already a name of {seen[k]}")
            if len(label) > LONGEST_NAME:
                sys.exit(f"{label}: longer than {LONGEST_NAME} characters")
            seen[k] = ident
            names.append(f'    {{"{k}", &k{ident}}},')
    body = [
        HEADER_NOTE.rstrip("\n"),
        '#include "mailtext/charset_tables.h"',
        "",
        '#include "platform/charset_convert.h"',
        "",
        "namespace sorvane::mailtext::tables {",
        "",
        "namespace {",
        "",
        "// Code points of bytes 0x80-0xFF.",
    ] + tables + [""] + charsets + [
        "",
        "}  // namespace",
        "",
        "constexpr Charset kWindows1252{CharsetKind::kSingleByte, kWindows1252High, {}};",
        "",
        "constexpr CharsetName kCharsetNames[kCharsetNameCount] = {",
    ] + names + [
        "};",
        "",
        "}  // namespace sorvane::mailtext::tables",
    ]
    return "\n".join(body) + "\n", len(names)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "mailtext")
    source, count = write_source()
    with open(os.path.join(root, "charset_tables.h"), "w", encoding="ascii") as f:
        f.write(write_header(count))
    with open(os.path.join(root, "charset_tables.cpp"), "w", encoding="ascii") as f:
        f.write(source)


if __name__ == "__main__":
    main()
