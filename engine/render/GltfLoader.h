#pragma once
// Reads glTF 2.0 models (binary .glb or text .gltf with embedded buffers) into a Model: the node
// tree with rest poses, triangle meshes with normals and texture coordinates, materials (base
// colour, roughness as "_Glossiness", emission as "_EmissionColor", unlit), and animations as
// clips (translation, rotation as quaternion parts, scale; linear, step and cubic keys).
//
// Axes: glTF is right-handed with +Y up and a model's front facing +Z, so its right hand is −X;
// ours has +X right (DESIGN.md §2). Mirroring X maps one onto the other, and GltfAxes below is the
// only place that does it. Mirroring also turns glTF's "counter-clockwise seen from outside"
// into our winding rule (Mesh.h), so triangle order is kept as stored.
//
// Animation extras (optional, in the animation's "extras" object): "loop" (true: the clip loops;
// otherwise it plays once and holds its last pose) and "events": [{"time", "function",
// "parameter"}] (animation events, see AnimationClip.h). Each clip's name is the animation's name.
//
// Bad input never crashes: a malformed or truncated file, an index or accessor out of range, a
// node tree with cycles or shared children, or non-finite numbers give one error line naming the
// model and what is wrong, and no model. Features we do not draw (skins, morph targets, textures,
// points and lines) are skipped with one warning each.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/platform/Assets.h"
#include "engine/render/Model.h"

namespace engine {

class Log;

// glTF axes to ours, for points, directions and rotations.
struct GltfAxes {
    static glm::vec3 Point(const glm::vec3& p) { return {-p.x, p.y, p.z}; }
    // The same rotation seen in the mirror: the axis mirrors and the sense of turning flips.
    static glm::quat Rotation(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
};

// `name` names the model in messages and becomes Model::name.
ModelPtr LoadGltf(const uint8_t* data, size_t size, const std::string& name, Log& log);
// Reads the asset `file` through `assets` (at most 64 MiB); a missing or unreadable file is one
// error, as above.
ModelPtr LoadGltfAsset(const platform::AssetSource& assets, const std::string& file, const std::string& name, Log& log);

}  // namespace engine
