#!/usr/bin/env python3
"""Writes a copy of a UTF-8 C++ source whose narrow string literals hold
their Shift-JIS (CP932) bytes as escapes.

g++ turns every narrow literal into Shift-JIS by itself (-fexec-charset=CP932);
clang has no such option and keeps literals in UTF-8. The clang build of the
fuzz targets compiles these copies instead, so the program sees the same bytes
under both compilers. Comments, identifiers and prefixed literals (u8"", u"",
U"", L"") are copied unchanged; every line stays on its line, and a #line
directive points diagnostics, debug information and coverage at the original.

    sjis_literals.py INPUT OUTPUT
"""
import os
import sys

HEX = set("0123456789abcdefABCDEF")
IDENT = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")


class ConvertError(Exception):
    pass


def encode_char(ch, where):
    try:
        return ch.encode("cp932")
    except UnicodeEncodeError:
        raise ConvertError(f"{where}: {ch!r} has no Shift-JIS code")


def escape_bytes(data):
    return "".join(f"\\x{b:02x}" for b in data)


def convert_body(body, where, allow_split):
    """The body of a narrow literal (between its quotes) with every
    non-ASCII character and universal character name written as hex
    escapes. A hex escape may not be followed by a hex digit, so the literal
    is split there ("\\x82\\xa0" "abc") when allow_split, else refused."""
    out = []
    after_hex = False  # the last thing written was a hex escape of ours
    i = 0
    n = len(body)
    while i < n:
        ch = body[i]
        if ch == "\\":
            nxt = body[i + 1] if i + 1 < n else ""
            if nxt in ("u", "U"):
                width = 4 if nxt == "u" else 8
                code = body[i + 2 : i + 2 + width]
                if len(code) != width or not set(code) <= HEX:
                    raise ConvertError(f"{where}: broken universal character name")
                out.append(escape_bytes(encode_char(chr(int(code, 16)), where)))
                after_hex = True
                i += 2 + width
                continue
            # Any other escape is copied as written, with its digits.
            j = i + 2
            if nxt == "x":
                while j < n and body[j] in HEX:
                    j += 1
            elif nxt in "01234567":
                while j < n and j < i + 4 and body[j] in "01234567":
                    j += 1
            out.append(body[i:j])
            after_hex = False
            i = j
            continue
        if ord(ch) >= 0x80:
            out.append(escape_bytes(encode_char(ch, where)))
            after_hex = True
            i += 1
            continue
        if after_hex and ch in HEX:
            if not allow_split:
                raise ConvertError(f"{where}: character literal needs splitting")
            out.append('" "')
        out.append(ch)
        after_hex = False
        i += 1
    return "".join(out)


def convert(text, name):
    out = []
    i = 0
    n = len(text)
    line = 1

    def where():
        return f"{name}:{line}"

    while i < n:
        ch = text[i]
        if ch == "\n":
            line += 1
            out.append(ch)
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            line += text.count("\n", i, j)
            i = j
        elif ch in IDENT:
            # An identifier, keyword or number. Numbers may hold digit
            # separators ('), which are not character literals.
            j = i
            number = ch.isdigit() or (ch == "." and i + 1 < n and text[i + 1].isdigit())
            while j < n and (text[j] in IDENT or (number and text[j] in ".'")):
                if number and text[j] in "eEpP" and j + 1 < n and text[j + 1] in "+-":
                    j += 1
                j += 1
            word = text[i:j]
            if j < n and text[j] in "\"'" and word in ("u8", "u", "U", "L", "u8R", "uR", "UR", "LR"):
                # A prefixed literal: its encoding is not the narrow one.
                if word.endswith("R") and text[j] == '"':
                    end = raw_end(text, j, where())
                else:
                    end = quoted_end(text, j, where())
                out.append(text[i:end])
                line += text.count("\n", i, end)
                i = end
            elif word == "R" and j < n and text[j] == '"':
                end = raw_end(text, j, where())
                out.append(convert_raw(text[j:end], where()))
                line += text.count("\n", j, end)
                i = end
            else:
                out.append(word)
                i = j
        elif ch == '"':
            end = quoted_end(text, i, where())
            out.append('"' + convert_body(text[i + 1 : end - 1], where(), True) + '"')
            i = end
        elif ch == "'":
            end = quoted_end(text, i, where())
            out.append("'" + convert_body(text[i + 1 : end - 1], where(), False) + "'")
            i = end
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def quoted_end(text, start, where):
    quote = text[start]
    i = start + 1
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == quote:
            return i + 1
        if text[i] == "\n":
            break
        i += 1
    raise ConvertError(f"{where}: unterminated literal")


def raw_end(text, start, where):
    paren = text.find("(", start)
    if paren < 0:
        raise ConvertError(f"{where}: broken raw string")
    delim = text[start + 1 : paren]
    close = text.find(")" + delim + '"', paren)
    if close < 0:
        raise ConvertError(f"{where}: unterminated raw string")
    return close + len(delim) + 2


def convert_raw(literal, where):
    """R"d(...)d" as ordinary literals, one per source line, so the lines
    after it keep their numbers."""
    paren = literal.find("(")
    delim = literal[1:paren]
    body = literal[paren + 1 : len(literal) - len(delim) - 2]
    pieces = []
    for k, part in enumerate(body.split("\n")):
        escaped = part.replace("\\", "\\\\").replace('"', '\\"')
        suffix = "\\n" if k < body.count("\n") else ""
        pieces.append('"' + convert_body(escaped, where, True) + suffix + '"')
    return "\n".join(pieces)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sjis_literals.py INPUT OUTPUT")
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    try:
        converted = convert(text, source)
    except ConvertError as e:
        sys.exit(f"sjis_literals: {e}")
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    # #pragma once and include guards work on the copy as on the original.
    header = f'#line 1 "{os.path.abspath(source)}"\n'
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(header + converted)
    os.replace(tmp, target)


if __name__ == "__main__":
    main()
