"""The vocabulary of the factory recipes: the value texts the editor shows,
small helpers that name a group of parameters (an envelope, an LFO, a
sequencer track), and the family templates the programs start from.

A recipe is a dict of parameter names (see PARAMETERS in
make_factory_banks.py) to values. Values are written as the editor shows
them: note names for pitches ("C2"), shape texts ("SAW", "PW 50"),
destination and source texts ("Low Pass", "Mod Wheel"), signed amounts
(-127..+127) for the bipolar amounts and signed fine tune (-50..+50).
"""

#: Value texts, in value order (None where a value has no text).
NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
GLIDE_MODES = ["Fixed Rate", "Fixed Rate Auto", "Fixed Time", "Fixed Time Auto"]
LFO_SHAPES = ["Triangle", "Reverse Sawtooth", "Sawtooth", "Pulse (square)", "Random"]
LFO_SYNC_RATES = ["32 st", "16 st", "8 st", "6 st", "4 st", "3 st", "2 st", "1.5 st", "1 st",
                  "2/3 st", "1/2 st", "1/3 st", "1/4 st", "1/6 st", "1/8 st", "1/16 st"]
DESTINATIONS = [
    "Off", "Osc 1 Freq", "Osc 2 Freq", "Osc All Freq", "Osc Mix", "Noise Level",
    "Osc 1 Pulse Width", "Osc 2 Pulse Width", "Osc All PW", "Low Pass", "Resonance", "Audio Mod",
    "VCA Level", "Output Pan", "LFO 1 Freq", "LFO 2 Freq", "LFO 3 Freq", "LFO 4 Freq",
    "LFO All Freq", "LFO 1 Amt", "LFO 2 Amt", "LFO 3 Amt", "LFO 4 Amt", "LFO All Amt",
    "Env 1 Amt", "Env 2 Amt", "Env 3 Amt", "Env All Amounts", "Env 1 Attack", "Env 2 Attack",
    "Env 3 Attack", "Env All Attacks", "Env 1 Decay", "Env 2 Decay", "Env 3 Decay",
    "Env All Decays", "Env 1 Release", "Env 2 Release", "Env 3 Release", "Env All Releases",
    "Mod 1 Amt", "Mod 2 Amt", "Mod 3 Amt", "Mod 4 Amt",
]
SOURCES = [
    "Off", "Sequence Track 1", "Sequence Track 2", "Sequence Track 3", "Sequence Track 4",
    "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Filter Envelope", "Amp Envelope", "Envelope 3",
    "Pitch Bend", "Mod Wheel", "Pressure", "MIDI Breath", "MIDI Foot", "MIDI Expression",
    "Velocity", "Note Number", "Noise",
]
CLOCK_DIVIDES = ["Half Note", "Quarter Note", "8th Note", "8th N 1/2S", "8th N FS", "8th N T",
                 "16th N", "16th N 1/2S", "16th N S", "16th N T", "32nd N", "32nd N T", "64th N T"]
SEQ_TRIGGERS = ["Normal", "No Reset", "No Gate", "No G/R", "Key Step"]
UNISON_MODES = ["1 voice", "8 voice", "8 voice detune1", "8 voice detune2", "8 voice detune3"]
UNISON_ASSIGNS = ["Low Note ", "Low Note RT", "High Note ", "High Note RT", "Last Note Hit",
                  "Last Note Hit RT"]
ARP_MODES = ["Up", "Down", "Up/Down", "Assign", "Random", "2 Oct Up", "2 Oct Down",
             "2 Oct Up/Down", "2 Oct Assign", "2 Oct Random", "3 Oct Up", "3 Oct Down",
             "3 Oct Up/Down", "3 Oct Assign", "3 Oct Random"]
LAYER_MODES = ["8 Voice", "Stack", "Split"]
CATEGORIES = [
    "- Not Assigned -", "Keys", "Organs", "Strings", "Soft Lead", "Bright Lead", "Res Lead",
    "Sync", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass", "Instruments",
    "Evolution", "Motion", "Synth", "Vox", "Bells", "Harmonics", "Sequence", "Percussion",
    "Noise", "Sound FX", "Pads", "Arpeggiator",
]

#: Special step values: a rest (track 1 only) and a jump back to step 1.
SEQ_REST = 127
SEQ_RESET = 126
STEPS = 16


#: ---------------------------------------------------------------------------
#: Building a recipe


def merge(parts, params):
    result = {}
    for part in parts:
        result.update(part)
    result.update(params)
    return result


def layer(*parts, **params):
    """The parameters of one layer: templates and helpers in order, then
    the named values; later ones win."""
    return merge(parts, params)


def program(name, category, *parts, b=None, layer_mode="8 Voice", split_point=0, **params):
    """One factory program. Layer B plays the same sound unless b gives it
    its own (a layer() on top of the init program)."""
    return {
        "name": name,
        "category": category,
        "a": merge(parts, params),
        "b": b,
        "layer_mode": layer_mode,
        "split_point": split_point,
    }


def stack(name, category, a, b, **program_wide):
    return program(name, category, a, b=b, layer_mode="Stack", **program_wide)


def split(name, category, below, above, point):
    """Layer A plays the keys below the split point, layer B those above."""
    return program(name, category, below, b=above, layer_mode="Split", split_point=point)


#: ---------------------------------------------------------------------------
#: Parameter groups. Envelope stages are 0..127 in the order written.


def amp(attack, decay, sustain, release, delay=0, velocity=0):
    return {"amp_attack": attack, "amp_decay": decay, "amp_sustain": sustain,
            "amp_release": release, "amp_delay": delay, "vca_vel": velocity}


def fenv(amount, attack, decay, sustain, release, delay=0, velocity=0):
    return {"filter_env_amt": amount, "filter_attack": attack, "filter_decay": decay,
            "filter_sustain": sustain, "filter_release": release, "filter_delay": delay,
            "filter_vel": velocity}


def cutoff(freq, res=0, kbd=64, poles=4):
    return {"filter_freq": freq, "resonance": res, "filter_kbd": kbd,
            "filter_4pole": poles == 4}


def env3(dest, amount, attack, decay, sustain, release, delay=0, velocity=0):
    return {"env3_dest": dest, "env3_amt": amount, "env3_attack": attack, "env3_decay": decay,
            "env3_sustain": sustain, "env3_release": release, "env3_delay": delay,
            "env3_vel": velocity}


def lfo(number, dest, amount, rate, shape="Triangle", sync=False):
    prefix = "lfo%d_" % number
    return {prefix + "dest": dest, prefix + "amt": amount, prefix + "freq": rate,
            prefix + "shape": shape, prefix + "sync": sync}


def mod(slot, source, amount, dest):
    prefix = "mod%d_" % slot
    return {prefix + "src": source, prefix + "amt": amount, prefix + "dest": dest}


def oscs(shape1, shape2, freq1="C2", freq2="C2", fine1=-2, fine2=+2, mix=64):
    return {"osc1_shape": shape1, "osc2_shape": shape2, "osc1_freq": freq1, "osc2_freq": freq2,
            "osc1_fine": fine1, "osc2_fine": fine2, "osc_mix": mix}


def glide(amount, mode="Fixed Time Auto"):
    return {"osc1_glide": amount, "osc2_glide": amount, "glide_mode": mode}


def cycle(pattern):
    """Repeats a pattern to fill the 16 steps of a track."""
    return [pattern[i % len(pattern)] for i in range(STEPS)]


def notes(*semitones):
    """Pitch steps: the step lane works in quarter tones, so a semitone is
    two step values. "OFF" rests (track 1 only), "RST" jumps back to step 1."""
    return [s if isinstance(s, str) else 2 * s for s in cycle(list(semitones))]


def seq(track, dest, steps):
    return {"seq%d_dest" % track: dest, "seq%d" % track: steps}


def sequencer(bpm, divide="16th N", trigger="Normal"):
    return {"seq_gated": True, "bpm": bpm, "clock_divide": divide, "seq_trigger": trigger}


def arp(mode, bpm=120, divide="16th N", repeat=False):
    return {"arp_on": True, "arp_mode": mode, "bpm": bpm, "clock_divide": divide,
            "repeat_mode": repeat}


def vibrato(depth=4, rate=80, wheel=+30):
    """A touch of pitch LFO, deepened by the mod wheel."""
    return merge([lfo(1, "Osc All Freq", depth, rate)],
                 {"modwheel_amt": wheel, "modwheel_dest": "LFO 1 Amt"})


def pressure(dest, amount):
    return {"pressure_dest": dest, "pressure_amt": amount}


def wheel(dest, amount):
    return {"modwheel_dest": dest, "modwheel_amt": amount}


def touch(dest, amount):
    return {"velocity_dest": dest, "velocity_amt": amount}


#: ---------------------------------------------------------------------------
#: Family templates: the usual starting point of a kind of sound.

BASS = layer(oscs("SAW", "SAW", "C1", "C1", -3, +3), cutoff(48, 12, 40),
             fenv(+62, 0, 48, 24, 30, velocity=30), amp(0, 60, 110, 22, velocity=40),
             bend_range=2, osc_slop=1)

SUB = layer(oscs("TRI", "PW 50", "C1", "C0", 0, 0, mix=40), cutoff(38, 0, 30),
            fenv(+30, 0, 40, 30, 25), amp(0, 50, 120, 20), bend_range=2, osc_slop=0)

LEAD = layer(oscs("SAW", "SAW", "C2", "C2", -4, +4), cutoff(84, 28, 80),
             fenv(+44, 2, 60, 70, 40, velocity=20), amp(2, 60, 118, 34, velocity=20),
             glide(18), vibrato(3, 82, +34), bend_range=2)

PAD = layer(oscs("SAW", "SAW", "C2", "C2", -8, +8), cutoff(66, 14, 64),
            fenv(+34, 70, 90, 72, 88), amp(74, 90, 118, 88), pan_spread=72,
            **lfo(2, "Osc All PW", 20, 18))

STRINGS = layer(oscs("SAW", "SAW", "C2", "C2", -6, +6), cutoff(82, 6, 80),
                fenv(+20, 42, 80, 90, 66), amp(46, 80, 118, 66, velocity=24),
                vibrato(3, 78, +26), pan_spread=60)

BRASS = layer(oscs("SAW", "SAW", "C2", "C2", -3, +3), cutoff(54, 8, 72),
              fenv(+56, 22, 62, 70, 42, velocity=40), amp(12, 60, 112, 38, velocity=30),
              vibrato(2, 80, +24))

KEYS = layer(oscs("TRI", "SAW", "C2", "C2", -2, +2, mix=48), cutoff(70, 8, 80),
             fenv(+52, 0, 70, 20, 50, velocity=60), amp(0, 86, 0, 50, velocity=70))

ORGAN = layer(oscs("PW 50", "PW 50", "C2", "C3", 0, 0), cutoff(150, 0, 127),
              fenv(0, 0, 40, 127, 10), amp(0, 40, 127, 10), osc_slop=1,
              **lfo(3, "Output Pan", 30, 104))

BELL = layer(oscs("TRI", "TRI", "C3", "G4", 0, +3), cutoff(120, 0, 100),
             fenv(+20, 0, 80, 0, 80), amp(0, 96, 0, 88, velocity=50),
             filter_audio_mod=46, osc_slop=0)

PERC = layer(oscs("TRI", "OFF", "C2", "C2", 0, 0, mix=0), cutoff(90, 0, 64),
             fenv(+40, 0, 30, 0, 28), amp(0, 36, 0, 30, velocity=70), osc_slop=0)

NOISE = layer(oscs("OFF", "OFF", mix=0), cutoff(90, 20, 0), fenv(0, 40, 60, 127, 60),
              amp(30, 60, 120, 70), noise=127)

SEQ = layer(oscs("SAW", "PW 40", "C1", "C2", -2, +2), cutoff(58, 40, 64),
            fenv(+52, 0, 36, 10, 24), amp(0, 40, 70, 22, velocity=30))
