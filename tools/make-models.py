#!/usr/bin/env python3
"""Builds the game's models into assets/models/ as glTF 2.0 binaries (.glb).

Everything is made here from bevelled boxes, cylinders and spheres: the three player robots,
each with its transformation model (the same parts moving between the robot and the car) and
its car model, the shared car body with its wheels, the enemy robot, the enemy car with its
turret and the flying car. Sizes are in metres; every model faces +Z with +Y up, as glTF has it.

The output is deterministic, so running it again reproduces the committed files byte for byte.
Usage: tools/make-models.py [OUTPUT_DIR]
"""
import json
import math
import os
import struct
import sys

# --------------------------------------------------------------------------- vectors, rotations
# glTF axes: +Y up, a model looks along +Z, its own left hand is at +X.


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def hadamard(a, b):
    return (a[0] * b[0], a[1] * b[1], a[2] * b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if n < 1e-12 else (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def q_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    x, y, z = norm(axis)
    return (x * s, y * s, z * s, math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def q_euler(x=0.0, y=0.0, z=0.0):
    """Roll about Z, then pitch about X, then yaw about Y, in degrees."""
    return q_mul(q_mul(q_axis((0, 1, 0), y), q_axis((1, 0, 0), x)), q_axis((0, 0, 1), z))


def q_rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = mul(cross(u, v), 2)
    return add(add(v, mul(t, w)), cross(u, t))


def q_slerp(a, b, t):
    d = sum(x * y for x, y in zip(a, b))
    if d < 0:
        b, d = tuple(-x for x in b), -d
    if d > 0.9995:
        r = tuple(x + (y - x) * t for x, y in zip(a, b))
    else:
        th = math.acos(d)
        s = math.sin(th)
        wa, wb = math.sin((1 - t) * th) / s, math.sin(t * th) / s
        r = tuple(wa * x + wb * y for x, y in zip(a, b))
    n = math.sqrt(sum(x * x for x in r))
    return tuple(x / n for x in r)


IDENTITY = (0.0, 0.0, 0.0, 1.0)


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


# --------------------------------------------------------------------------- meshes


class MeshData:
    """Triangles with their own vertices, so every face keeps a crisp normal."""

    def __init__(self):
        self.pos = []
        self.nrm = []

    def tri(self, a, b, c, na=None, nb=None, nc=None, outward=None):
        face = cross(sub(b, a), sub(c, a))
        if dot(face, face) < 1e-14:
            return
        if na is None:
            na = nb = nc = norm(face if outward is None or dot(face, outward) >= 0 else mul(face, -1))
        ref = add(add(na, nb), nc)
        # Counter-clockwise seen from outside: the right-handed cross product points out.
        if dot(face, ref) < 0:
            b, c, nb, nc = c, b, nc, nb
        self.pos += [a, b, c]
        self.nrm += [na, nb, nc]

    def quad(self, a, b, c, d, outward):
        self.tri(a, b, c, outward=outward)
        self.tri(a, c, d, outward=outward)

    def extend(self, other):
        self.pos += other.pos
        self.nrm += other.nrm
        return self

    def moved(self, offset=(0, 0, 0), rot=IDENTITY):
        m = MeshData()
        m.pos = [add(q_rotate(rot, p), offset) for p in self.pos]
        m.nrm = [q_rotate(rot, n) for n in self.nrm]
        return m


def box(size, bevel=0.0, offset=(0, 0, 0), taper=(1.0, 1.0), shift=(0.0, 0.0)):
    """A box of full `size` with edges bevelled by `bevel` (two facets a side), centred on
    `offset`. The top can be narrowed (`taper`: x and z scale at the top) and slid (`shift`)."""
    h = mul(size, 0.5)
    r = max(0.0, min(bevel, min(h) * 0.95))
    hi = tuple(x - r for x in h)
    m = MeshData()
    centre = (0.0, 0.0, 0.0)

    def place(p):
        c = tuple(max(-a, min(a, v)) for v, a in zip(p, hi))
        d = sub(p, c)
        n = math.sqrt(dot(d, d))
        q = c if n < 1e-12 else add(c, mul(d, r / n))
        t = (q[1] + h[1]) / (2 * h[1]) if h[1] > 0 else 0.0
        sx = 1 + (taper[0] - 1) * t
        sz = 1 + (taper[1] - 1) * t
        return add((q[0] * sx + shift[0] * t, q[1], q[2] * sz + shift[1] * t), offset)

    for axis in range(3):
        u, v = (axis + 1) % 3, (axis + 2) % 3
        for sign in (-1.0, 1.0):
            us = [-h[u], -hi[u], hi[u], h[u]] if r > 0 else [-h[u], h[u]]
            vs = [-h[v], -hi[v], hi[v], h[v]] if r > 0 else [-h[v], h[v]]
            grid = []
            for a in us:
                row = []
                for b in vs:
                    p = [0.0, 0.0, 0.0]
                    p[axis] = sign * h[axis]
                    p[u], p[v] = a, b
                    row.append(place(tuple(p)))
                grid.append(row)
            for i in range(len(us) - 1):
                for j in range(len(vs) - 1):
                    a, b, c, d = grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]
                    mid = mul(add(add(a, b), add(c, d)), 0.25)
                    m.quad(a, b, c, d, sub(mid, add(centre, offset)))
    return m


def cylinder(radius, length, axis=0, segments=14, offset=(0, 0, 0), smooth_sides=True, radius2=None):
    """A capped cylinder along axis 0 (X), 1 (Y) or 2 (Z); `radius2` narrows the far end."""
    r2 = radius if radius2 is None else radius2
    m = MeshData()

    def at(a, along, rad):
        c, s = math.cos(a) * rad, math.sin(a) * rad
        p = [0.0, 0.0, 0.0]
        p[axis] = along
        p[(axis + 1) % 3], p[(axis + 2) % 3] = c, s
        return add(tuple(p), offset)

    def radial(a):
        p = [0.0, 0.0, 0.0]
        p[(axis + 1) % 3], p[(axis + 2) % 3] = math.cos(a), math.sin(a)
        return tuple(p)

    e = [0.0, 0.0, 0.0]
    e[axis] = 1.0
    e = tuple(e)
    half = length / 2
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        p00, p01 = at(a0, -half, radius), at(a0, half, r2)
        p10, p11 = at(a1, -half, radius), at(a1, half, r2)
        if smooth_sides:
            n0, n1 = radial(a0), radial(a1)
            m.tri(p00, p10, p11, n0, n1, n1)
            m.tri(p00, p11, p01, n0, n1, n0)
        else:
            m.quad(p00, p10, p11, p01, radial((a0 + a1) / 2))
        m.tri(add(mul(e, -half), offset), p00, p10, outward=mul(e, -1))
        m.tri(add(mul(e, half), offset), p01, p11, outward=e)
    return m


def sphere(radius, offset=(0, 0, 0), rings=6, segments=10, scale=(1, 1, 1)):
    m = MeshData()

    def at(i, j):
        th = math.pi * i / rings
        ph = 2 * math.pi * j / segments
        d = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
        return add(hadamard(mul(d, radius), scale), offset), d

    for i in range(rings):
        for j in range(segments):
            (a, na), (b, nb) = at(i, j), at(i + 1, j)
            (c, nc), (d, nd) = at(i + 1, j + 1), at(i, j + 1)
            m.tri(a, b, c, na, nb, nc)
            m.tri(a, c, d, na, nc, nd)
    return m


# --------------------------------------------------------------------------- glTF writer


def num(v):
    """Numbers in the JSON part: rounded, so tiny float noise never changes the file."""
    r = round(float(v), 6)
    return 0.0 if r == 0 else r


class Gltf:
    def __init__(self):
        self.nodes, self.meshes, self.materials = [], [], []
        self.accessors, self.views, self.animations = [], [], []
        self.bin = bytearray()
        self.material_index = {}

    def material(self, name, color, rough=0.55, emissive=None, metal=0.1):
        if name in self.material_index:
            return self.material_index[name]
        m = {"name": name,
             "pbrMetallicRoughness": {"baseColorFactor": [num(c) for c in color] + ([1.0] if len(color) == 3 else []),
                                      "metallicFactor": num(metal), "roughnessFactor": num(rough)}}
        if emissive:
            m["emissiveFactor"] = [num(c) for c in emissive]
        self.materials.append(m)
        self.material_index[name] = len(self.materials) - 1
        return self.material_index[name]

    def accessor(self, values, kind, minmax=False):
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = [float(x) for v in values for x in (v if width > 1 else (v,))]
        while len(self.bin) % 4:
            self.bin.append(0)
        offset = len(self.bin)
        self.bin += struct.pack("<%df" % len(flat), *flat)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": 4 * len(flat)})
        a = {"bufferView": len(self.views) - 1, "componentType": 5126, "count": len(values), "type": kind}
        if minmax:
            # min and max of the stored (single precision) values
            stored = struct.unpack("<%df" % len(flat), struct.pack("<%df" % len(flat), *flat))
            a["min"] = [min(stored[i::width]) for i in range(width)]
            a["max"] = [max(stored[i::width]) for i in range(width)]
        self.accessors.append(a)
        return len(self.accessors) - 1

    def mesh(self, name, prims):
        out = []
        for data, mat in prims:
            p = self.accessor(data.pos, "VEC3", minmax=True)
            n = self.accessor(data.nrm, "VEC3")
            out.append({"attributes": {"POSITION": p, "NORMAL": n}, "material": mat})
        self.meshes.append({"name": name, "primitives": out})
        return len(self.meshes) - 1

    def node(self, name, mesh=None, t=None, r=None, s=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if t is not None and any(abs(x) > 1e-9 for x in t):
            n["translation"] = [num(x) for x in t]
        if r is not None and any(abs(a - b) > 1e-9 for a, b in zip(r, IDENTITY)):
            n["rotation"] = [num(x) for x in r]
        if s is not None and any(abs(x - 1) > 1e-9 for x in s):
            n["scale"] = [num(x) for x in s]
        self.nodes.append(n)
        return len(self.nodes) - 1

    def child(self, parent, child):
        self.nodes[parent].setdefault("children", []).append(child)

    def animation(self, name, tracks, loop=False, events=None):
        """tracks: (node, path, times, values) with linear keys."""
        samplers, channels = [], []
        for node, path, times, values in tracks:
            kind = "VEC4" if path == "rotation" else "VEC3"
            samplers.append({"input": self.accessor(times, "SCALAR", minmax=True),
                             "output": self.accessor(values, kind), "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        a = {"name": name, "samplers": samplers, "channels": channels}
        extras = {}
        if loop:
            extras["loop"] = True
        if events:
            extras["events"] = [{"time": num(t), "function": f} for t, f in events]
        if extras:
            a["extras"] = extras
        self.animations.append(a)

    def write(self, path, root):
        doc = {"asset": {"version": "2.0", "generator": "Ironfold tools/make-models.py"},
               "scene": 0, "scenes": [{"nodes": [root]}], "nodes": self.nodes,
               "meshes": self.meshes, "materials": self.materials}
        if self.animations:
            doc["animations"] = self.animations
        doc["accessors"] = self.accessors
        doc["bufferViews"] = self.views
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
        text += b" " * (-len(text) % 4)
        blob = bytes(self.bin) + b"\0" * (-len(self.bin) % 4)
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob))
        out += struct.pack("<II", len(text), 0x4E4F534A) + text
        out += struct.pack("<II", len(blob), 0x004E4942) + blob
        with open(path, "wb") as f:
            f.write(out)


# --------------------------------------------------------------------------- parts and rigs


class Part:
    """A node of a model: a mesh (list of (MeshData, material key)), its pivot relative to the
    parent, and for the player robots where it goes in the car form."""

    def __init__(self, name, prims=(), pos=(0, 0, 0), rot=IDENTITY, size=None, centre=(0, 0, 0), group="body",
                 scale=(1.0, 1.0, 1.0)):
        self.name, self.prims, self.pos, self.rot, self.scale = name, list(prims), pos, rot, scale
        self.size, self.centre, self.group = size, centre, group
        self.children = []
        self.car = None  # (centre, local size or None, euler) in the car form; None: tucked away

    def add(self, part):
        self.children.append(part)
        return part

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


def write_tree(g, part, materials):
    mesh = None
    if part.prims:
        mesh = g.mesh(part.name, [(d, materials[m]) for d, m in part.prims])
    n = g.node(part.name, mesh, part.pos, part.rot, part.scale)
    for c in part.children:
        g.child(n, write_tree(g, c, materials))
    return n


def world_poses(part, parent=((0, 0, 0), IDENTITY, 1.0), out=None):
    """Pivot position, rotation and scale of every part in the model's space (rest pose; scales
    are uniform)."""
    out = {} if out is None else out
    p = add(parent[0], q_rotate(parent[1], mul(part.pos, parent[2])))
    r = q_mul(parent[1], part.rot)
    k = parent[2] * part.scale[0]
    out[part.name] = (p, r, (k, k, k))
    for c in part.children:
        world_poses(c, (p, r, k), out)
    return out


# --------------------------------------------------------------------------- the player robots

PLAYERS = [
    {   # Vanguard, the all-rounder: blue and white, head fins, wing spoiler
        "name": "robot_1", "title": "Vanguard",
        "primary": (0.12, 0.36, 0.86), "secondary": (0.92, 0.93, 0.95), "dark": (0.13, 0.13, 0.16),
        "accent": (1.0, 0.72, 0.08), "glow": (0.35, 0.92, 1.0), "glass": (0.1, 0.18, 0.3),
        "chest": (0.74, 0.56, 0.42), "waist": 0.46, "hips": (0.5, 0.24, 0.34), "head": (0.3, 0.28, 0.32),
        "shoulder": 0.26, "arm": (0.17, 0.36, 0.19), "forearm": (0.2, 0.36, 0.22), "hand": 0.15,
        "thigh": (0.21, 0.44, 0.23), "shin": (0.24, 0.44, 0.28), "foot": (0.24, 0.11, 0.38), "spread": 0.15,
        "headgear": "fins", "back": "spoiler", "chest_taper": (0.82, 1.0),
        "car": {"roof": 1.28, "hood": 0.8, "length": 3.7},
    },
    {   # Striker, the fast one: red and black, tall crest, long legs, low racing car
        "name": "robot_2", "title": "Striker",
        "primary": (0.86, 0.12, 0.08), "secondary": (0.1, 0.1, 0.11), "dark": (0.22, 0.22, 0.24),
        "accent": (1.0, 0.85, 0.1), "glow": (1.0, 0.55, 0.1), "glass": (0.14, 0.1, 0.12),
        "chest": (0.64, 0.48, 0.36), "waist": 0.36, "hips": (0.42, 0.22, 0.3), "head": (0.26, 0.27, 0.3),
        "shoulder": 0.22, "arm": (0.14, 0.4, 0.16), "forearm": (0.17, 0.4, 0.19), "hand": 0.13,
        "thigh": (0.18, 0.46, 0.2), "shin": (0.2, 0.46, 0.24), "foot": (0.2, 0.1, 0.36), "spread": 0.13,
        "headgear": "crest", "back": "wing", "chest_taper": (0.88, 1.0),
        "car": {"roof": 1.12, "hood": 0.7, "length": 3.9},
    },
    {   # Titan, the heavy: green and steel, broad shoulders, big fists, short legs, a tall truck
        "name": "robot_3", "title": "Titan",
        "primary": (0.2, 0.58, 0.22), "secondary": (0.62, 0.65, 0.7), "dark": (0.1, 0.1, 0.12),
        "accent": (1.0, 0.48, 0.05), "glow": (0.7, 1.0, 0.3), "glass": (0.1, 0.16, 0.14),
        "chest": (0.92, 0.62, 0.5), "waist": 0.6, "hips": (0.62, 0.26, 0.4), "head": (0.34, 0.26, 0.34),
        "shoulder": 0.36, "arm": (0.22, 0.32, 0.24), "forearm": (0.28, 0.36, 0.3), "hand": 0.22,
        "thigh": (0.26, 0.4, 0.28), "shin": (0.3, 0.42, 0.34), "foot": (0.3, 0.13, 0.42), "spread": 0.19,
        "headgear": "helmet", "back": "stacks", "chest_taper": (0.75, 0.95),
        "car": {"roof": 1.45, "hood": 0.92, "length": 3.6},
    },
]

# The shared car body: where its wheels turn (every car model sits on it).
WHEEL_RADIUS, WHEEL_WIDTH = 0.36, 0.28
WHEELS = {"WheelFL": (0.8, WHEEL_RADIUS, 1.2), "WheelFR": (-0.8, WHEEL_RADIUS, 1.2),
          "WheelRL": (0.8, WHEEL_RADIUS, -1.2), "WheelRR": (-0.8, WHEEL_RADIUS, -1.2)}


def wheel_prims():
    tyre = cylinder(WHEEL_RADIUS, WHEEL_WIDTH, axis=0, segments=16)
    rim = cylinder(WHEEL_RADIUS * 0.6, WHEEL_WIDTH + 0.03, axis=0, segments=8, smooth_sides=False)
    return [(tyre, "tyre"), (rim, "rim")]


def player_robot(R):
    """The robot as a rig: pivots at the joints, meshes hanging from them."""
    cw, ch, cd = R["chest"]
    hw, hh, hd = R["hips"]
    thigh, shin, foot = R["thigh"], R["shin"], R["foot"]
    leg = 0.04 + thigh[1] + shin[1] + foot[1]  # the soles touch the ground
    bev = 0.035
    root = Part(R["title"])
    # First child: a marker on the ground where the car appears when the robot folds.
    root.add(Part("CarSpot"))
    hips = root.add(Part("Hips", [(box(R["hips"], bev), "dark")], (0, leg, 0), size=R["hips"]))
    waist = hips.add(Part("Waist", [(cylinder(R["waist"] / 2, 0.2, axis=1, segments=10, offset=(0, 0.1, 0)), "dark")],
                          (0, hh * 0.35, 0)))
    # The chest narrows towards the waist.
    tx, tz = R["chest_taper"]
    chest = box((cw * tx, ch, cd * tz), bev * 1.4, (0, ch / 2, 0), (1 / tx, 1 / tz))
    torso = waist.add(Part("Torso", [(chest, "primary")], (0, 0.16, 0), size=R["chest"], centre=(0, ch / 2, 0)))
    plate = torso.add(Part("ChestPlate", [(box((cw * 0.72, ch * 0.5, 0.07), 0.02), "secondary")],
                           (0, ch * 0.55, cd / 2 + 0.02), size=(cw * 0.72, ch * 0.5, 0.07), group="panel"))
    for side, sx in (("L", 1), ("R", -1)):
        torso.add(Part("Lamp" + side, [(box((0.12, 0.07, 0.05), 0.015), "lamp")],
                       (sx * cw * 0.3, ch * 0.22, cd / 2 + 0.02), size=(0.12, 0.07, 0.05), group="panel"))
    glass = torso.add(Part("Windshield", [(box((cw * 0.62, 0.14, 0.05), 0.015), "glass")],
                           (0, ch * 0.88, cd / 2 + 0.01), size=(cw * 0.62, 0.14, 0.05), group="panel"))
    back_size = (cw * 0.8, ch * 0.8, 0.12)
    back = torso.add(Part("Backpack", [(box(back_size, 0.03), "secondary")], (0, ch * 0.52, -cd / 2 - 0.06),
                          size=back_size, group="panel"))
    if R["back"] in ("spoiler", "wing"):
        wing = (cw * 1.25, 0.05, 0.2) if R["back"] == "spoiler" else (cw * 1.05, 0.05, 0.28)
        back.add(Part("Spoiler", [(box(wing, 0.015), "accent")], (0, ch * 0.42, -0.1), size=wing, group="panel"))
    else:
        for side, sx in (("L", 1), ("R", -1)):
            back.add(Part("Exhaust" + side, [(cylinder(0.06, 0.34, axis=1, segments=8, offset=(0, 0.17, 0)), "rim")],
                          (sx * cw * 0.28, ch * 0.3, -0.05), group="panel"))

    head_size = R["head"]
    neck = torso.add(Part("Neck", [(cylinder(0.07, 0.1, axis=1, segments=8, offset=(0, 0.05, 0)), "dark")],
                          (0, ch, 0), group="head"))
    head = neck.add(Part("Head", [(box(head_size, 0.05, (0, head_size[1] / 2, 0)), "secondary")], (0, 0.08, 0),
                         size=head_size, centre=(0, head_size[1] / 2, 0), group="head"))
    visor = (head_size[0] * 0.82, head_size[1] * 0.24, 0.05)
    head.add(Part("Visor", [(box(visor, 0.015), "glow")], (0, head_size[1] * 0.55, head_size[2] / 2 + 0.005),
                  size=visor, group="head"))
    hw2, hh2 = head_size[0] / 2, head_size[1]
    if R["headgear"] == "fins":
        gear = MeshData()
        for sx in (1, -1):
            gear.extend(box((0.04, 0.16, 0.12), 0.01, (sx * (hw2 + 0.01), hh2 * 0.85, -0.02), (1.0, 0.4), (0, -0.06)))
        head.add(Part("Fins", [(gear, "primary")], group="head"))
    elif R["headgear"] == "crest":
        head.add(Part("Crest", [(box((0.05, 0.16, head_size[2] * 0.9), 0.012, (0, hh2 + 0.06, -0.02), (1.0, 0.45), (0, -0.08)), "accent")],
                      group="head"))
    else:
        head.add(Part("Helmet", [(box((head_size[0] + 0.06, 0.08, head_size[2] + 0.04), 0.025, (0, hh2 + 0.02, -0.01)), "primary")],
                      group="head"))

    sh = R["shoulder"]
    for side, sx in (("L", 1), ("R", -1)):
        shoulder = torso.add(Part("Shoulder" + side, [(box((sh, sh, sh * 1.05), 0.04), "primary")],
                                  (sx * (cw / 2 + sh * 0.42), ch * 0.8, 0), size=(sh, sh, sh * 1.05), group="arm"))
        front_wheel = "WheelF" + side
        shoulder.add(Part(front_wheel, wheel_prims(), (sx * (sh / 2 + 0.06), 0.0, -0.02), group="wheel",
                          scale=(0.62, 0.62, 0.62)))
        arm = shoulder.add(Part("Arm" + side, [(box(R["arm"], 0.03, (0, -R["arm"][1] / 2, 0)), "dark")],
                                (sx * 0.02, -sh * 0.35, 0), size=R["arm"], centre=(0, -R["arm"][1] / 2, 0), group="arm"))
        fa = R["forearm"]
        forearm = arm.add(Part("Forearm" + side, [(box(fa, 0.035, (0, -fa[1] / 2, 0), (1.12, 1.12)), "primary")],
                               (0, -R["arm"][1], 0), size=fa, centre=(0, -fa[1] / 2, 0), group="arm"))
        hs = R["hand"]
        hand = forearm.add(Part("Hand" + side, [(box((hs, hs, hs * 1.1), 0.03, (0, -hs / 2, 0)), "dark")],
                                (0, -fa[1], 0), size=(hs, hs, hs * 1.1), centre=(0, -hs / 2, 0), group="arm"))
        if side == "R":
            gun_size = (0.1, 0.12, 0.52)
            # Held along the arm: it hangs pointing down and points ahead when the arm is raised.
            gun = hand.add(Part("Gun", [(box(gun_size, 0.02, (0, 0, 0.16)), "rim"),
                                        (cylinder(0.028, 0.2, axis=2, segments=8, offset=(0, 0.015, 0.5)), "dark")],
                                (0, -hs * 0.55, hs * 0.45), q_euler(90, 0, 0), size=gun_size, centre=(0, 0, 0.16),
                                group="arm"))
            gun.add(Part("Muzzle", (), (0, 0.015, 0.62)))
    for side, sx in (("L", 1), ("R", -1)):
        t = hips.add(Part("Thigh" + side, [(box(thigh, 0.035, (0, -thigh[1] / 2, 0)), "secondary")],
                          (sx * R["spread"], -0.04, 0), size=thigh, centre=(0, -thigh[1] / 2, 0), group="leg"))
        s = t.add(Part("Shin" + side, [(box(shin, 0.04, (0, -shin[1] / 2, 0.01), (1.15, 1.1)), "primary")],
                       (0, -thigh[1], 0), size=shin, centre=(0, -shin[1] / 2, 0.01), group="leg"))
        s.add(Part("WheelR" + side, wheel_prims(), (sx * (shin[0] / 2 + 0.07), -shin[1] * 0.42, -0.07),
                   group="wheel", scale=(0.7, 0.7, 0.7)))
        f = s.add(Part("Foot" + side, [(box(foot, 0.03, (0, -foot[1] / 2, foot[2] * 0.22)), "dark")],
                       (0, -shin[1], 0), size=foot, centre=(0, -foot[1] / 2, foot[2] * 0.22), group="leg"))
        f.add(Part("Tail" + side, [(box((0.12, 0.06, 0.04), 0.012), "tail")],
                   (0, -foot[1] * 0.4, -foot[2] * 0.3), size=(0.12, 0.06, 0.04), group="leg"))
    # An anchor for the aiming camera, behind the right shoulder.
    torso.add(Part("AimAnchor", (), (-cw * 0.45, ch + 0.25, -0.9)))
    return root


def car_layout(R, parts):
    """Where each part of the robot sits in its car: centre, size in the part's own axes (None
    keeps its size) and rotation (Euler degrees). Parts left out are tucked inside."""
    c = R["car"]
    L, W, roof, hood = c["length"], 1.78, c["roof"], c["hood"]
    fz, rz = L / 2, -L / 2
    lay = {
        "Hips": ((0, 0.5, -0.05), (W - 0.1, 0.44, 1.3), (0, 0, 0)),
        "Waist": ((0, 0.45, 0.2), None, (-90, 0, 0)),
        # The chest lies on its back and becomes the bonnet, its plate the bonnet's top.
        "Torso": ((0, (hood + 0.3) / 2, fz - 0.78), (W - 0.12, 1.4, hood - 0.32), (-90, 0, 0)),
        "ChestPlate": ((0, hood + 0.01, fz - 0.8), (W - 0.5, 1.1, 0.05), (-90, 0, 0)),
        "LampL": ((0.56, hood - 0.17, fz + 0.01), (0.34, 0.1, 0.05), (0, 0, 0)),
        "LampR": ((-0.56, hood - 0.17, fz + 0.01), (0.34, 0.1, 0.05), (0, 0, 0)),
        "Windshield": ((0, (hood + roof) / 2 + 0.01, fz - 1.62), (W - 0.36, (roof - hood) * 1.3, 0.05), (-52, 0, 0)),
        "Backpack": ((0, roof + 0.02, -0.45), (W - 0.4, 1.25, 0.08), (-90, 0, 0)),
        "Head": ((0, (roof + hood) / 2 - 0.02, -0.42), (W - 0.46, roof - hood + 0.06, 1.5), (0, 0, 0)),
        "Visor": ((0, (roof + hood) / 2 + 0.06, -0.42), (W - 0.4, (roof - hood) * 0.55, 1.56), (0, 0, 0)),
        "ThighL": ((0.5, 0.56, rz + 1.0), (0.62, 1.3, 0.5), (-90, 0, 0)),
        "ThighR": ((-0.5, 0.56, rz + 1.0), (0.62, 1.3, 0.5), (-90, 0, 0)),
        "ShinL": ((0.76, 0.6, rz + 1.25), (0.26, 1.25, 0.36), (-90, 0, 0)),
        "ShinR": ((-0.76, 0.6, rz + 1.25), (0.26, 1.25, 0.36), (-90, 0, 0)),
        "FootL": ((0.45, 0.42, rz + 0.14), (0.86, 0.24, 0.3), (0, 0, 0)),
        "FootR": ((-0.45, 0.42, rz + 0.14), (0.86, 0.24, 0.3), (0, 0, 0)),
        "TailL": ((0.62, 0.62, rz - 0.02), (0.36, 0.1, 0.05), (0, 0, 0)),
        "TailR": ((-0.62, 0.62, rz - 0.02), (0.36, 0.1, 0.05), (0, 0, 0)),
        "ShoulderL": ((0.45, 0.4, fz - 0.12), (0.86, 0.22, 0.28), (0, 0, 0)),
        "ShoulderR": ((-0.45, 0.4, fz - 0.12), (0.86, 0.22, 0.28), (0, 0, 0)),
        "ArmL": ((W / 2 - 0.03, 0.62, -0.2), (0.08, 1.25, 0.44), (-90, 0, 0)),
        "ArmR": ((-W / 2 + 0.03, 0.62, -0.2), (0.08, 1.25, 0.44), (-90, 0, 0)),
        "ForearmL": ((0.76, 0.6, fz - 0.75), (0.26, 0.95, 0.36), (-90, 0, 0)),
        "ForearmR": ((-0.76, 0.6, fz - 0.75), (0.26, 0.95, 0.36), (-90, 0, 0)),
        "HandL": ((W / 2 + 0.06, hood + 0.16, fz - 1.55), (0.1, 0.1, 0.16), (0, 0, 0)),
        "HandR": ((-W / 2 - 0.06, hood + 0.16, fz - 1.55), (0.1, 0.1, 0.16), (0, 0, 0)),
        "Gun": ((0, 0.44, fz + 0.02), None, (0, 0, 0)),
        "Spoiler": ((0, roof - 0.1, rz + 0.22), (W - 0.1, 0.05, 0.34), (0, 0, 0)),
    }
    for name, (x, y, z) in WHEELS.items():
        lay[name] = ((x, y, z), None, (0, 0, 0))
    for side, sx in (("L", 1), ("R", -1)):
        lay["Exhaust" + side] = ((sx * 0.35, 0.36, rz + 0.05), None, (-90, 0, 0))
    return lay


def car_pose(part, target):
    """Node translation, rotation and scale that put the part's mesh where `target` says."""
    centre, size, euler = target
    rot = q_euler(*euler)
    scale = (1.0, 1.0, 1.0) if size is None or part.size is None else tuple(a / b for a, b in zip(size, part.size))
    pivot = sub(centre, q_rotate(rot, hadamard(part.centre, scale)))
    return pivot, rot, scale


TUCK = ((0, 0.7, 0.2), IDENTITY, (0.02, 0.02, 0.02))

# When each group of parts moves during the 2 s fold (robot to car); unfolding runs backwards.
WINDOWS = {"head": (0.1, 0.9), "leg": (0.2, 1.2), "body": (0.45, 1.4), "arm": (0.6, 1.55),
           "wheel": (0.95, 1.75), "panel": (1.1, 1.9)}
FOLD_SECONDS = 2.0


def fold_tracks(node_of, parts, robot, car, forward):
    tracks = []
    for part in parts:
        if part.name not in node_of:
            continue
        a, b = WINDOWS[part.group]
        (p0, r0, s0), (p1, r1, s1) = robot[part.name], car[part.name]
        if not forward:
            (p0, r0, s0), (p1, r1, s1) = (p1, r1, s1), (p0, r0, s0)
            a, b = FOLD_SECONDS - b, FOLD_SECONDS - a
        times = [0.0]
        fracs = [0.0]
        for k in range(5):
            times.append(a + (b - a) * k / 4)
            fracs.append(smooth(k / 4))
        times.append(FOLD_SECONDS)
        fracs.append(1.0)
        # Parts swing out and up on their way, so the fold reads as machinery, not a blur.
        out = (0.25 * (1 if p0[0] >= 0 else -1), 0.45, 0.0)
        pos = [add(lerp(p0, p1, f), mul(out, math.sin(math.pi * f))) for f in fracs]
        rot = [q_slerp(r0, r1, f) for f in fracs]
        scl = [lerp(s0, s1, f) for f in fracs]
        n = node_of[part.name]
        tracks += [(n, "translation", times, pos), (n, "rotation", times, rot), (n, "scale", times, scl)]
    return tracks


def hold_tracks(node_of, parts, pose):
    tracks = []
    for part in parts:
        if part.name in node_of:
            p, r, s = pose[part.name]
            n = node_of[part.name]
            tracks += [(n, "translation", [0.0, 1.0], [p, p]), (n, "rotation", [0.0, 1.0], [r, r]),
                       (n, "scale", [0.0, 1.0], [s, s])]
    return tracks


def palette(g, R):
    return {
        "primary": g.material("Paint", R["primary"], 0.35, metal=0.3),
        "secondary": g.material("Trim", R["secondary"], 0.45, metal=0.2),
        "dark": g.material("Frame", R["dark"], 0.7),
        "accent": g.material("Accent", R["accent"], 0.4),
        "glow": g.material("Visor", R["glow"], 0.2, emissive=mul(R["glow"], 0.8)),
        "glass": g.material("Glass", R["glass"], 0.1, metal=0.5),
        "lamp": g.material("Lamp", (1.0, 0.95, 0.8), 0.2, emissive=(0.9, 0.85, 0.7)),
        "tail": g.material("TailLamp", (0.9, 0.05, 0.05), 0.3, emissive=(0.7, 0.02, 0.02)),
        "tyre": g.material("Tyre", (0.06, 0.06, 0.07), 0.9),
        "rim": g.material("Rim", (0.72, 0.74, 0.78), 0.3, metal=0.6),
    }


# --------------------------------------------------------------------------- robot clips
# Each pose is a function of time giving Euler angles (degrees) per joint and the hips' lift.
# Every clip keys every joint, so moving from one state to another never leaves a limb behind.

JOINTS = ["Hips", "Waist", "Torso", "Neck", "ShoulderL", "ShoulderR", "ArmL", "ArmR", "ForearmL", "ForearmR",
          "HandL", "HandR", "ThighL", "ThighR", "ShinL", "ShinR", "FootL", "FootR"]


def pose(**kw):
    p = {j: (0.0, 0.0, 0.0) for j in JOINTS}
    p["lift"] = 0.0
    p["lean"] = 0.0
    p.update(kw)
    return p


def relaxed(**kw):
    base = dict(ShoulderL=(0, 0, 6), ShoulderR=(0, 0, -6), ForearmL=(-12, 0, 0), ForearmR=(-12, 0, 0))
    base.update(kw)
    return pose(**base)


def walk_pose(t, period, swing, knee, arm, bob, lean):
    ph = 2 * math.pi * t / period
    c, s = math.cos(ph), math.sin(ph)
    thl, thr = -swing * c, swing * c
    # The knee bends while its leg swings through under the body.
    knl = knee * max(0.0, s) + 6
    knr = knee * max(0.0, -s) + 6
    return relaxed(
        Hips=(lean, 6 * c, 0), Torso=(0, -8 * c, 0), Neck=(-lean * 0.5, 4 * c, 0),
        ThighL=(thl, 0, 0), ThighR=(thr, 0, 0), ShinL=(knl, 0, 0), ShinR=(knr, 0, 0),
        FootL=(-(thl + knl) * 0.5, 0, 0), FootR=(-(thr + knr) * 0.5, 0, 0),
        ShoulderL=(arm * c, 0, 8), ShoulderR=(-arm * c, 0, -8),
        ForearmL=(-20 - 10 * max(0, c), 0, 0), ForearmR=(-20 - 10 * max(0, -c), 0, 0),
        lift=-bob + bob * math.cos(2 * ph), lean=lean)


def key_poses(keys):
    """Piecewise-linear blend of (time, pose) keys, as a function of time."""
    def at(t):
        for (t0, p0), (t1, p1) in zip(keys, keys[1:]):
            if t <= t1:
                f = smooth((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
                out = {}
                for k in p0:
                    out[k] = lerp(p0[k], p1[k], f) if isinstance(p0[k], tuple) else p0[k] + (p1[k] - p0[k]) * f
                return out
        return keys[-1][1]
    return at


AIM = relaxed(Torso=(0, 14, 0), Neck=(0, -14, 0), ShoulderR=(-84, -14, -4), ForearmR=(-6, 0, 0), HandR=(4, 0, 0),
              ShoulderL=(-62, -38, 10), ForearmL=(-38, 0, 0), ThighL=(-12, 0, 0), ThighR=(8, 0, 0),
              ShinL=(10, 0, 0), ShinR=(8, 0, 0), FootL=(2, 0, 0), lift=-0.03)


def robot_clips():
    """(name, length, loop, pose function, root speed m/s, events)."""
    idle = lambda t: relaxed(Torso=(2 * math.sin(math.pi * t), 0, 0), Neck=(0, 12 * math.sin(math.pi * t / 2), 0),
                             ShoulderL=(0, 0, 6 + 2 * math.sin(math.pi * t)), ShoulderR=(0, 0, -6 - 2 * math.sin(math.pi * t)),
                             lift=-0.012 + 0.012 * math.cos(math.pi * t))
    walk = lambda t: walk_pose(t, 1.0, 28, 42, 24, 0.035, 4)
    run = lambda t: walk_pose(t, 0.64, 46, 85, 50, 0.07, 14)
    crouch_p = relaxed(Hips=(24, 0, 0), Torso=(10, 0, 0), Neck=(-30, 0, 0), ThighL=(-95, 0, 6), ThighR=(-95, 0, -6),
                       ShinL=(112, 0, 0), ShinR=(112, 0, 0), FootL=(-40, 0, 0), FootR=(-40, 0, 0),
                       ShoulderL=(-30, 0, 14), ShoulderR=(-30, 0, -14), ForearmL=(-50, 0, 0), ForearmR=(-50, 0, 0),
                       lift=-0.38)
    crouch = lambda t: dict(crouch_p, lift=crouch_p["lift"] + 0.01 * math.sin(2 * math.pi * t / 1.2))

    def crouch_walk(t):
        # Low steps: the thighs swing about the crouch, the lifted leg folds a little more.
        ph = 2 * math.pi * t / 1.2
        c, s = math.cos(ph), math.sin(ph)
        thl, thr = -95 - 18 * c, -95 + 18 * c
        knl, knr = 112 + 14 * max(0.0, s), 112 + 14 * max(0.0, -s)
        return dict(crouch_p, ThighL=(thl, 0, 6), ThighR=(thr, 0, -6), ShinL=(knl, 0, 0), ShinR=(knr, 0, 0),
                    FootL=(-(thl + knl) - 23, 0, 0), FootR=(-(thr + knr) - 23, 0, 0),
                    ShoulderL=(-30 + 10 * c, 0, 14), ShoulderR=(-30 - 10 * c, 0, -14),
                    Hips=(24, 4 * c, 0), lift=crouch_p["lift"] - 0.015 + 0.015 * math.cos(2 * ph))
    tuck = relaxed(ThighL=(-62, 0, 4), ThighR=(-40, 0, -4), ShinL=(92, 0, 0), ShinR=(70, 0, 0), FootL=(-10, 0, 0),
                   ShoulderL=(-40, 0, 40), ShoulderR=(-40, 0, -40), ForearmL=(-40, 0, 0), ForearmR=(-40, 0, 0),
                   Torso=(8, 0, 0))
    jump = key_poses([(0.0, relaxed(lift=-0.12, ThighL=(-30, 0, 0), ThighR=(-30, 0, 0), ShinL=(50, 0, 0), ShinR=(50, 0, 0),
                                    FootL=(-20, 0, 0), FootR=(-20, 0, 0), Hips=(10, 0, 0))),
                      (0.18, relaxed(ShoulderL=(-150, 0, 20), ShoulderR=(-150, 0, -20), FootL=(30, 0, 0), FootR=(30, 0, 0))),
                      (0.5, tuck)])
    fall = lambda t: dict(tuck, ShoulderL=(-60 + 10 * math.sin(2 * math.pi * t), 0, 55), ShoulderR=(-60 - 10 * math.sin(2 * math.pi * t), 0, -55),
                          ThighL=(-30, 0, 6), ThighR=(-10, 0, -6), ShinL=(40, 0, 0), ShinR=(25, 0, 0))
    aim = lambda t: dict(AIM, Torso=(1.5 * math.sin(2 * math.pi * t), 14, 0))
    shoot = key_poses([(0.0, AIM), (0.05, dict(AIM, ShoulderR=(-96, -14, -4), ForearmR=(-16, 0, 0), Torso=(-3, 14, 0))),
                       (0.25, AIM)])
    stand = relaxed()
    lifted = relaxed(ThighR=(-88, 0, 0), ShinR=(96, 0, 0), FootR=(-10, 0, 0), ThighL=(-6, 0, 0), ShinL=(12, 0, 0),
                     Hips=(-6, 0, 4), Torso=(-8, 0, -4), ShoulderL=(-20, 0, 60), ShoulderR=(-20, 0, -60),
                     ForearmL=(-60, 0, 0), ForearmR=(-60, 0, 0), lift=0.02)
    slam = relaxed(ThighR=(-30, 0, 0), ShinR=(34, 0, 0), FootR=(-4, 0, 0), ThighL=(-40, 0, 0), ShinL=(62, 0, 0),
                   FootL=(-22, 0, 0), Hips=(18, 0, 0), Torso=(14, 0, 0), ShoulderL=(-40, 0, 48), ShoulderR=(-40, 0, -48),
                   ForearmL=(-30, 0, 0), ForearmR=(-30, 0, 0), lift=-0.16)
    stomp = key_poses([(0.0, stand), (0.45, lifted), (0.6, slam), (0.85, slam), (1.2, stand)])
    overhead = relaxed(ShoulderL=(-172, 0, 18), ShoulderR=(-172, 0, -18), ForearmL=(-28, 0, 0), ForearmR=(-28, 0, 0),
                       Hips=(-10, 0, 0), Torso=(-12, 0, 0), Neck=(-10, 0, 0), ThighL=(-8, 0, 0), ThighR=(-8, 0, 0),
                       ShinL=(14, 0, 0), ShinR=(14, 0, 0), lift=0.03)
    smash = relaxed(ShoulderL=(-46, 0, -8), ShoulderR=(-46, 0, 8), ForearmL=(-8, 0, 0), ForearmR=(-8, 0, 0),
                    Hips=(30, 0, 0), Torso=(26, 0, 0), Neck=(-40, 0, 0), ThighL=(-70, 0, 10), ThighR=(-70, 0, -10),
                    ShinL=(104, 0, 0), ShinR=(104, 0, 0), FootL=(-34, 0, 0), FootR=(-34, 0, 0), lift=-0.36)
    stomp2 = key_poses([(0.0, stand), (0.5, overhead), (0.72, smash), (1.0, smash), (1.4, stand)])
    return [
        ("Idle", 2.0, True, idle, 0.0, []),
        ("Walk", 1.0, True, walk, 1.7, [(0.02, "LeftFoot"), (0.52, "RightFoot")]),
        ("Run", 0.64, True, run, 4.6, [(0.02, "LeftFoot"), (0.34, "RightFoot")]),
        ("Jump", 0.5, False, jump, 0.0, []),
        ("Fall", 1.0, True, fall, 0.0, []),
        ("Crouch", 1.2, True, crouch, 0.0, []),
        ("CrouchWalk", 1.2, True, crouch_walk, 0.9, [(0.02, "LeftFoot"), (0.62, "RightFoot")]),
        ("Aim", 1.0, True, aim, 0.0, []),
        ("Shoot", 0.25, True, shoot, 0.0, []),
        ("Stomp", 1.2, False, stomp, 0.0, []),
        ("Stomp2", 1.4, False, stomp2, 0.0, []),
    ]


def write_clips(g, root, node_of, rest, clips, keys_per_second=24):
    hips = tuple(g.nodes[node_of["Hips"]].get("translation", [0.0, 0.0, 0.0]))
    for name, length, loop, fn, speed, events in clips:
        n = max(2, int(round(length * keys_per_second)))
        times = [length * i / n for i in range(n + 1)]
        poses = [fn(t) for t in times]
        if loop:
            poses[-1] = poses[0]
        tracks = []
        for j in JOINTS:
            if j in node_of:
                tracks.append((node_of[j], "rotation", times, [q_mul(rest[j], q_euler(*p[j])) for p in poses]))
        tracks.append((node_of["Hips"], "translation", times, [(hips[0], hips[1] + p["lift"], hips[2]) for p in poses]))
        if speed > 0:
            # The root's travel is the clip's root motion: walking speed comes from here.
            tracks.append((root, "translation", times, [(0.0, 0.0, speed * t) for t in times]))
        g.animation(name, tracks, loop=loop, events=events)


# --------------------------------------------------------------------------- model files


def build_player(R, out_dir):
    files = {}
    # The walking robot.
    g = Gltf()
    mats = palette(g, R)
    robot = player_robot(R)
    root = write_tree(g, robot, mats)
    node_of = {n["name"]: i for i, n in enumerate(g.nodes)}
    rest = {p.name: p.rot for p in robot.walk()}
    write_clips(g, root, node_of, rest, robot_clips())
    files[R["name"] + ".glb"] = (g, root)

    parts = [p for p in robot.walk() if p.prims and p.name != "Robot"]
    world = world_poses(robot)
    robot_pose = {p.name: world[p.name] for p in parts}
    layout = car_layout(R, parts)
    car = {p.name: car_pose(p, layout[p.name]) if p.name in layout else TUCK for p in parts}

    # The fold: the same parts as loose pieces, from standing robot to car and back.
    g = Gltf()
    mats = palette(g, R)
    top = g.node("Transform")
    node_of = {}
    for p in parts:
        mesh = g.mesh(p.name, [(d, mats[m]) for d, m in p.prims])
        pos, rot, scl = robot_pose[p.name]
        node_of[p.name] = g.node(p.name, mesh, pos, rot, scl)
        g.child(top, node_of[p.name])
    g.animation("Robot", hold_tracks(node_of, parts, robot_pose), loop=True)
    g.animation("Car", hold_tracks(node_of, parts, car), loop=True)
    g.animation("Reverse", fold_tracks(node_of, parts, robot_pose, car, True))
    g.animation("Frwd", fold_tracks(node_of, parts, robot_pose, car, False))
    files[R["name"].replace("robot", "transform") + ".glb"] = (g, top)

    # The car model: the folded parts at rest, without the wheels (the car body turns those).
    g = Gltf()
    mats = palette(g, R)
    top = g.node("Car" + R["name"][-1])
    for p in parts:
        if p.name not in layout or p.group == "wheel" or p.name in ("Waist", "Neck"):
            continue
        pos, rot, scl = car[p.name]
        mesh = g.mesh(p.name, [(d, mats[m]) for d, m in p.prims])
        g.child(top, g.node(p.name, mesh, pos, rot, scl))
    files[R["name"].replace("robot", "car") + ".glb"] = (g, top)
    return files


def build_car_body():
    g = Gltf()
    mats = {"tyre": g.material("Tyre", (0.06, 0.06, 0.07), 0.9), "rim": g.material("Rim", (0.72, 0.74, 0.78), 0.3, metal=0.6),
            "under": g.material("Underbody", (0.08, 0.08, 0.09), 0.9)}
    top = g.node("CarBody")
    # First child: the holder of the three car models, in robot order.
    g.child(top, g.node("Models"))
    chassis = g.mesh("Chassis", [(box((1.5, 0.16, 3.3), 0.04), mats["under"])])
    g.child(top, g.node("Chassis", chassis, (0, 0.3, 0)))
    wheel = g.mesh("Wheel", [(d, mats[m]) for d, m in wheel_prims()])
    for name, pos in WHEELS.items():
        g.child(top, g.node(name, wheel, pos))
    g.child(top, g.node("Muzzle", None, (0, 0.46, 2.05)))
    spin = []
    for name in WHEELS:
        n = next(i for i, x in enumerate(g.nodes) if x["name"] == name)
        spin.append((n, "rotation", [0.0, 0.25, 0.5, 0.75, 1.0], [q_euler(a, 0, 0) for a in (0, 90, 180, 270, 360)]))
    g.animation("Drive", spin, loop=True)
    return {"car_body.glb": (g, top)}


ENEMY = {
    "name": "enemy_robot", "title": "Enemy",
    "primary": (0.3, 0.32, 0.34), "secondary": (0.5, 0.2, 0.12), "dark": (0.1, 0.1, 0.11),
    "accent": (0.85, 0.35, 0.05), "glow": (1.0, 0.12, 0.05), "glass": (0.2, 0.05, 0.05),
    "chest": (0.86, 0.6, 0.5), "waist": 0.5, "hips": (0.56, 0.26, 0.38), "head": (0.3, 0.22, 0.3),
    "shoulder": 0.32, "arm": (0.2, 0.34, 0.22), "forearm": (0.26, 0.4, 0.28), "hand": 0.2,
    "thigh": (0.26, 0.42, 0.28), "shin": (0.3, 0.44, 0.34), "foot": (0.32, 0.12, 0.42), "spread": 0.18,
    "headgear": "helmet", "back": "stacks", "chest_taper": (0.8, 1.0),
}


def enemy_clips():
    idle = lambda t: relaxed(Torso=(3 * math.sin(math.pi * t), 8 * math.sin(math.pi * t / 2), 0),
                             lift=-0.01 + 0.01 * math.cos(math.pi * t))
    walk = lambda t: dict(walk_pose(t, 1.1, 24, 36, 18, 0.03, 6), ShoulderR=(-40, 0, -10), ForearmR=(-30, 0, 0))
    aim = relaxed(ShoulderR=(-88, -6, -4), ForearmR=(-4, 0, 0), ShoulderL=(-30, 0, 18), ForearmL=(-40, 0, 0),
                  Torso=(0, 10, 0), Neck=(0, -10, 0), ThighL=(-14, 0, 0), ThighR=(10, 0, 0), ShinL=(12, 0, 0),
                  ShinR=(8, 0, 0), lift=-0.03)
    shoot = key_poses([(0.0, aim), (0.06, dict(aim, ShoulderR=(-100, -6, -4), ForearmR=(-14, 0, 0), Torso=(-4, 10, 0))),
                       (0.4, aim)])
    buckle = relaxed(Hips=(10, 0, 6), Torso=(30, 0, -8), Neck=(40, 0, 10), ThighL=(-50, 0, 0), ThighR=(-30, 0, 0),
                     ShinL=(90, 0, 0), ShinR=(70, 0, 0), FootL=(-30, 0, 0), ShoulderL=(-20, 0, 30), ShoulderR=(-30, 0, -20),
                     ForearmL=(-20, 0, 0), ForearmR=(-20, 0, 0), lift=-0.32)
    # On its back: knees up, arms flung out, head rolled aside.
    down = relaxed(Hips=(-84, 0, 10), Torso=(-6, 0, 0), Neck=(-20, 30, 20), ThighL=(-30, 0, 14), ThighR=(-45, 0, -10),
                   ShinL=(40, 0, 0), ShinR=(70, 0, 0), FootL=(10, 0, 0), FootR=(-10, 0, 0),
                   ShoulderL=(-10, 0, 80), ShoulderR=(0, 0, -75), ForearmL=(-10, 0, 0), ForearmR=(-10, 0, 0), lift=-0.56)
    bounce = dict(down, lift=-0.5, Hips=(-80, 0, 12))
    death = key_poses([(0.0, relaxed()), (0.35, buckle), (0.95, down), (1.15, bounce), (1.6, down)])
    return [
        ("Idle", 2.0, True, idle, 0.0, []),
        ("Walk", 1.1, True, walk, 0.0, [(0.02, "LeftFoot"), (0.57, "RightFoot")]),
        ("Shoot", 0.4, True, shoot, 0.0, []),
        ("Death", 1.6, False, death, 0.0, []),
    ]


def build_enemy_robot():
    g = Gltf()
    mats = palette(g, ENEMY)
    robot = player_robot(ENEMY)
    robot.name = "Robot"
    robot.children = [c for c in robot.children if c.name != "CarSpot"]
    # Enemies carry no car parts: no wheels, lamps or glass.
    for p in robot.walk():
        p.children = [c for c in p.children if c.group != "wheel" and not c.name.startswith(("Lamp", "Tail", "Windshield"))]
        if p.name == "Visor":
            p.prims = [(box((ENEMY["head"][0] * 0.5, 0.06, 0.05), 0.015), "glow")]
        if p.name == "ChestPlate":
            p.prims = [(box((0.5, 0.2, 0.07), 0.02), "accent")]
        if p.name == "Gun":
            p.prims = [(box((0.16, 0.18, 0.7), 0.03, (0, 0, 0.2)), "dark"),
                       (cylinder(0.05, 0.3, axis=2, segments=8, offset=(0, 0.02, 0.66)), "secondary")]
            p.children = [Part("Muzzle", (), (0, 0.02, 0.82))]
    root = write_tree(g, robot, mats)
    node_of = {n["name"]: i for i, n in enumerate(g.nodes)}
    rest = {p.name: p.rot for p in robot.walk()}
    write_clips(g, root, node_of, rest, enemy_clips())
    return {"enemy_robot.glb": (g, root)}


def build_enemy_car():
    g = Gltf()
    m = {"body": g.material("Armour", (0.32, 0.36, 0.22), 0.6, metal=0.2),
         "dark": g.material("Frame", (0.1, 0.1, 0.1), 0.8),
         "stripe": g.material("Stripe", (0.85, 0.3, 0.05), 0.45),
         "glass": g.material("Glass", (0.08, 0.1, 0.12), 0.1, metal=0.5),
         "glow": g.material("Lamp", (1.0, 0.2, 0.1), 0.2, emissive=(0.9, 0.15, 0.05)),
         "tyre": g.material("Tyre", (0.06, 0.06, 0.07), 0.9), "rim": g.material("Rim", (0.5, 0.5, 0.5), 0.4, metal=0.5)}
    top = g.node("EnemyCar")
    hull = MeshData()
    hull.extend(box((1.95, 0.55, 3.9), 0.08, (0, 0.72, 0)))
    hull.extend(box((1.7, 0.5, 1.7), 0.07, (0, 1.22, -0.4), (0.85, 0.8), (0, -0.08)))
    g.child(top, g.node("Body", g.mesh("Body", [(hull, m["body"]),
                                                 (box((1.72, 0.3, 1.5), 0.04, (0, 1.22, -0.38), (0.85, 0.8), (0, -0.08)), m["glass"]),
                                                 (box((2.0, 0.12, 3.95), 0.03, (0, 0.55, 0)), m["stripe"]),
                                                 (box((1.6, 0.3, 0.16), 0.04, (0, 0.6, 2.0)).extend(box((0.3, 0.1, 0.05), 0.01, (0.6, 0.85, 1.96))).extend(box((0.3, 0.1, 0.05), 0.01, (-0.6, 0.85, 1.96))), m["dark"])])))
    tyre = cylinder(0.44, 0.34, axis=0, segments=16)
    rim = cylinder(0.26, 0.37, axis=0, segments=6, smooth_sides=False)
    wheel = g.mesh("Wheel", [(tyre, m["tyre"]), (rim, m["rim"])])
    wheels = []
    for name, pos in (("WheelFL", (0.92, 0.44, 1.25)), ("WheelFR", (-0.92, 0.44, 1.25)),
                      ("WheelRL", (0.92, 0.44, -1.25)), ("WheelRR", (-0.92, 0.44, -1.25))):
        wheels.append(g.node(name, wheel, pos))
        g.child(top, wheels[-1])
    # The turret turns about the vertical axis; its barrel points along the turret's forward.
    turret = g.node("Turret", g.mesh("Turret", [(cylinder(0.42, 0.26, axis=1, segments=12, offset=(0, 0.13, 0)), m["body"]),
                                                (box((0.5, 0.28, 0.56), 0.05, (0, 0.36, 0.05)), m["dark"])]),
                    (0, 1.47, -0.4))
    g.child(top, turret)
    barrel = g.node("Barrel", g.mesh("Barrel", [(cylinder(0.07, 1.0, axis=2, segments=10, offset=(0, 0, 0.5)), m["dark"]),
                                                (cylinder(0.1, 0.18, axis=2, segments=10, offset=(0, 0, 0.95)), m["stripe"])]),
                    (0, 0.38, 0.3))
    g.child(turret, barrel)
    g.child(barrel, g.node("Muzzle", None, (0, 0, 1.08)))
    lamp = g.mesh("Lamp", [(box((0.26, 0.08, 0.04), 0.01), m["glow"])])
    g.child(top, g.node("TailL", lamp, (0.6, 0.95, -1.96)))
    g.child(top, g.node("TailR", lamp, (-0.6, 0.95, -1.96)))
    spin = [(w, "rotation", [0.0, 0.25, 0.5, 0.75, 1.0], [q_euler(a, 0, 0) for a in (0, 90, 180, 270, 360)]) for w in wheels]
    g.animation("Drive", spin, loop=True)
    return {"enemy_car.glb": (g, top)}


def build_flying_car():
    g = Gltf()
    m = {"body": g.material("Hull", (0.55, 0.1, 0.55), 0.35, metal=0.4),
         "trim": g.material("Trim", (0.85, 0.85, 0.9), 0.4, metal=0.3),
         "dark": g.material("Frame", (0.1, 0.1, 0.12), 0.7),
         "canopy": g.material("Canopy", (0.2, 0.8, 0.95), 0.1, emissive=(0.05, 0.3, 0.4)),
         "jet": g.material("Jet", (0.4, 0.9, 1.0), 0.2, emissive=(0.3, 0.85, 1.0))}
    top = g.node("FlyingCar")
    body = g.node("Body", g.mesh("Body", [(box((1.6, 0.42, 3.4), 0.12, (0, 0, 0), (0.8, 0.75), (0, -0.1)), m["body"]),
                                          (box((1.9, 0.1, 1.4), 0.04, (0, -0.05, -0.9)), m["trim"]),
                                          (box((0.06, 0.5, 0.6), 0.02, (0.55, 0.35, -1.45), (1.0, 0.5), (0, -0.2)).extend(
                                              box((0.06, 0.5, 0.6), 0.02, (-0.55, 0.35, -1.45), (1.0, 0.5), (0, -0.2))), m["dark"])]))
    g.child(top, body)
    g.child(body, g.node("Canopy", g.mesh("Canopy", [(sphere(0.55, (0, 0.22, 0.1), scale=(1.05, 0.55, 1.6)), m["canopy"])])))
    pod = g.mesh("Pod", [(cylinder(0.3, 0.28, axis=1, segments=12), m["dark"]),
                         (cylinder(0.24, 0.04, axis=1, segments=12, offset=(0, -0.16, 0)), m["jet"])])
    for name, pos in (("PodFL", (0.95, -0.12, 1.0)), ("PodFR", (-0.95, -0.12, 1.0)),
                      ("PodRL", (0.95, -0.12, -1.1)), ("PodRR", (-0.95, -0.12, -1.1))):
        g.child(body, g.node(name, pod, pos))
    turret = g.node("Turret", g.mesh("Turret", [(sphere(0.2, (0, -0.05, 0)), m["trim"])]), (0, -0.28, 1.2))
    g.child(body, turret)
    barrel = g.node("Barrel", g.mesh("Barrel", [(cylinder(0.05, 0.7, axis=2, segments=8, offset=(0, 0, 0.35)), m["dark"])]),
                    (0, -0.06, 0.05))
    g.child(turret, barrel)
    g.child(barrel, g.node("Muzzle", None, (0, 0, 0.75)))
    times = [i * 0.25 for i in range(9)]
    bob = [(0.0, 0.14 * math.sin(math.pi * t), 0.0) for t in times]
    tilt = [q_euler(2.5 * math.sin(math.pi * t + 1.0), 0, 3.0 * math.sin(math.pi * t + 2.0)) for t in times]
    g.animation("Hover", [(body, "translation", times, bob), (body, "rotation", times, tilt)], loop=True)
    return {"flying_car.glb": (g, top)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "models")
    os.makedirs(out_dir, exist_ok=True)
    files = {}
    for R in PLAYERS:
        files.update(build_player(R, out_dir))
    files.update(build_car_body())
    files.update(build_enemy_robot())
    files.update(build_enemy_car())
    files.update(build_flying_car())
    for name, (g, root) in files.items():
        path = os.path.join(out_dir, name)
        g.write(path, root)
        print(path)


if __name__ == "__main__":
    main()
