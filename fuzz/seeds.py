"""Writes the fuzz targets' seeds: one folder a target under OUTDIR.

Usage: seeds.py OUTDIR LAYOUTS_DIR [PAGES_RES]
LAYOUTS_DIR holds the layout templates' bytes as layouts/generate.py writes them (NAME.bin);
PAGES_RES is the resource file windres makes of resources/ringmos.rc, whose dialogs are the
pages' and dialogs' templates. The other targets' seeds are the value shapes and the edge
cases the library's readers are known to meet.
"""

import glob
import os
import shutil
import struct
import sys

REG_SZ, REG_BINARY, REG_DWORD = 1, 3, 4
ERROR_FILE_NOT_FOUND = 2


def utf16(text, terminated=True):
    return text.encode("utf-16-le") + (b"\0\0" if terminated else b"")


def res_dialogs(path):
    """(name, bytes) of every RT_DIALOG in a .res file."""
    data = open(path, "rb").read()
    pos = 0
    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        fields, at = [], pos + 8
        for _ in range(2):  # type, then name: an ordinal or a string
            if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
                fields.append(struct.unpack_from("<H", data, at + 2)[0])
                at += 4
            else:
                end = at
                while struct.unpack_from("<H", data, end)[0] != 0:
                    end += 2
                fields.append(data[at:end].decode("utf-16-le"))
                at = end + 2
        body = pos + header
        if fields[0] == 5:
            yield str(fields[1]), data[body : body + size]
        pos = (body + size + 3) & ~3


def store_seeds():
    def value(type_, data, raw=False, result=0):
        return struct.pack("<BIi", 1 if raw else 0, type_, result) + data

    return {
        "dword": value(REG_DWORD, struct.pack("<I", 7)),
        "dword_max": value(REG_DWORD, struct.pack("<I", 0xFFFFFFFF)),
        "dword_of_2_bytes": value(REG_DWORD, b"\x09\x09"),
        "binary_of_4": value(REG_BINARY, b"\x01\x02\x03\x04"),
        "binary_of_1": value(REG_BINARY, b"\xab"),
        "binary_empty": value(REG_BINARY, b""),
        "binary_of_5": value(REG_BINARY, b"\x01\x02\x03\x04\x05"),
        "string_of_4_bytes": value(REG_SZ, utf16("5")),
        "string_longer_than_4": value(REG_SZ, utf16("123")),
        "string_of_128": value(REG_SZ, utf16("a" * 128)),
        "string_of_129": value(REG_SZ, utf16("a" * 129)),
        "string_of_129_unterminated": value(REG_SZ, utf16("a" * 129, False)),
        "bytes_259": value(REG_BINARY, bytes(range(1, 256)) + b"\x01\x02\x03\x04"),
        "missing": value(REG_SZ, b"", raw=True, result=ERROR_FILE_NOT_FOUND),
    }


def cache_seeds():
    def stored(data, present=True, type_=REG_SZ):
        return struct.pack("<BBH", 0 if present else 0x80, type_, len(data)) + data

    numbers = [utf16(n) for n in ("555", "+4412p3#", "", "0123456789*#")]
    return {
        "four_numbers": b"\x01" + b"".join(stored(n) for n in numbers),
        "missing_and_long": b"\x02"
        + stored(b"", present=False)
        + stored(utf16("9" * 128))
        + stored(utf16("9" * 129))
        + stored(utf16("7", False), type_=REG_BINARY),
    }


def systemtime(year, month, day, hour, minute, second, ms):
    return struct.pack("<8H", year, month, 0, day, hour, minute, second, ms)


def stamp_seeds():
    def case(now, then, max_age):
        return systemtime(*now) + systemtime(*then) + struct.pack("<I", max_age)

    noon = (2026, 12, 22, 12, 0, 0, 0)
    return {
        "same_time_age_0": case(noon, noon, 0),
        "seconds_later": case((2026, 12, 22, 12, 0, 5, 0), noon, 60000),
        "25_days_old": case((2026, 12, 26, 12, 0, 0, 0), (2026, 12, 1, 12, 0, 0, 0), 30 * 86400000),
        "ahead_of_clock": case(noon, (2026, 12, 22, 12, 1, 0, 0), 60000),
        "ahead_any_age": case(noon, (2026, 12, 22, 12, 1, 0, 0), 0xFFFFFFFF),
        "across_month": case((2026, 12, 1, 0, 0, 1, 0), (2026, 11, 30, 23, 59, 59, 0), 0xFFFFFFFF),
        "year_1601": case(noon, (1601, 1, 1, 0, 0, 0, 0), 0xFFFFFFFF),
    }


def filter_seeds():
    texts = ["+(0)1-2 p3#x", "abc", "", "P1 2", "0123456789*#+p", "9" * 255, "x" * 300 + "7"]
    return {f"typed_{i}": utf16(t, False) for i, t in enumerate(texts)}


def record(active, numbers, delay, succeeded=0, cancelled=0):
    out = bytes(active) + bytes([succeeded, cancelled])
    for n in numbers:
        out += struct.pack("<BH", len(n), 0) + utf16(n, False)
    return out + struct.pack("<b", delay)


def compare_seeds():
    queried = record([0, 1, 0, 1], ["111", "", "", "555"], 3)
    return {
        "no_edit": queried + b"\xff" + queried + b"\x01\x00",
        "delay_only": queried + b"\xff" + record([0, 1, 0, 1], ["111", "", "", "555"], -1) + b"\x00\x00",
        "number_differs": queried + b"\x0f" + record([0, 1, 0, 1], ["111 ", "", "7", "555"], 3) + b"\x01\x0f",
        "active_as_2": queried + b"\xf0" + record([0, 2, 0, 1], ["111", "", "", "555"], 3) + b"\x01\x02",
    }


def about_seeds():
    def case(format_index, version, string):
        return struct.pack("<BI", format_index, version) + utf16(string, False)

    return {
        "version_line": case(0, 0, "2.5"),
        "service_4242": case(0, 4242, "2.5"),
        "largest_value": case(0, 0xFFFFFFFF, "2.5"),
        "padded_cut": case(1, 7, "v" * 240),
        "long_string": case(0, 1, "s" * 400),
        "negative": case(3, 0x80000000, "2.5"),
    }


def main():
    out, layouts = sys.argv[1], sys.argv[2]
    pages = sys.argv[3] if len(sys.argv) > 3 else None
    seeds = {
        "store_values_fuzzer": store_seeds(),
        "cache_numbers_fuzzer": cache_seeds(),
        "stamp_age_fuzzer": stamp_seeds(),
        "phone_filter_fuzzer": filter_seeds(),
        "record_compare_fuzzer": compare_seeds(),
        "about_text_fuzzer": about_seeds(),
        "dlgtemplate_fuzzer": {},
    }
    for path in sorted(glob.glob(os.path.join(layouts, "*.bin"))):
        seeds["dlgtemplate_fuzzer"]["layout_" + os.path.basename(path)[:-4]] = open(path, "rb").read()
    if pages:
        for name, data in res_dialogs(pages):
            seeds["dlgtemplate_fuzzer"]["page_" + name] = data
    for target, files in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
