/*
 * Turns the bytes of a glTF 2.0 file, text or binary, into a Model with nodes, mesh parts,
 * materials and clips, or into a logged error and a null pointer. tiny_gltf parses the file with
 * its file callbacks and image decoding replaced by stubs. Reader then converts materials, meshes,
 * nodes and animations in that order, because each step looks things up in tables filled by an
 * earlier one. A Bad thrown at any depth abandons the whole model, while several unsupported
 * features only give a warning and loading goes on.
 */
#include "engine/render/GltfLoader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Bounds the recursion of AddNode, so a long chain of nodes cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// 16,777,216, the cap for the elements of one accessor and for the node count. An accessor without
// a buffer view can claim any count without supplying bytes, so the count is checked before memory
// is taken.
constexpr uint64_t kMaxElements = uint64_t(1) << 24;

// Thrown inside the loader only, caught at its entry: the message becomes the one error line.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Files never reach outside the bytes we were given: a model that names an external buffer or
// image is refused instead of reading whatever path it names.
bool NoFileExists(const std::string&, void*) { return false; }
// The name stays as written; nothing in it, such as a leading ~, is expanded.
std::string KeepPath(const std::string& p, void*) { return p; }
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
    if (err) *err += "external file '" + p + "' is not read";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Textures are not drawn from models; their bytes are left alone.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True reports the image as handled; false would make tiny_gltf fail the whole file over a
    // picture nobody draws.
    return true;
}

std::string Str(int i) { return std::to_string(i); }

// Looks up an index that came from the file. Negative and too large values both throw, so a caller
// for whom a negative index means "none" must test for it first. Some callers drop the result and
// use the call only as a check.
template <class T>
const T& At(const std::vector<T>& v, int index, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= v.size()) throw Bad(std::string(what) + " " + Str(index) + " does not exist");
    return v[static_cast<size_t>(index)];
}

// Narrows a number from the JSON to float. The 1e30 limit lies well below the largest float, about
// 3.4e38, so the cast cannot turn a finite double such as 1e39 into infinity.
float Finite(double v, const std::string& where) {
    if (!std::isfinite(v) || std::abs(v) > 1e30) throw Bad(where + " holds a number out of range");
    return static_cast<float>(v);
}

// Reads an accessor as `components` floats per element (normalised integers scaled to 0..1 or
// -1..1), checking every bound against its buffer.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components, const std::string& where) {
    const tinygltf::Accessor& a = At(m.accessors, index, "accessor");
    const std::string what = where + " (accessor " + Str(index) + ")";
    if (a.sparse.isSparse) throw Bad(what + " is sparse, which is not supported");
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have != components) throw Bad(what + " has " + Str(have) + " components, not " + Str(components));
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (csize <= 0) throw Bad(what + " has an unknown component type");
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !a.normalized)
        throw Bad(what + " holds integers where numbers 0..1 or floats belong");
    const uint64_t count = a.count;
    if (count > kMaxElements) throw Bad(what + " is too large");
    std::vector<float> out(static_cast<size_t>(count) * static_cast<size_t>(components), 0.0f);
    if (count == 0) return out;
    if (a.bufferView < 0) return out;  // all zeros, as the format says
    const tinygltf::BufferView& bv = At(m.bufferViews, a.bufferView, "buffer view");
    const tinygltf::Buffer& buf = At(m.buffers, bv.buffer, "buffer");
    const uint64_t elem = uint64_t(csize) * uint64_t(components);
    // A stride of 0 means tightly packed elements. Three floats then step by 12 bytes, while
    // positions interleaved with normals would state a stride of 24.
    const uint64_t stride = bv.byteStride ? uint64_t(bv.byteStride) : elem;
    if (stride < elem) throw Bad(what + " has a stride smaller than its elements");
    const uint64_t viewEnd = uint64_t(bv.byteOffset) + uint64_t(bv.byteLength);
    if (viewEnd > buf.data.size()) throw Bad(what + " lies past the end of its buffer");
    const uint64_t start = uint64_t(bv.byteOffset) + uint64_t(a.byteOffset);
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 24 need 24 * 2 + 12 = 60 bytes, not 72. count - 1 cannot wrap because a count of 0
    // has already returned.
    if (start + stride * (count - 1) + elem > viewEnd) throw Bad(what + " reads past the end of its buffer view");
    const unsigned char* base = buf.data.data() + start;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* e = base + i * stride;
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = e + c * csize;
            float v = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                    // Copied byte by byte because an offset from the file need not be aligned for
                    // a float; the 16-bit cases do the same.
                    std::memcpy(&v, p, 4);
                    if (!std::isfinite(v)) throw Bad(what + " holds a number that is not finite");
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = float(*p) / 255.0f; break;
                // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is held
                // at -1. The short case has the same extra value at -32768.
                case TINYGLTF_COMPONENT_TYPE_BYTE: v = std::max(float(int8_t(*p)) / 127.0f, -1.0f); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    v = float(s) / 65535.0f;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = std::max(float(s) / 32767.0f, -1.0f);
                    break;
                }
                default: throw Bad(what + " has a component type not allowed here");
            }
            // Elements lie one after another: component 1 of element 2 in a three-component
            // accessor goes to 2 * 3 + 1 = 7.
            out[static_cast<size_t>(i) * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return out;
}

// Follows the bounds checks of ReadFloats but keeps whole integers of 1, 2 or 4 bytes. Each index
// is also checked against vertexCount, which lets ReadPrimitive use the result on its vertices
// without further tests.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, const std::string& where) {
    const tinygltf::Accessor& a = At(m.accessors, index, "accessor");
    const std::string what = where + " indices (accessor " + Str(index) + ")";
    if (a.sparse.isSparse) throw Bad(what + " are sparse, which is not supported");
    if (a.type != TINYGLTF_TYPE_SCALAR) throw Bad(what + " are not scalars");
    int csize = 0;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: csize = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: csize = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: csize = 4; break;
        default: throw Bad(what + " are not unsigned integers");
    }
    const uint64_t count = a.count;
    if (count > kMaxElements) throw Bad(what + " are too many");
    if (count == 0) return {};
    // Unlike in ReadFloats, a missing view is an error here: all-zero indices would only name
    // vertex 0 over and over.
    if (a.bufferView < 0) throw Bad(what + " have no buffer view");
    const tinygltf::BufferView& bv = At(m.bufferViews, a.bufferView, "buffer view");
    const tinygltf::Buffer& buf = At(m.buffers, bv.buffer, "buffer");
    const uint64_t stride = bv.byteStride ? uint64_t(bv.byteStride) : uint64_t(csize);
    if (stride < uint64_t(csize)) throw Bad(what + " have a stride smaller than an index");
    const uint64_t viewEnd = uint64_t(bv.byteOffset) + uint64_t(bv.byteLength);
    if (viewEnd > buf.data.size()) throw Bad(what + " lie past the end of their buffer");
    const uint64_t start = uint64_t(bv.byteOffset) + uint64_t(a.byteOffset);
    if (start + stride * (count - 1) + uint64_t(csize) > viewEnd) throw Bad(what + " read past the end of their buffer view");
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* p = buf.data.data() + start + i * stride;
        uint32_t v = 0;
        if (csize == 1) v = *p;
        else if (csize == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else {
            std::memcpy(&v, p, 4);
        }
        // vertexCount itself is already out of range: with 4 vertices the highest index accepted
        // is 3.
        if (v >= vertexCount) throw Bad(what + " name vertex " + std::to_string(v) + " of " + std::to_string(vertexCount));
        out[static_cast<size_t>(i)] = v;
    }
    return out;
}

// Converts one parsed file and is meant for a single Read call. Its tables are filled step by step
// and keep the glTF numbering, so an index from the file can be used on them directly.
class Reader {
public:
    Reader(const tinygltf::Model& m, const std::string& name, Log& log) : m_(m), name_(name), log_(log) {}

    ModelPtr Read() {
        // rfind from position 0 is a prefix test: "2.0" and "2.1" pass, "1.0" does not. The
        // message starts with a verb because LoadGltf puts the model's name in front of it.
        if (m_.asset.version.rfind("2.", 0) != 0) throw Bad("is glTF version '" + m_.asset.version + "', not 2.0");
        auto model = std::make_shared<Model>();
        model->name = name_;
        ReadMaterials();
        ReadMeshes();
        ReadNodes(*model);
        ReadAnimations(*model);
        return model;
    }

private:
    // The text itself is the key, so fifty textured materials give one line. A text that included
    // an index would be logged again for each index.
    void WarnOnce(const std::string& text) {
        if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
        warned_.push_back(text);
        log_.Warning("Model " + name_ + ": " + text);
    }

    // Adds one entry for each glTF material, in file order, so that MaterialAt can use the file's
    // index unchanged.
    void ReadMaterials() {
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tinygltf::Material& src = m_.materials[i];
            const std::string where = "material " + std::to_string(i);
            auto mat = std::make_shared<Material>(src.name.empty() ? where : src.name);
            const auto& pbr = src.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4)
                mat->color = glm::vec4(Finite(pbr.baseColorFactor[0], where), Finite(pbr.baseColorFactor[1], where),
                                       Finite(pbr.baseColorFactor[2], where), Finite(pbr.baseColorFactor[3], where));
            mat->color = glm::clamp(mat->color, glm::vec4(0.0f), glm::vec4(1.0f));
            // Glossiness is the opposite of roughness: a roughness of 0.25 becomes 0.75.
            mat->SetFloat("_Glossiness", std::clamp(1.0f - Finite(pbr.roughnessFactor, where), 0.0f, 1.0f));
            if (src.emissiveFactor.size() == 3) {
                const glm::vec4 e(Finite(src.emissiveFactor[0], where), Finite(src.emissiveFactor[1], where),
                                  Finite(src.emissiveFactor[2], where), 1.0f);
                // A black emissive factor adds no light, so the property is left unset.
                if (e.r > 0 || e.g > 0 || e.b > 0) mat->SetColor("_EmissionColor", e);
            }
            if (src.extensions.count("KHR_materials_unlit")) mat->shader = "Unlit/Color";
            // Blending replaces only a shader that is still Standard, so an unlit material stays
            // unlit even when its alpha mode is BLEND. The unlit test must therefore come first.
            if (src.alphaMode == "BLEND") mat->shader = mat->shader == "Standard" ? "Transparent" : mat->shader;
            if (pbr.baseColorTexture.index >= 0) WarnOnce("textures are not drawn");
            materials_.push_back(std::move(mat));
        }
    }

    // A primitive without a material has a negative index. All of those share one default
    // material, made on first use.
    std::shared_ptr<Material> MaterialAt(int index) {
        if (index < 0) {
            if (!defaultMaterial_) defaultMaterial_ = std::make_shared<Material>("Default-Material");
            return defaultMaterial_;
        }
        return At(materials_, index, "material");
    }

    // Each glTF mesh becomes a list of parts. A list is stored even when all its primitives were
    // skipped, because nodes find their mesh by its position in meshes_.
    void ReadMeshes() {
        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tinygltf::Mesh& src = m_.meshes[i];
            std::vector<ModelPart> parts;
            for (size_t p = 0; p < src.primitives.size(); ++p) {
                const tinygltf::Primitive& prim = src.primitives[p];
                const std::string where = "mesh " + std::to_string(i) + " primitive " + std::to_string(p);
                // A mode of -1 means that none was set, and glTF's default is triangles.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                    WarnOnce("points, lines and strips are not drawn");
                    continue;
                }
                if (!prim.targets.empty()) WarnOnce("morph targets are not used");
                parts.push_back({ReadPrimitive(prim, where), MaterialAt(prim.material)});
            }
            meshes_.push_back(std::move(parts));
        }
    }

    // The positions decide the vertex count n, and the other attributes are measured against it. A
    // wrong number of normals rejects the model, while a wrong number of texture coordinates only
    // leaves them at zero.
    std::shared_ptr<const Mesh> ReadPrimitive(const tinygltf::Primitive& prim, const std::string& where) {
        auto mesh = std::make_shared<Mesh>();
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) throw Bad(where + " has no positions");
        const std::vector<float> p = ReadFloats(m_, pos->second, 3, where + " positions");
        const size_t n = p.size() / 3;
        mesh->vertices.resize(n);
        for (size_t v = 0; v < n; ++v) mesh->vertices[v] = GltfAxes::Point({p[3 * v], p[3 * v + 1], p[3 * v + 2]});
        if (prim.indices >= 0) {
            mesh->indices = ReadIndices(m_, prim.indices, n, where);
        } else {
            mesh->indices.resize(n);
            // Without indices the vertices are taken in order, each three making a triangle.
            for (size_t v = 0; v < n; ++v) mesh->indices[v] = static_cast<uint32_t>(v);
        }
        if (mesh->indices.size() % 3) throw Bad(where + " has " + std::to_string(mesh->indices.size()) +
                                                " indices, not whole triangles");
        if (auto nrm = prim.attributes.find("NORMAL"); nrm != prim.attributes.end()) {
            const std::vector<float> q = ReadFloats(m_, nrm->second, 3, where + " normals");
            if (q.size() != p.size()) throw Bad(where + " has " + std::to_string(q.size() / 3) + " normals for " +
                                                std::to_string(n) + " vertices");
            mesh->normals.resize(n);
            for (size_t v = 0; v < n; ++v) {
                glm::vec3 d = GltfAxes::Point({q[3 * v], q[3 * v + 1], q[3 * v + 2]});
                const float len = glm::length(d);
                // A normal with almost no length has no direction to keep; it becomes straight up
                // instead of being divided by nearly zero.
                mesh->normals[v] = len > 1e-8f ? d / len : glm::vec3(0, 1, 0);
            }
        } else {
            // Face normals, summed per vertex; our winding makes the cross product point inwards.
            mesh->normals.assign(n, glm::vec3(0.0f));
            for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
                // The cross product is as long as twice the triangle's area and is not normalised
                // before summing, so large triangles weigh more in a shared vertex's normal.
                const glm::vec3 f = -glm::cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
                mesh->normals[a] += f, mesh->normals[b] += f, mesh->normals[c] += f;
            }
            for (auto& d : mesh->normals) {
                const float len = glm::length(d);
                // The limit is far smaller than for stored normals because these lengths are
                // areas: a right triangle with legs of 0.00001 gives only 1e-10 and still has a
                // usable direction. Vertices that no triangle uses point up.
                d = len > 1e-12f ? d / len : glm::vec3(0, 1, 0);
            }
        }
        mesh->uv.assign(n, glm::vec2(0.0f));
        if (auto uv = prim.attributes.find("TEXCOORD_0"); uv != prim.attributes.end()) {
            const std::vector<float> q = ReadFloats(m_, uv->second, 2, where + " texture coordinates");
            // The second coordinate is turned over, since glTF counts it from the top of the
            // image: 0.25 becomes 0.75.
            if (q.size() / 2 == n)
                for (size_t v = 0; v < n; ++v) mesh->uv[v] = {q[2 * v], 1.0f - q[2 * v + 1]};
        }
        if (n > 0) {
            // Starting from the first vertex keeps the origin out of the box when the mesh lies
            // away from it.
            mesh->boundsMin = mesh->boundsMax = mesh->vertices.front();
            for (auto& v : mesh->vertices) {
                mesh->boundsMin = glm::min(mesh->boundsMin, v);
                mesh->boundsMax = glm::max(mesh->boundsMax, v);
            }
        }
        return mesh;
    }

    // Checks the node graph before walking it. Each node may have one parent and a scene root
    // none, so the walk from the roots meets each node at most once. A loop such as 1 to 2 to 1
    // gives both nodes a parent, so no root can lead into it.
    void ReadNodes(Model& model) {
        const size_t count = m_.nodes.size();
        if (count > kMaxElements) throw Bad("has too many nodes");
        if (count == 0) throw Bad("has no nodes");
        std::vector<int> parent(count, -1);
        for (size_t i = 0; i < count; ++i)
            for (int c : m_.nodes[i].children) {
                At(m_.nodes, c, "node");
                if (static_cast<size_t>(c) == i) throw Bad("node " + std::to_string(i) + " is its own child");
                if (parent[static_cast<size_t>(c)] >= 0)
                    throw Bad("node " + Str(c) + " has more than one parent");
                parent[static_cast<size_t>(c)] = static_cast<int>(i);
            }
        std::vector<int> roots;
        if (!m_.scenes.empty()) {
            // Without a default scene the first one is used.
            const int s = m_.defaultScene >= 0 ? m_.defaultScene : 0;
            for (int r : At(m_.scenes, s, "scene").nodes) {
                At(m_.nodes, r, "node");
                if (parent[static_cast<size_t>(r)] >= 0) throw Bad("scene root node " + Str(r) + " has a parent");
                if (std::find(roots.begin(), roots.end(), r) != roots.end()) throw Bad("scene lists node " + Str(r) + " twice");
                roots.push_back(r);
            }
        } else {
            // A file without scenes shows everything: each node without a parent becomes a root.
            for (size_t i = 0; i < count; ++i)
                if (parent[i] < 0) roots.push_back(static_cast<int>(i));
        }
        // -1 marks nodes that the chosen scene does not reach; ReadChannel skips the channels
        // aimed at them.
        index_.assign(count, -1);
        for (int r : roots) AddNode(model, r, 0);
        // A single root becomes the model's root, and its glTF index is kept so that its
        // translation can be read as root motion. Otherwise an extra node named after the model
        // holds the roots. rootSource_ then stays -1, and each real root is animated like any
        // other node.
        if (roots.size() == 1) {
            model.root = index_[static_cast<size_t>(roots[0])];
            rootSource_ = roots[0];
        } else {
            ModelNode top;
            top.name = name_;
            for (int r : roots) top.children.push_back(index_[static_cast<size_t>(r)]);
            model.nodes.push_back(std::move(top));
            model.root = static_cast<int>(model.nodes.size() - 1);
        }
        if (model.nodes.empty()) throw Bad("has no nodes in its scene");
    }

    // Adds a node and everything below it, and returns its index in model.nodes. Meshes must have
    // been read already, because the node copies its part list from meshes_.
    int AddNode(Model& model, int src, int depth) {
        if (depth > kMaxDepth) throw Bad("nodes nest deeper than " + Str(kMaxDepth) + " levels");
        const tinygltf::Node& n = m_.nodes[static_cast<size_t>(src)];
        const std::string where = "node " + Str(src);
        ModelNode out;
        out.name = n.name.empty() ? where : n.name;
        // A full matrix takes the place of the separate translation, rotation and scale, which are
        // not looked at then.
        if (n.matrix.size() == 16) {
            glm::mat4 mat;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) mat[c][r] = Finite(n.matrix[static_cast<size_t>(c * 4 + r)], where);
            const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
            // Mirroring on both sides expresses the same transform in axes with x reversed: a move
            // of (2, 0, 0) becomes (-2, 0, 0), while a pure scale stays as it was.
            mat = mirror * mat * mirror;
            glm::vec3 skew;
            glm::vec4 persp;
            glm::quat rot;
            // This fails for a matrix that cannot be inverted, such as one with a scale of 0 on an
            // axis. Skew and perspective are split off and dropped.
            if (!glm::decompose(mat, out.scale, rot, out.position, skew, persp)) throw Bad(where + " has a matrix that is not a pose");
            out.rotation = glm::normalize(rot);
        } else {
            if (n.translation.size() == 3)
                out.position = GltfAxes::Point({Finite(n.translation[0], where), Finite(n.translation[1], where),
                                                Finite(n.translation[2], where)});
            if (n.rotation.size() == 4) {
                // glTF stores x, y, z, w but the glm constructor takes w first, so [0, 0, 0, 1]
                // becomes the identity quat(1, 0, 0, 0).
                glm::quat q(Finite(n.rotation[3], where), Finite(n.rotation[0], where), Finite(n.rotation[1], where),
                            Finite(n.rotation[2], where));
                const float len = glm::length(q);
                // Normalised before the change of axes; a quaternion of almost zero length becomes
                // no rotation.
                out.rotation = len > 1e-6f ? GltfAxes::Rotation(q / len) : glm::quat(1, 0, 0, 0);
            }
            if (n.scale.size() == 3)
                out.scale = {Finite(n.scale[0], where), Finite(n.scale[1], where), Finite(n.scale[2], where)};
        }
        if (n.skin >= 0) WarnOnce("skins are not used; parts move with their nodes");
        // The list is copied but its meshes are held by shared pointers, so nodes that name the
        // same mesh share its vertex data.
        if (n.mesh >= 0) out.parts = At(meshes_, n.mesh, "mesh");
        const int index = static_cast<int>(model.nodes.size());
        model.nodes.push_back(std::move(out));
        // Recorded here so that ReadNodes can link the roots and ReadChannel can find a channel's
        // target.
        index_[static_cast<size_t>(src)] = index;
        std::vector<int> children;
        for (int c : n.children) children.push_back(AddNode(model, c, depth + 1));
        // The children are stored through the index, not through a reference taken earlier,
        // because the recursive calls append to model.nodes and may move its elements.
        model.nodes[static_cast<size_t>(index)].children = std::move(children);
        return index;
    }

    // Path of a model node below the root, as clips address it.
    std::string PathOf(const Model& model, int node) {
        // The paths of all nodes are built on the first call, so the node tree must be complete by
        // then. The root has the empty path, its child "arm" is "arm", and a "hand" below that is
        // "arm/hand".
        if (paths_.empty()) {
            paths_.assign(model.nodes.size(), std::string());
            std::vector<std::pair<int, std::string>> stack{{model.root, std::string()}};
            while (!stack.empty()) {
                auto [i, p] = stack.back();
                stack.pop_back();
                paths_[static_cast<size_t>(i)] = p;
                for (int c : model.nodes[static_cast<size_t>(i)].children)
                    stack.push_back({c, p.empty() ? model.nodes[static_cast<size_t>(c)].name
                                                  : p + "/" + model.nodes[static_cast<size_t>(c)].name});
            }
        }
        return paths_[static_cast<size_t>(node)];
    }

    // Makes one clip per glTF animation, lasting until the latest key among its channels. A
    // channel that returns 0, because its target or property is not used, does not lengthen the
    // clip.
    void ReadAnimations(Model& model) {
        for (size_t i = 0; i < m_.animations.size(); ++i) {
            const tinygltf::Animation& src = m_.animations[i];
            const std::string where = "animation " + std::to_string(i);
            auto clip = std::make_shared<AnimationClip>(src.name.empty() ? where : src.name, 0.0f, WrapMode::Once);
            // Looping and events are not part of glTF's own animation data, so they are read from
            // the optional extras object. Without it the clip plays once and has no events.
            if (src.extras.IsObject()) {
                const tinygltf::Value& loop = src.extras.Get("loop");
                if (loop.IsBool() && loop.Get<bool>()) clip->wrapMode = WrapMode::Loop;
                ReadEvents(src.extras.Get("events"), *clip, where);
            }
            float length = 0.0f;
            for (size_t c = 0; c < src.channels.size(); ++c)
                length = std::max(length, ReadChannel(model, src, src.channels[c], *clip, where + " channel " + std::to_string(c)));
            clip->length = length;
            model.clips.push_back(std::move(clip));
        }
    }

    // Missing events arrive as a value that is not an array and are no error. An entry without a
    // numeric time and a function name is one, and it rejects the whole model.
    void ReadEvents(const tinygltf::Value& events, AnimationClip& clip, const std::string& where) {
        if (!events.IsArray()) return;
        for (size_t e = 0; e < events.ArrayLen(); ++e) {
            const tinygltf::Value& ev = events.Get(static_cast<int>(e));
            const tinygltf::Value& t = ev.Get("time");
            const tinygltf::Value& f = ev.Get("function");
            if (!t.IsNumber() || !f.IsString()) throw Bad(where + " event " + std::to_string(e) + " needs a time and a function");
            Value param;
            const tinygltf::Value& p = ev.Get("parameter");
            // Whole numbers are tested first because IsNumber accepts them too: 3 stays an integer
            // and 3.5 becomes a float. With no parameter, or one of another kind, param keeps its
            // default value.
            if (p.IsInt()) param = Value(p.Get<int>());
            else if (p.IsNumber()) param = Value(Finite(p.GetNumberAsDouble(), where));
            else if (p.IsString()) param = Value(p.Get<std::string>());
            clip.AddEvent(Finite(t.GetNumberAsDouble(), where), f.Get<std::string>(), param);
        }
    }

    // Adds the channel's curves; returns its last key time.
    float ReadChannel(const Model& model, const tinygltf::Animation& anim, const tinygltf::AnimationChannel& ch,
                      AnimationClip& clip, const std::string& where) {
        // The sampler and node are checked before the property is looked at, so a broken reference
        // rejects the model even on a channel that would be skipped.
        const tinygltf::AnimationSampler& s = At(anim.samplers, ch.sampler, "animation sampler");
        At(m_.nodes, ch.target_node, "node");
        const int node = index_[static_cast<size_t>(ch.target_node)];
        if (node < 0) return 0.0f;  // not in the scene
        int components = 0;
        if (ch.target_path == "translation" || ch.target_path == "scale") components = 3;
        else if (ch.target_path == "rotation") components = 4;
        else {
            WarnOnce("animated " + ch.target_path + " is not used");
            return 0.0f;
        }
        const std::vector<float> times = ReadFloats(m_, s.input, 1, where + " times");
        std::vector<float> values = ReadFloats(m_, s.output, components, where + " values");
        const size_t keys = times.size();
        const bool cubic = s.interpolation == "CUBICSPLINE";
        const bool step = s.interpolation == "STEP";
        // Cubic samplers store three values per key: 4 translation keys need 4 * 3 * 3 = 36
        // floats, against 12 for the other kinds. This check keeps the value lookups below within
        // the array.
        if (values.size() != keys * static_cast<size_t>(components) * (cubic ? 3 : 1))
            throw Bad(where + " has " + std::to_string(values.size() / static_cast<size_t>(components)) +
                      " values for " + std::to_string(keys) + " times");
        if (keys == 0) return 0.0f;
        // Equal neighbouring times pass. AddRootMotion relies on the order and steps over
        // stretches without duration.
        for (size_t k = 1; k < keys; ++k)
            if (times[k] < times[k - 1]) throw Bad(where + " has times that go backwards");
        if (times.front() < 0.0f) throw Bad(where + " has a negative time");
        // Cubic keys store (in-tangent, value, out-tangent): keep the values and pass through them.
        auto value = [&](size_t k, int c) {
            return values[(cubic ? 3 * k + 1 : k) * static_cast<size_t>(components) + static_cast<size_t>(c)];
        };
        const ModelNode& target = model.nodes[static_cast<size_t>(node)];
        const std::string path = PathOf(model, node);
        // The single root's translation drives the clip's root velocity instead of a position
        // curve. Its last key time still counts towards the clip's length, even for a rotation or
        // scale that is not used.
        if (node == model.root && ch.target_node == rootSource_) {
            if (ch.target_path == "translation") {
                AddRootMotion(clip, times, [&](size_t k) { return GltfAxes::Point({value(k, 0), value(k, 1), value(k, 2)}); });
            } else {
                WarnOnce("the root node's " + ch.target_path + " is not animated; only its translation, as root motion");
            }
            return times.back();
        }
        auto addKeys = [&](const char* property, auto get) {
            AnimationCurve curve;
            for (size_t k = 0; k < keys; ++k) {
                // A stepped key holds its value until the next one, so the old value is repeated
                // just before the change: with 5 at time 1 and 8 at time 2, an extra 5 goes in at
                // 1.9999. The max keeps that key from falling before its predecessor when the two
                // are closer than 0.0001.
                if (step && k > 0) curve.AddKey(std::max(times[k - 1], times[k] - 1e-4f), get(k - 1));
                curve.AddKey(times[k], get(k));
            }
            clip.SetCurve(path, property, std::move(curve));
        };
        if (ch.target_path == "translation") {
            // The whole point is converted before one axis is picked, since the change of axes
            // works on a vector.
            auto p = [&](size_t k) { return GltfAxes::Point({value(k, 0), value(k, 1), value(k, 2)}); };
            addKeys("localPosition.x", [&](size_t k) { return p(k).x; });
            addKeys("localPosition.y", [&](size_t k) { return p(k).y; });
            addKeys("localPosition.z", [&](size_t k) { return p(k).z; });
        } else if (ch.target_path == "scale") {
            addKeys("localScale.x", [&](size_t k) { return value(k, 0); });
            addKeys("localScale.y", [&](size_t k) { return value(k, 1); });
            addKeys("localScale.z", [&](size_t k) { return value(k, 2); });
        } else {
            // Keep each key on the same side as the one before it (the first beside the rest pose),
            // so interpolating and blending parts never swings the long way round.
            std::vector<glm::quat> q(keys);
            // A quaternion and its negative are the same rotation, so flipping a key changes only
            // the path taken towards it.
            glm::quat prev = target.rotation;
            for (size_t k = 0; k < keys; ++k) {
                glm::quat r(value(k, 3), value(k, 0), value(k, 1), value(k, 2));
                const float len = glm::length(r);
                // A key of almost zero length has no rotation to give, so it repeats the one
                // before it, or the rest pose if it comes first.
                r = len > 1e-6f ? GltfAxes::Rotation(r / len) : prev;
                if (glm::dot(r, prev) < 0.0f) r = -r;
                // The next key is compared with this one after any flip, so the choice carries
                // along the whole channel.
                q[k] = prev = r;
            }
            addKeys("localRotation.x", [&](size_t k) { return q[k].x; });
            addKeys("localRotation.y", [&](size_t k) { return q[k].y; });
            addKeys("localRotation.z", [&](size_t k) { return q[k].z; });
            addKeys("localRotation.w", [&](size_t k) { return q[k].w; });
        }
        return times.back();
    }

    // Positions of the root over time become velocities: constant when the root moves evenly,
    // else one key in the middle of each stretch, scaled so the whole clip covers the same ground.
    template <class Get>
    void AddRootMotion(AnimationClip& clip, const std::vector<float>& times, Get position) {
        const size_t keys = times.size();
        std::vector<glm::vec3> v;
        std::vector<float> mid;
        // Each pair of neighbouring keys gives one velocity, placed at the middle of its stretch.
        // A channel with a single key has no pair and leaves the root velocity unset.
        for (size_t k = 0; k + 1 < keys; ++k) {
            const float dt = times[k + 1] - times[k];
            // Two keys at nearly the same time would divide by almost zero; the jump between them
            // adds no velocity here, but it still counts in the total distance used below.
            if (dt <= 1e-6f) continue;
            // Moving 2 units in 0.5 seconds gives a velocity of 4.
            v.push_back((position(k + 1) - position(k)) / dt);
            mid.push_back(0.5f * (times[k] + times[k + 1]));
        }
        if (v.empty()) return;
        bool even = true;
        // Every stretch is compared with the first, not with its neighbour, so a slow drift cannot
        // pass as even motion.
        for (auto& x : v) even = even && glm::length(x - v.front()) < 1e-4f;
        AnimationCurve cx, cy, cz;
        if (even) {
            cx = AnimationCurve::Constant(v.front().x);
            cy = AnimationCurve::Constant(v.front().y);
            cz = AnimationCurve::Constant(v.front().z);
        } else {
            for (size_t k = 0; k < v.size(); ++k) cx.AddKey(mid[k], v[k].x), cy.AddKey(mid[k], v[k].y), cz.AddKey(mid[k], v[k].z);
        }
        clip.rootVelocityX = std::move(cx);
        clip.rootVelocityY = std::move(cy);
        clip.rootVelocityZ = std::move(cz);
        if (!even) {
            // The velocities are known only at the middles, so the curve's integral can differ
            // from the real displacement. Each axis is therefore scaled on its own to end where
            // the keys end.
            const glm::vec3 want = position(keys - 1) - position(0);
            const float a = times.front(), b = times.back();
            auto fix = [&](AnimationCurve& c, float target) {
                const float got = c.Integrate(a, b);
                // An axis with almost no net movement has nothing to scale by and keeps its curve,
                // which avoids a division by nearly zero.
                if (std::abs(got) < 1e-6f) return;
                AnimationCurve scaled;
                // If the curve covers 2.5 units and the keys cover 3, each value is multiplied by
                // 3 / 2.5 = 1.2. The times stay as they are.
                for (auto& k : c.keys()) scaled.AddKey(k.time, k.value * target / got);
                c = std::move(scaled);
            };
            fix(clip.rootVelocityX, want.x);
            fix(clip.rootVelocityY, want.y);
            fix(clip.rootVelocityZ, want.z);
        }
    }

    // The parsed model, the name and the log are held by reference, so they must outlive the
    // Reader.
    const tinygltf::Model& m_;
    const std::string& name_;
    Log& log_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> defaultMaterial_;
    std::vector<std::vector<ModelPart>> meshes_;
    std::vector<int> index_;  // glTF node -> model node
    // The glTF index of the scene's root when there is exactly one, else -1.
    int rootSource_ = -1;
    std::vector<std::string> paths_;
    std::vector<std::string> warned_;
};

}  // namespace

// Runs in two stages, parsing and then conversion. Failure in either one is logged under the
// model's name and returns null, so a caller never gets a half-built model.
ModelPtr LoadGltf(const uint8_t* data, size_t size, const std::string& name, Log& log) {
    if (!data || size == 0) {
        log.Error("Model " + name + ": the file is empty");
        return nullptr;
    }
    // The limit also keeps the casts of size to unsigned below from losing bits.
    if (size > kMaxFileBytes || size > 0xffffffffu) {
        log.Error("Model " + name + ": the file is larger than 64 MiB");
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // The callbacks must be in place before either load call, since tiny_gltf would otherwise use
    // its own file access.
    loader.SetFsCallbacks({&NoFileExists, &KeepPath, &NoRead, &NoWrite, nullptr});
    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = false;
    try {
        // The binary form begins with the four letters glTF; anything else is parsed as JSON. The
        // size is tested first so that memcmp never reads past a shorter input.
        const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
        ok = binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, data, static_cast<unsigned>(size))
                    : loader.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(data),
                                                 static_cast<unsigned>(size), "");
    } catch (const std::exception& e) {
        // ok is still false here, so an exception ends in the same error report as an ordinary
        // parse failure.
        err = e.what();
    }
    if (!ok) {
        // The parser's message can span several lines. Trailing breaks are cut and inner ones
        // become spaces, so "a", newline, "b", newline is logged as "a b".
        std::string reason = err.empty() ? "not a glTF 2.0 file" : err;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        log.Error("Model " + name + ": " + reason);
        return nullptr;
    }
    try {
        // The model keeps copies of what it needs, so gltf can be destroyed on return.
        return Reader(gltf, name, log).Read();
    } catch (const Bad& e) {
        log.Error("Model " + name + ": " + e.what());
    } catch (const std::exception& e) {
        log.Error("Model " + name + ": " + std::string(e.what()));
    }
    return nullptr;
}

// Reads the whole asset into memory and passes it to LoadGltf. The messages use the path from
// Describe, which shows where the asset was looked for.
ModelPtr LoadGltfAsset(const platform::AssetSource& assets, const std::string& file, const std::string& name, Log& log) {
    const std::string path = assets.Describe(file);
    auto in = assets.Open(file);
    if (!in) {
        log.Error("Model " + name + ": cannot open " + path);
        return nullptr;
    }
    const int64_t end = in->Size();
    // A negative size means that the stream cannot tell its length. It is ruled out before the
    // cast to unsigned, and both tests come before the buffer is allocated.
    if (end < 0 || static_cast<uint64_t>(end) > kMaxFileBytes) {
        log.Error("Model " + name + ": " + path + " is not a readable file of at most 64 MiB");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    // A short read counts as a failure, so a truncated file is not parsed. An empty file skips the
    // read and is reported as empty by LoadGltf.
    if (!bytes.empty() && in->Read(bytes.data(), bytes.size()) != bytes.size()) {
        log.Error("Model " + name + ": cannot read " + path);
        return nullptr;
    }
    return LoadGltf(bytes.data(), bytes.size(), name, log);
}

}  // namespace engine
