#pragma once
// Writes small glTF binaries for the loader's tests: a JSON description plus one buffer, packed
// as the file format lays them out.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gltftest {

struct Glb {
    nlohmann::json json = {{"asset", {{"version", "2.0"}}}};
    std::vector<uint8_t> bin;

    // Appends floats (or indices) to the buffer as a view with one accessor; returns the accessor.
    int AddFloats(const std::vector<float>& v, const char* type, int count) {
        return Add(v.data(), v.size() * 4, 5126, type, count);
    }
    int AddIndices(const std::vector<uint16_t>& v) { return Add(v.data(), v.size() * 2, 5123, "SCALAR", int(v.size())); }

    std::vector<uint8_t> Bytes() const {
        nlohmann::json j = json;
        if (!bin.empty()) j["buffers"] = {{{"byteLength", bin.size()}}};
        std::string text = j.dump();
        while (text.size() % 4) text += ' ';
        std::vector<uint8_t> b = bin;
        while (b.size() % 4) b.push_back(0);
        std::vector<uint8_t> out;
        auto u32 = [&](uint32_t x) {
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(x >> (8 * i)));
        };
        const uint32_t total = 12 + 8 + uint32_t(text.size()) + (b.empty() ? 0 : 8 + uint32_t(b.size()));
        u32(0x46546C67), u32(2), u32(total);
        u32(uint32_t(text.size())), u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (!b.empty()) {
            u32(uint32_t(b.size())), u32(0x004E4942);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }

private:
    int Add(const void* data, size_t bytes, int componentType, const char* type, int count) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        json["accessors"].push_back({{"bufferView", json["bufferViews"].size() - 1},
                                     {"componentType", componentType},
                                     {"type", type},
                                     {"count", count}});
        return int(json["accessors"].size() - 1);
    }
};

// A box of full size `size` as a glTF mesh: 24 vertices with face normals, each face wound
// counter-clockwise seen from outside in glTF's right-handed axes. Returns the mesh index.
inline int AddBox(Glb& g, float size = 1.0f, int material = -1) {
    std::vector<float> pos, nrm;
    std::vector<uint16_t> idx;
    const float h = size / 2;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            // u x v = n in a right-handed frame.
            float u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = sign;
            const uint16_t base = uint16_t(pos.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& c : corners)
                for (int k = 0; k < 3; ++k) {
                    pos.push_back(h * (n[k] + c[0] * u[k] + c[1] * v[k]));
                    if (k == 2) nrm.insert(nrm.end(), n, n + 3);
                }
            idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                   uint16_t(base + 3)});
        }
    const int p = g.AddFloats(pos, "VEC3", 24), q = g.AddFloats(nrm, "VEC3", 24), i = g.AddIndices(idx);
    nlohmann::json prim = {{"attributes", {{"POSITION", p}, {"NORMAL", q}}}, {"indices", i}};
    if (material >= 0) prim["material"] = material;
    g.json["meshes"].push_back({{"primitives", {prim}}});
    return int(g.json["meshes"].size() - 1);
}

}  // namespace gltftest
