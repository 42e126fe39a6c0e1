#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into assets/sounds/ as 16-bit mono WAV.

The output is deterministic (fixed noise seed), so running it again reproduces the committed
files byte for byte. Usage: tools/make-sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, shape="sine", phase=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        p = (freq * t + phase) % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def sweep(f0, f1, seconds, shape="sine"):
    """A tone gliding exponentially from f0 to f1."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / max(1, n - 1))
        phase = (phase + f / RATE) % 1.0
        if shape == "sine":
            out.append(math.sin(2 * math.pi * phase))
        elif shape == "saw":
            out.append(2.0 * phase - 1.0)
        else:
            out.append(1.0 if phase < 0.5 else -1.0)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff may be a number or a function of the sample index."""
    out, y = [], 0.0
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def envelope(samples, attack, decay, sustain=0.0, release=0.0, hold=None):
    """Attack, exponential decay towards `sustain`, optional linear release at the end."""
    n = len(samples)
    a, r = int(attack * RATE), int(release * RATE)
    out = []
    for i, x in enumerate(samples):
        if i < a:
            g = i / max(1, a)
        else:
            t = (i - a) / RATE
            g = sustain + (1.0 - sustain) * math.exp(-t / decay) if decay > 0 else 1.0
        if r and i >= n - r:
            g *= (n - i) / r
        out.append(x * g)
    return out


def mix(*tracks, gains=None):
    n = max(len(t) for t in tracks)
    gains = gains or [1.0] * len(tracks)
    out = [0.0] * n
    for t, g in zip(tracks, gains):
        for i, x in enumerate(t):
            out[i] += x * g
    return out


def place(track, clip, at):
    """Adds `clip` into `track` starting at `at` seconds (wrapping round, for seamless loops)."""
    start = int(at * RATE)
    n = len(track)
    for i, x in enumerate(clip):
        track[(start + i) % n] += x
    return track


def normalise(samples, peak=0.89):
    m = max(1e-9, max(abs(x) for x in samples))
    return [x * peak / m for x in samples]


def fade_edges(samples, seconds=0.004):
    """Short fades against clicks at the start and end of one-shots."""
    k = min(len(samples) // 2, int(seconds * RATE))
    out = list(samples)
    for i in range(k):
        out[i] *= i / k
        out[-1 - i] *= i / k
    return out


def write(path, samples):
    data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767)) for x in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


# --- the sounds -------------------------------------------------------------------------------

def ui_click(rng):
    body = envelope(tone(1800, 0.05, "square"), 0.001, 0.008)
    tick = envelope(highpass(noise(0.05, rng), 2000), 0.0005, 0.004)
    return fade_edges(normalise(mix(body, tick, gains=[0.5, 0.7]), 0.7))


def type_tick(rng):
    return fade_edges(normalise(envelope(highpass(noise(0.03, rng), 3000), 0.0005, 0.003), 0.5))


def footstep(rng, pitch):
    thud = envelope(sweep(110 * pitch, 45 * pitch, 0.18), 0.002, 0.05)
    scrape = envelope(lowpass(noise(0.18, rng), 900), 0.001, 0.02)
    clank = envelope(tone(620 * pitch, 0.18, "triangle"), 0.001, 0.03)
    return fade_edges(normalise(mix(thud, scrape, clank, gains=[1.0, 0.5, 0.15]), 0.8))


def stomp(rng):
    boom = envelope(sweep(80, 28, 0.9), 0.003, 0.22)
    rumble = envelope(lowpass(noise(0.9, rng), 250), 0.002, 0.25)
    clank = envelope(mix(tone(410, 0.9, "square"), tone(587, 0.9, "square")), 0.001, 0.05)
    return fade_edges(normalise(mix(boom, rumble, clank, gains=[1.0, 0.9, 0.12])))


def gun_shot(rng):
    crack = envelope(highpass(noise(0.35, rng), 1200), 0.0005, 0.02)
    body = envelope(lowpass(noise(0.35, rng), 1500), 0.001, 0.06)
    thump = envelope(sweep(160, 50, 0.35), 0.001, 0.05)
    return fade_edges(normalise(mix(crack, body, thump, gains=[0.6, 1.0, 0.8])))


def enemy_shot(rng):
    # A harsher, falling zap than the player's gun, so a player hears who is firing.
    zap = envelope(lowpass(sweep(1400, 180, 0.3, "square"), 3500), 0.001, 0.09)
    buzz = envelope(mix(tone(95, 0.3, "saw"), tone(142, 0.3, "saw")), 0.002, 0.07)
    crack = envelope(highpass(noise(0.3, rng), 2000), 0.0005, 0.012)
    return fade_edges(normalise(mix(zap, buzz, crack, gains=[0.8, 0.6, 0.5])))


def missile_launch(rng):
    n = int(1.1 * RATE)
    whoosh = lowpass(noise(1.1, rng), lambda i: 300 + 3500 * (i / n))
    whoosh = envelope(whoosh, 0.05, 0.5, 0.0, 0.3)
    hiss = envelope(highpass(noise(1.1, rng), 4000), 0.02, 0.4)
    return fade_edges(normalise(mix(whoosh, hiss, gains=[1.0, 0.3])))


def explosion(rng):
    n = int(2.0 * RATE)
    blast = lowpass(noise(2.0, rng), lambda i: 200 + 2500 * math.exp(-i / (0.15 * RATE)))
    blast = envelope(blast, 0.004, 0.45)
    rumble = envelope(lowpass(noise(2.0, rng), 90), 0.01, 0.7)
    boom = envelope(sweep(70, 25, 2.0), 0.003, 0.3)
    crackle = [0.0] * n
    for _ in range(40):
        at = rng.uniform(0.05, 1.2)
        place(crackle, envelope(highpass(noise(0.02, rng), 2500), 0.0005, 0.004), at)
    return fade_edges(normalise(mix(blast, rumble, boom, crackle, gains=[1.0, 1.4, 0.8, 0.25])))


def effects_impact(rng):
    # A bullet striking metal or stone: a bright tick, a short ring and a little grit.
    tick = envelope(highpass(noise(0.3, rng), 3000), 0.0003, 0.008)
    ring = envelope(mix(tone(2350, 0.3), tone(3410, 0.3), tone(1720, 0.3)), 0.0005, 0.045)
    grit = envelope(lowpass(noise(0.3, rng), 1800), 0.001, 0.03)
    return fade_edges(normalise(mix(tick, ring, grit, gains=[1.0, 0.35, 0.5])))


def effects_fire(rng):
    # A wreck burning: a low roar with crackles scattered over it; loops without a seam.
    seconds = 3.0
    n = int(seconds * RATE)
    roar = lowpass(noise(seconds, rng), 320)
    flutter = [0.75 + 0.25 * math.sin(2 * math.pi * 1.0 * i / RATE) for i in range(n)]  # whole cycles
    roar = [x * f for x, f in zip(roar, flutter)]
    crackle = [0.0] * n
    for _ in range(70):
        at = rng.uniform(0.0, seconds)
        pop = envelope(highpass(noise(0.015, rng), 1500), 0.0003, 0.003)
        place(crackle, [x * rng.uniform(0.3, 1.0) for x in pop], at)
    return normalise(mix(roar, crackle, gains=[1.6, 0.6]), peak=0.7)


def transform(rng):
    servo = envelope(sweep(180, 520, 0.5, "saw"), 0.02, 0.6, 0.4, 0.05)
    servo = lowpass(servo, 1800)
    servo2 = envelope(sweep(520, 260, 0.45, "saw"), 0.02, 0.6, 0.4, 0.05)
    servo2 = lowpass(servo2, 1800)
    track = silence(1.3)
    place(track, servo, 0.0)
    place(track, servo2, 0.55)
    for at in (0.48, 1.0, 1.12):
        clank = envelope(mix(tone(700, 0.2, "square"), tone(1050, 0.2, "square"),
                             highpass(noise(0.2, rng), 1500)), 0.001, 0.03)
        place(track, [x * 0.5 for x in clank], at)
    return fade_edges(normalise(track))


def coin(rng):
    a = envelope(tone(note(14), 0.09, "square"), 0.002, 0.05, 0.3)
    b = envelope(tone(note(19), 0.5, "square"), 0.002, 0.12)
    track = silence(0.6)
    place(track, [x * 0.6 for x in a], 0.0)
    place(track, [x * 0.6 for x in b], 0.08)
    return fade_edges(normalise(lowpass(track, 5000), 0.7))


def level_complete(rng):
    track = silence(2.2)
    for k, (semi, at) in enumerate([(3, 0.0), (7, 0.15), (10, 0.3), (15, 0.45)]):
        length = 1.6 if k == 3 else 0.3
        voice = mix(tone(note(semi), length, "square"), tone(note(semi) * 2, length, "triangle"),
                    gains=[0.5, 0.3])
        place(track, envelope(voice, 0.005, 0.5 if k == 3 else 0.15, 0.0, 0.05), at)
    for semi in (3, 7, 10):
        place(track, envelope(tone(note(semi - 12), 1.6, "triangle"), 0.01, 0.6, 0.0, 0.1), 0.45)
    return fade_edges(normalise(lowpass(track, 6000)))


def level_failed(rng):
    track = silence(2.2)
    for k, (semi, at) in enumerate([(0, 0.0), (-2, 0.3), (-4, 0.6), (-9, 0.9)]):
        length = 1.2 if k == 3 else 0.32
        voice = mix(tone(note(semi), length, "saw"), tone(note(semi) * 1.005, length, "saw"))
        place(track, envelope(lowpass(voice, 1600), 0.01, 0.6 if k == 3 else 0.2, 0.0, 0.05), at)
    return fade_edges(normalise(track))


def countdown_beep(rng):
    # One second, meant to loop while the last seconds run out.
    track = silence(1.0)
    beep = envelope(tone(1320, 0.12, "square"), 0.002, 0.06, 0.5, 0.02)
    place(track, lowpass(beep, 4000), 0.0)
    return normalise(track, 0.6)


def car_engine(rng):
    # One second loop: the firing rate divides the loop length exactly so it joins seamlessly.
    n = RATE
    base = 48.0
    out = []
    for i in range(n):
        t = i / RATE
        v = (2.0 * ((base * t) % 1.0) - 1.0) * 0.6
        v += math.sin(2 * math.pi * base * 2 * t) * 0.3
        v += math.sin(2 * math.pi * 12 * t) * 0.15 * math.sin(2 * math.pi * base * t)
        out.append(v)
    out = lowpass(out, 700)
    return normalise(mix(out, lowpass(noise(1.0, rng), 300), gains=[1.0, 0.25]), 0.7)


def drum_kick():
    return envelope(sweep(140, 40, 0.25), 0.001, 0.08)


def drum_snare(rng):
    return mix(envelope(highpass(noise(0.2, rng), 1500), 0.001, 0.05),
               envelope(tone(190, 0.2, "triangle"), 0.001, 0.04), gains=[0.7, 0.4])


def drum_hat(rng):
    return envelope(highpass(noise(0.05, rng), 6000), 0.0005, 0.012)


def music(rng, bpm, chords, bass_shape, lead_shape, drums, bars_per_chord=1):
    """A seamless loop: one bar of 4 beats per chord, with bass, arpeggio and optional drums."""
    beat = 60.0 / bpm
    bar = beat * 4
    length = bar * bars_per_chord * len(chords)
    track = silence(length)
    for c, chord in enumerate(chords):
        for b in range(bars_per_chord):
            start = (c * bars_per_chord + b) * bar
            root = chord[0] - 24
            for k in range(4):
                bass = envelope(tone(note(root), beat * 0.9, bass_shape), 0.005, beat * 0.6, 0.2, 0.03)
                place(track, [x * 0.5 for x in lowpass(bass, 900)], start + k * beat)
            for k in range(8):
                semi = chord[k % len(chord)] + (12 if k >= 4 else 0)
                arp = envelope(tone(note(semi), beat * 0.45, lead_shape), 0.004, beat * 0.25, 0.0, 0.02)
                place(track, [x * 0.22 for x in lowpass(arp, 3500)], start + k * beat / 2)
            pad = mix(*[tone(note(s - 12), bar, "triangle") for s in chord])
            place(track, [x * 0.08 for x in envelope(pad, 0.3, 10.0, 1.0, 0.3)], start)
            if drums:
                for k in range(4):
                    place(track, [x * 0.9 for x in drum_kick()], start + k * beat)
                    if k % 2 == 1:
                        place(track, [x * 0.5 for x in drum_snare(rng)], start + k * beat)
                for k in range(8):
                    place(track, [x * 0.25 for x in drum_hat(rng)], start + k * beat / 2)
    return normalise(track, 0.8)


def music_menu(rng):
    # i - VI - III - VII in A minor, calm.
    chords = [[0, 3, 7], [-4, 0, 3], [3, 7, 10], [-2, 2, 5]]
    return music(rng, 96, chords, "triangle", "triangle", drums=False)


def music_gameplay(rng):
    chords = [[0, 3, 7], [0, 3, 7], [-4, 0, 3], [-2, 2, 5]]
    return music(rng, 128, chords, "saw", "square", drums=True)


SOUNDS = {
    "ui_click": ui_click,
    "type_tick": type_tick,
    "footstep_left": lambda rng: footstep(rng, 1.0),
    "footstep_right": lambda rng: footstep(rng, 0.92),
    "stomp": stomp,
    "gun_shot": gun_shot,
    "enemy_shot": enemy_shot,
    "missile_launch": missile_launch,
    "explosion": explosion,
    "effects_impact": effects_impact,
    "effects_fire": effects_fire,
    "transform": transform,
    "coin": coin,
    "level_complete": level_complete,
    "level_failed": level_failed,
    "countdown_beep": countdown_beep,
    "car_engine": car_engine,
    "music_menu": music_menu,
    "music_gameplay": music_gameplay,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        rng = random.Random(name)  # each sound its own seed, so editing one leaves the rest alone
        path = os.path.join(out_dir, name + ".wav")
        write(path, make(rng))
        print(path)


if __name__ == "__main__":
    main()
