#!/usr/bin/env python3
"""Writes src/resources/k08data.k08, the two factory banks of 128 programs.

The programs themselves are recipes in programs_a.py and programs_b.py: each
names the parameters it changes on top of the init program
(tools/make_basic_program.py), so a program can be read and changed by name.
This script turns names and value texts into record bytes, checks every byte
against its range, checks the names and categories, and writes the image:

    offset      0: 0x00
    offset      1: "Korvane  Data >"   (15 bytes)
    offset     16: bank A, 128 records of 400 bytes
    offset  51216: bank B, 128 records of 400 bytes
    offset 102416: "< Korvane  Data"   (15 bytes)

Nothing here is random: the same recipes always give the same file.

Usage: python3 tools/factory/make_factory_banks.py [output-path]
       python3 tools/factory/make_factory_banks.py --check   (exit 1 if the file is stale)
       python3 tools/factory/make_factory_banks.py --list    (print the program names)
"""

import os
import sys
import tempfile

# Keep the source tree free of __pycache__ folders.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, os.pardir))

import make_basic_program  # noqa: E402  (the init program every recipe starts from)
import programs_a  # noqa: E402
import programs_b  # noqa: E402
from voicing import (  # noqa: E402
    ARP_MODES, CATEGORIES, CLOCK_DIVIDES, DESTINATIONS, GLIDE_MODES, LAYER_MODES, LFO_SHAPES,
    LFO_SYNC_RATES, NOTE_NAMES, SEQ_RESET, SEQ_REST, SEQ_TRIGGERS, SOURCES, UNISON_ASSIGNS,
    UNISON_MODES,
)

RECORD_SIZE = 400
LAYER_SIZE = 200
PROGRAMS_PER_BANK = 128
NAME_START = 184
NAME_LENGTH = 16
FIRST_STEP = 120
STEPS_PER_TRACK = 16
TRANSMITTED_SIZE = 384

# Program-wide bytes: kept in layer A, their layer B copies stay 0.
CATEGORY_INDEX = 117
SPLIT_POINT_INDEX = 118
LAYER_MODE_INDEX = 119

HEAD_MARKER = b"\x00Korvane  Data >"
TAIL_MARKER = b"< Korvane  Data"
IMAGE_SIZE = 1 + 15 + 2 * PROGRAMS_PER_BANK * RECORD_SIZE + 15


def option_texts(texts):
    return {text: value for value, text in enumerate(texts) if text is not None}


# How a recipe value becomes a byte, per kind of parameter.
def encode_number(value, _name):
    return value


def encode_bipolar(value, _name):
    # Amounts are written as -127..+127 and stored around 127.
    return value + 127


def encode_fine(value, _name):
    # Fine tune is written as -50..+50 and stored around 50.
    return value + 50


def encode_switch(value, name):
    if value in (True, "ON", 1):
        return 1
    if value in (False, "OFF", 0):
        return 0
    raise ValueError("%s: expected ON/OFF, got %r" % (name, value))


def note_number(text):
    """'C2' -> 24, 'F#3' -> 42 (the catalogue's note names, 60 = C5)."""
    pitch, octave = text[:-1], text[-1]
    if len(text) > 2 and text[-2].isdigit():
        pitch, octave = text[:-2], text[-2:]
    if pitch not in NOTE_NAMES or not octave.isdigit():
        raise ValueError("not a note name: %r" % text)
    return NOTE_NAMES.index(pitch) + 12 * int(octave)


def encode_pitch(value, _name):
    return note_number(value) if isinstance(value, str) else value


def encode_shape(value, name):
    if isinstance(value, int):
        return value
    shapes = {"OFF": 0, "SAW": 1, "TRI": 2, "SAW/TRI": 3}
    if value in shapes:
        return shapes[value]
    if value.startswith("PW ") and value[3:].isdigit():
        return 4 + int(value[3:])
    raise ValueError("%s: unknown oscillator shape %r" % (name, value))


def encode_lfo_freq(value, name):
    if isinstance(value, int):
        return value
    if value in LFO_SYNC_RATES:
        return 151 + LFO_SYNC_RATES.index(value)
    raise ValueError("%s: unknown LFO rate %r" % (name, value))


def encode_from(texts):
    table = option_texts(texts)

    def encode(value, name):
        if isinstance(value, int):
            return value
        if value not in table:
            raise ValueError("%s: unknown value %r (one of %s)" % (name, value, ", ".join(table)))
        return table[value]

    return encode


# name -> (layer index, encoder, minimum, maximum). Ranges are the record's.
PARAMETERS = {}


def define(index, name, encode, maximum, minimum=0):
    PARAMETERS[name] = (index, encode, minimum, maximum)


for osc, base in ((1, 0), (2, 5)):
    define(base + 0, "osc%d_freq" % osc, encode_pitch, 120)
    define(base + 1, "osc%d_fine" % osc, encode_fine, 100)
    define(base + 2, "osc%d_shape" % osc, encode_shape, 103)
    define(base + 3, "osc%d_glide" % osc, encode_number, 127)
    define(base + 4, "osc%d_kbd" % osc, encode_switch, 1)

define(10, "osc_sync", encode_switch, 1)
define(11, "glide_mode", encode_from(GLIDE_MODES), 3)
define(12, "osc_slop", encode_number, 5)
define(13, "osc_mix", encode_number, 127)
define(14, "noise", encode_number, 127)
define(15, "filter_freq", encode_number, 164)
define(16, "resonance", encode_number, 127)
define(17, "filter_kbd", encode_number, 127)
define(18, "filter_audio_mod", encode_number, 127)
define(19, "filter_4pole", encode_switch, 1)
define(20, "filter_env_amt", encode_bipolar, 254)
define(21, "filter_vel", encode_number, 127)
define(22, "filter_delay", encode_number, 127)
define(23, "filter_attack", encode_number, 127)
define(24, "filter_decay", encode_number, 127)
define(25, "filter_sustain", encode_number, 127)
define(26, "filter_release", encode_number, 127)
define(27, "vca_level", encode_number, 127)
define(28, "pan_spread", encode_number, 127)
define(29, "volume", encode_number, 127)
define(30, "vca_env_amt", encode_number, 127)
define(31, "vca_vel", encode_number, 127)
define(32, "amp_delay", encode_number, 127)
define(33, "amp_attack", encode_number, 127)
define(34, "amp_decay", encode_number, 127)
define(35, "amp_sustain", encode_number, 127)
define(36, "amp_release", encode_number, 127)

for lfo in range(1, 5):
    base = 37 + 5 * (lfo - 1)
    define(base + 0, "lfo%d_freq" % lfo, encode_lfo_freq, 166)
    define(base + 1, "lfo%d_shape" % lfo, encode_from(LFO_SHAPES), 4)
    define(base + 2, "lfo%d_amt" % lfo, encode_number, 127)
    define(base + 3, "lfo%d_dest" % lfo, encode_from(DESTINATIONS), 43)
    define(base + 4, "lfo%d_sync" % lfo, encode_switch, 1)

define(57, "env3_dest", encode_from(DESTINATIONS), 43)
define(58, "env3_amt", encode_bipolar, 254)
define(59, "env3_vel", encode_number, 127)
define(60, "env3_delay", encode_number, 127)
define(61, "env3_attack", encode_number, 127)
define(62, "env3_decay", encode_number, 127)
define(63, "env3_sustain", encode_number, 127)
define(64, "env3_release", encode_number, 127)

for slot in range(1, 5):
    base = 65 + 3 * (slot - 1)
    define(base + 0, "mod%d_src" % slot, encode_from(SOURCES), 20)
    define(base + 1, "mod%d_amt" % slot, encode_bipolar, 254)
    define(base + 2, "mod%d_dest" % slot, encode_from(DESTINATIONS), 43)

for track in range(1, 5):
    define(76 + track, "seq%d_dest" % track, encode_from(DESTINATIONS), 43)

for base, controller in ((81, "modwheel"), (83, "pressure"), (85, "breath"), (87, "velocity"), (89, "foot")):
    define(base, controller + "_amt", encode_bipolar, 254)
    define(base + 1, controller + "_dest", encode_from(DESTINATIONS), 43)

define(91, "bpm", encode_number, 250, minimum=30)
define(92, "clock_divide", encode_from(CLOCK_DIVIDES), 12)
define(93, "bend_range", encode_number, 12)
define(94, "seq_trigger", encode_from(SEQ_TRIGGERS), 4)
define(95, "unison_mode", encode_from(UNISON_MODES), 4)
define(96, "unison_assign", encode_from(UNISON_ASSIGNS), 5)
define(97, "arp_mode", encode_from(ARP_MODES), 14)
define(98, "repeat_mode", encode_switch, 1)
# Two bytes carry the arpeggiator switch; recipes set both through "arp_on".
define(99, "arp_on_shadow", encode_switch, 1)
define(100, "arp_on", encode_switch, 1)
define(101, "seq_gated", encode_switch, 1)
define(115, "wave1_reset", encode_number, 127)
define(116, "wave2_reset", encode_number, 127)

# Step values: track 1 may rest (SEQ_REST = 127), every track may reset (126).
SEQ_TRACK_MAXIMUM = {1: 127, 2: 126, 3: 126, 4: 126}


def encode_steps(steps, track, where):
    if len(steps) != STEPS_PER_TRACK:
        raise ValueError("%s: seq%d needs 16 steps, has %d" % (where, track, len(steps)))
    values = []
    for step in steps:
        value = {"OFF": SEQ_REST, "RST": SEQ_RESET}.get(step, step)
        if not isinstance(value, int) or not 0 <= value <= SEQ_TRACK_MAXIMUM[track]:
            raise ValueError("%s: seq%d step %r out of range" % (where, track, step))
        values.append(value)
    return values


def apply_layer(record, offset, params, where):
    for name, value in params.items():
        if name in ("seq1", "seq2", "seq3", "seq4"):
            track = int(name[3])
            start = offset + FIRST_STEP + STEPS_PER_TRACK * (track - 1)
            record[start:start + STEPS_PER_TRACK] = bytes(encode_steps(value, track, where))
            continue
        if name == "arp_on":
            apply_layer(record, offset, {"arp_on_shadow": value}, where)
        if name not in PARAMETERS:
            raise ValueError("%s: unknown parameter %r" % (where, name))
        index, encode, minimum, maximum = PARAMETERS[name]
        byte = encode(value, "%s %s" % (where, name))
        if not isinstance(byte, int) or not minimum <= byte <= maximum:
            raise ValueError("%s: %s = %r is outside %d..%d" % (where, name, value, minimum, maximum))
        record[offset + index] = byte


def encode_name(name):
    if not 0 < len(name) <= NAME_LENGTH or name.strip() == "":
        raise ValueError("program name %r must have 1..16 characters" % name)
    if any(not 32 <= ord(c) <= 126 for c in name):
        raise ValueError("program name %r has characters outside 32..126" % name)
    return name.ljust(NAME_LENGTH).encode("ascii")


def build_record(recipe):
    where = recipe["name"]
    record = bytearray(make_basic_program.build_record())

    apply_layer(record, 0, recipe["a"], where)
    if recipe["b"] is None:
        # A one-layer program plays the same sound in both layers.
        record[LAYER_SIZE:LAYER_SIZE + NAME_START] = record[0:NAME_START]
    else:
        record[LAYER_SIZE:LAYER_SIZE + NAME_START] = make_basic_program.build_record()[0:NAME_START]
        apply_layer(record, LAYER_SIZE, recipe["b"], where + " (layer B)")

    if recipe["category"] not in CATEGORIES:
        raise ValueError("%s: unknown category %r" % (where, recipe["category"]))
    record[CATEGORY_INDEX] = CATEGORIES.index(recipe["category"])
    record[LAYER_MODE_INDEX] = LAYER_MODES.index(recipe["layer_mode"])
    split = recipe["split_point"]
    # Split points are named as the catalogue shows them: value v is note v + 24.
    record[SPLIT_POINT_INDEX] = note_number(split) - 24 if isinstance(split, str) else split
    if not 0 <= record[SPLIT_POINT_INDEX] <= 127:
        raise ValueError("%s: split point %r out of range" % (where, split))
    record[NAME_START:NAME_START + NAME_LENGTH] = encode_name(recipe["name"])

    for index in (CATEGORY_INDEX, SPLIT_POINT_INDEX, LAYER_MODE_INDEX):
        record[LAYER_SIZE + index] = 0
    record[TRANSMITTED_SIZE:RECORD_SIZE] = bytes(RECORD_SIZE - TRANSMITTED_SIZE)

    check_ranges(record, where)
    return bytes(record)


def layer_ranges():
    """(minimum, maximum) of every layer index, from the parameter table."""
    ranges = [(0, 127)] * LAYER_SIZE  # carried bytes, wave resets, category, split, name
    for index, _encode, minimum, maximum in PARAMETERS.values():
        ranges[index] = (minimum, maximum)
    ranges[LAYER_MODE_INDEX] = (0, len(LAYER_MODES) - 1)
    for track, maximum in SEQ_TRACK_MAXIMUM.items():
        for step in range(STEPS_PER_TRACK):
            ranges[FIRST_STEP + STEPS_PER_TRACK * (track - 1) + step] = (0, maximum)
    return ranges


def check_ranges(record, where):
    ranges = layer_ranges()
    for index in range(RECORD_SIZE):
        minimum, maximum = ranges[index % LAYER_SIZE]
        if index >= TRANSMITTED_SIZE or LAYER_SIZE + CATEGORY_INDEX <= index <= LAYER_SIZE + LAYER_MODE_INDEX:
            minimum = maximum = 0
        if not minimum <= record[index] <= maximum:
            raise ValueError("%s: byte %d = %d is outside %d..%d" % (where, index, record[index], minimum, maximum))


def check_banks(banks):
    seen = {}
    for letter, recipes in banks:
        if len(recipes) != PROGRAMS_PER_BANK:
            raise ValueError("bank %s has %d programs, needs %d" % (letter, len(recipes), PROGRAMS_PER_BANK))
        for number, recipe in enumerate(recipes):
            key = recipe["name"].strip().lower()
            if key in seen:
                raise ValueError("name %r used twice (%s and %s%d)" % (recipe["name"], seen[key], letter, number))
            seen[key] = "%s%d" % (letter, number)
    used = {recipe["category"] for _letter, recipes in banks for recipe in recipes}
    missing = [c for c in CATEGORIES if c not in used]
    if missing:
        raise ValueError("categories without a program: %s" % ", ".join(missing))


def build_image():
    banks = (("A", programs_a.PROGRAMS), ("B", programs_b.PROGRAMS))
    check_banks(banks)
    image = bytearray(HEAD_MARKER)
    for _letter, recipes in banks:
        for recipe in recipes:
            image += build_record(recipe)
    image += TAIL_MARKER
    assert len(image) == IMAGE_SIZE
    return bytes(image)


def write_replacing(path, data):
    """Writes next to the target and renames over it, so a failed run leaves
    the previous file whole."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".k08data-", suffix=".tmp")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(arguments):
    default_path = os.path.join(HERE, os.pardir, os.pardir, "src", "resources", "k08data.k08")
    image = build_image()

    if arguments[:1] == ["--list"]:
        for letter, recipes in (("A", programs_a.PROGRAMS), ("B", programs_b.PROGRAMS)):
            for number, recipe in enumerate(recipes):
                print("%s%03d  %-16s  %s" % (letter, number, recipe["name"], recipe["category"]))
        return 0

    if arguments[:1] == ["--check"]:
        with open(default_path, "rb") as existing:
            if existing.read() != image:
                print("%s is not what the recipes give; run this script" % default_path, file=sys.stderr)
                return 1
        return 0

    write_replacing(arguments[0] if arguments else default_path, image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
