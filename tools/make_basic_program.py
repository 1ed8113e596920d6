#!/usr/bin/env python3
"""Writes src/resources/basicprogram.k_p, the 400-byte init program that every
new program record starts from.

Layer A (bytes 0..183) holds the values below, every other byte 0. Layer B
(200..383) is a copy of layer A, so a new program sounds the same in every
layer mode. The name lives in layer A only (184..199); layer B's name area
(384..399) is never transmitted and stays 0.

Run from anywhere: python3 tools/make_basic_program.py [output-path]
"""

import os
import sys

RECORD_SIZE = 400
LAYER_SIZE = 200
NAME_START = 184
NAME = b"Basic Program   "

# Record index -> value for layer A; indices not listed are 0.
LAYER_A_VALUES = {
    0: 24, 1: 48, 2: 1, 4: 1, 5: 24, 6: 52, 7: 1, 9: 1, 12: 2, 13: 64,
    15: 126, 19: 1, 20: 127, 24: 40, 25: 80, 26: 40, 29: 127, 30: 127,
    34: 40, 35: 127, 36: 40, 37: 72, 40: 3, 42: 72, 47: 72, 52: 72,
    58: 127, 62: 40, 63: 80, 64: 40, 66: 127, 69: 127, 72: 127, 75: 127,
    81: 147, 82: 19, 83: 147, 84: 9, 85: 127, 87: 127, 89: 127, 91: 120,
    92: 6, 93: 5, 95: 3, 168: 15,
}


def build_record():
    record = bytearray(RECORD_SIZE)

    for index, value in LAYER_A_VALUES.items():
        assert 0 <= index < NAME_START and 0 <= value <= 254
        record[index] = value

    assert len(NAME) == 16
    record[NAME_START:NAME_START + len(NAME)] = NAME
    record[LAYER_SIZE:LAYER_SIZE + NAME_START] = record[0:NAME_START]
    return bytes(record)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_path = os.path.join(here, os.pardir, "src", "resources", "basicprogram.k_p")
    path = sys.argv[1] if len(sys.argv) > 1 else default_path

    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as out:
        out.write(build_record())


if __name__ == "__main__":
    main()
