#!/usr/bin/env python3
"""Writes the hand-made part of the seed corpora under fuzz/corpus/ (the real dumps come from
tests/data). Run again after changing an input layout; findings are added by hand and kept."""
import json
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
DATA = os.path.join(ROOT, "tests", "data")
rng = random.Random(8)


def family(op, number, data_len):
    return bytes([0xF0, 0, 0, 0x0E, 0x0E, op, number]) + bytes(rng.randrange(128) for _ in range(data_len)) + b"\xF7"


def global_dump():
    return bytes([0xF0, 0, 0, 0x0E, 0x0E, 0x0A]) + bytes(rng.randrange(16) for _ in range(24)) + b"\xF7"


def fixtures():
    out = {}
    for name in sorted(os.listdir(DATA)):
        if name.endswith(".syx"):
            with open(os.path.join(DATA, name), "rb") as f:
                out[name[:-4]] = f.read()
    return out


def renumbered(dump, op, number):
    return dump[:5] + bytes([op, number]) + dump[7:]


def write(target, name, data):
    assert len(data) < 10240, (target, name, len(data))
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


real = fixtures()
programs = list(real.values())
mix = family(0x0E, 100, 158)
effects = family(0x08, 1, 75)
user_effects = family(0x06, 12, 75)
globals_ = global_dump()
identity = bytes([0xF0, 0x7E, 0x7F, 0x06, 0x02, 0, 0, 0x0E, 0x0E, 0, 0, 0, 0x31, 0x30, 0x34, 0x30, 0xF7])

# decoders: whole dumps of every kind, and broken ones.
for name, dump in real.items():
    write("decoders", name, dump)
write("decoders", "mix", mix)
write("decoders", "effects", effects)
write("decoders", "user-effects", user_effects)
write("decoders", "global", globals_)
write("decoders", "program-short", programs[0][:-2] + b"\xF7")
write("decoders", "program-high-bytes", programs[1][:100] + b"\xFF\x80" + programs[1][102:])
write("decoders", "program-drum-set", programs[2][:7] + b"\x7F" * 400 + b"\xF7")
write("decoders", "two-dumps", mix + effects)
write("decoders", "empty", b"")

# receive: mode, flags, cut seed, cut shape (low nibble: largest piece 2^n, high: process chance).
def receive(name, mode, flags, seed, shape, stream):
    write("receive", name, bytes([mode, flags, seed, shape]) + stream)

receive("program-ch3", 0x20, 0, 1, 0x48, renumbered(programs[0], 2, 3))
receive("program-pending", 0x00, 0x3F, 2, 0x85, programs[1] + mix + effects)
receive("program-mode0-buffer0", 0x50, 0x00, 3, 0xF0, programs[2])
receive("refresh-global", 0x01, 0, 4, 0x36, globals_)
loader = mix + b"".join(renumbered(programs[i % 4], 2, i + 1) for i in range(16)) + effects
receive("mix-loader", 0x06, 0, 7, 0x59, loader)
receive("mix-loader-last", 0xF6, 0, 7, 0x48, renumbered(programs[1], 2, 16) + effects)
receive("mix-loader-stray", 0x06, 0, 9, 0x3A, mix + renumbered(programs[0], 2, 5) + renumbered(programs[1], 2, 1))
receive("effect-copy", 0x02, 0x40, 3, 0x33, user_effects)
receive("effect-copy-user", 0x03, 0x40, 44, 0x77, family(0x08, 1, 70) + user_effects)
receive("loader-effects", 0x04, 0, 5, 0x2F, mix + effects)
receive("effect-library", 0x05, 0, 6, 0x12, effects)
receive("bank-programs", 0x07, 0, 8, 0x46, renumbered(programs[3], 0, 9))
receive("bank-mixes", 0x08, 0, 10, 0x46, family(0x0E, 3, 158))
receive("bank-effects", 0x09, 0, 11, 0x46, user_effects)
receive("mode-off", 0x0A, 0, 12, 0x46, programs[0])
noisy = bytearray(programs[3])
for at in (50, 51, 200, 300):
    noisy.insert(at, rng.choice([0xF8, 0xFE, 0xF9, 0xFA]))
receive("realtime-in-sysex", 0x00, 0, 9, 0xF2, b"\x90\x40\x7F\x3C\x7F" + bytes(noisy) + b"\xC0\x05\xB0\x07\x64" + globals_)
receive("whole-messages", 0x00, 0x80, 5, 0x09, programs[0] + b"\x90\x40\x7F" + effects)
receive("whole-program", 0x30, 0x81, 5, 0x0F, renumbered(programs[2], 2, 4))
receive("identity", 0x00, 0, 13, 0x44, identity + b"\xF0\x7E\x7F\x06\x02\xF7")
receive("interrupted", 0x00, 0, 14, 0x83, programs[0][:200] + programs[1] + b"\xF7\xF7" + mix[:100] + b"\x80\x40")
receive("short-messages", 0x10, 0, 15, 0x31, bytes([0xF0, 0, 0, 0x0E, 0x0E, 0x10, 1, 2, 3, 4, 0xF7]) * 3)

# settings: the three files as the editor writes them, and as people edit them.
crlf = lambda lines: "".join(l + "\r\n" for l in lines).encode("latin-1")
write("settings", "tonesmith.ini", crlf(["[OX Editor]", "", "", "0", "1", "2", "0", "1", "7",
                                          "True", "True", "False", "0", "20", "50", "10", "10", "2", "0", ""]))
write("settings", "tonesmith-fresh.ini", crlf(["[OX Editor]", "", "", "0", "0", "0", "0", "0", "0",
                                                "false", "false", "false", "0", "20", "50", "10", "10", "2", "0",
                                                "C:\\ox\\names.txt"]))
write("settings", "tonesmith-odd.ini", "[OX Editor]\nx\ny\n 3.5\n-2.5e1\n1e9\n\t7abc\n+4\n.5\n TRUE \ntrue\nyes\n"
      "-0\n0x10\n1e\n99999\n-99999\n3\n\n".encode())
write("settings", "oxw.ini", crlf(["[OX Settings]", "1200", "2400", "7200", "9600"]))
write("settings", "oxw-odd.ini", b"[OX Settings]\n-15\n1e12\nnan\n4000.5")
drum = ["[Drum Calibration]"] + ["Kick", "Snare", "Hat", "Tom 1"] + [""] * 12 + \
       [str(36 + i) for i in range(16)] + [str(i % 16) for i in range(16)]
write("settings", "DrumKit.ini", crlf(drum))
write("settings", "DrumKit-odd.ini", crlf(["[Drum Calibration]"] + ["P\r"] * 16 + ["200", "-5", "64.5"] + [""] * 13
                                         + ["16", "-1", "9.9"]))
write("settings", "empty", b"")

# cli_json: what `tonesmith-cli decode` prints for the real dumps (kept as files beside these),
# and documents that must end in a clear complaint.
def cli(name, text):
    write("cli_json", name, text.encode("utf-8"))

with open(os.path.join(CORPUS, "cli_json", "mix.json")) as f:
    mix_object = json.loads(f.read())[0]
cli("mix-object.json", json.dumps(mix_object))
odd = dict(mix_object, number=101, name="é😀", fxChannel=99999999999999999999)
cli("mix-odd.json", json.dumps(odd, ensure_ascii=False))
cli("mix-float.json", json.dumps(dict(mix_object, fxPrgChannel=1.5, channels=mix_object["channels"][:3])))
cli("kinds.json", '[{"kind":"effects"},{"kind":null},{},[],"program",{"kind":"program","opcode":2}]')
cli("deep.json", "[" * 200 + "]" * 200)
cli("numbers.json", '[{"kind":"mix","opcode":14,"number":-1e400,"name":"","fxChannel":-0,"fxPrgChannel":18446744073709551615}]')

# File readers. items: whole single-item files and ones a load must refuse.
write("items", "program", programs[0])
write("items", "mix", renumbered(mix, 0x0E, 100))
write("items", "effects", effects)
write("items", "program-cut", programs[1][:-1])
write("items", "program-long", programs[1] + b"\xF7")
write("items", "mix-status-byte", mix[:80] + b"\x90" + mix[81:])
write("items", "mix-no-f7", mix[:-1] + b"\x00")
write("items", "mix-text", b"A" * 166)
write("items", "empty", b"")

# libraries, sections, caches: byte 0 bit 0 set means the rest is a recipe (fuzz/file_recipe.h):
# sections - 1 and a length change, the section kinds (0 programs, 1 effects, 2 mixes, 3 global;
# high bit: edit headers), then 3-byte offsets and the byte patched there.
RAW, RECIPE = b"\x00", b"\x01"
def recipe(kinds, change=0, patches=()):
    out = bytes([(len(kinds) - 1) | (change << 2)]) + bytes(kinds)
    for offset, value in patches:
        out += offset.to_bytes(3, "big") + bytes([value])
    return out

label = lambda text, size: text.encode("latin-1").ljust(size, b" ")
write("libraries", "programs", RAW + programs[0] + programs[1])
write("libraries", "programs-tailed", RAW + programs[2] + programs[3][:100])
write("libraries", "mixes", RAW + mix + family(0x0E, 3, 158))
write("libraries", "effects", RAW + bytes(85) + user_effects + label("Caf\xe9 Hall", 85) + effects)
write("libraries", "sounds", RAW + label("Warm (Pad)", 80) + bytes(rng.randrange(256) for _ in range(160)))
write("libraries", "damaged", RAW + programs[0][:200] + b"\xF7" + programs[0][201:])
write("libraries", "program-bank", RECIPE + recipe([0]))
write("libraries", "dump-all", RECIPE + recipe([0, 1, 2, 3]))
write("libraries", "dump-all-module-order", RECIPE + recipe([0, 2, 1, 3]))

write("sections", "editor-order", RECIPE + recipe([0, 1, 2, 3]))
write("sections", "module-order", RECIPE + recipe([0, 2, 1, 3]))
write("sections", "backwards", RECIPE + recipe([3, 2, 1, 0]))
write("sections", "edit-headers", RECIPE + recipe([0x80, 0x81, 2, 3]))
write("sections", "cut", RECIPE + recipe([0, 1, 2, 3], change=1))
write("sections", "grown", RECIPE + recipe([2], change=2))
write("sections", "bad-second-header", RECIPE + recipe([0, 1, 2, 3], patches=[(52224 + 5, 0x33)]))
write("sections", "damaged-record", RECIPE + recipe([1], patches=[(83 * 7 + 30, 0xC0)]))
write("sections", "header-only", RAW + bytes([0xF0, 0, 0, 0x0E, 0x0E, 0x00]))
write("sections", "empty", RAW)

write("caches", "programs", RECIPE + recipe([0]))
write("caches", "programs-edit-headers", RECIPE + recipe([0x80]))
write("caches", "mixes", RECIPE + recipe([2]))
write("caches", "effects", RECIPE + recipe([1]))
write("caches", "dump-all", RECIPE + recipe([0, 2, 1, 3]))
write("caches", "programs-short", RECIPE + recipe([0], change=1))
write("caches", "mix-damaged", RECIPE + recipe([2], patches=[(166 * 99 + 165, 0x00)]))

write("list_files", "crlf", b"/home/a/one.qlp\r\n/home/a/two.qlp\r\n")
write("list_files", "lf-and-empty", b"\n/x.qlm\n\n\r\n/y.qlm")
write("list_files", "latin1", b"/m\xfcsik/\xe9t\xe9.lfx\r\n")
write("list_files", "odd-bytes", b"/a\rb.qls\r\n/c\x00d\r\n\r\r\n")
write("list_files", "empty", b"")

# file_info: byte 0 as above plus bit 1 drop labels, bit 2 a chosen kind (bits 3.. which);
# byte 1 picks the file name (fuzz_file_info.cpp's list).
write("file_info", "library-qlp", b"\x00\x03" + programs[0] + programs[1])
write("file_info", "item-qsm", b"\x00\x01" + renumbered(mix, 0x0E, 100))
write("file_info", "effects-lfx", b"\x02\x05" + label("Room", 85) + user_effects)
write("file_info", "plain-syx", b"\x00\x0E" + programs[0] + mix + globals_ + b"\xF0\x00\x00\x0E\x0E\x0B\xF7")
write("file_info", "dump-all", b"\x05\x0A" + recipe([0, 1, 2, 3]))
write("file_info", "dump-all-mixes", b"\x15\x0E" + recipe([0, 2, 1, 3]))
write("file_info", "bank-qbp", b"\x01\x07" + recipe([0]))
write("file_info", "cache", b"\x01\x0B" + recipe([0x80]))
