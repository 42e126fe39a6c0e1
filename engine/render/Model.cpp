/*
 * Looks up a model's clips and nodes by name and turns its node tree into scene objects.
 * Instantiate checks the root index, then Build recurses from there, creating an object per node,
 * setting its rest pose and letting Show attach the mesh and material.
 */
#include "engine/render/Model.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ClipPtr Model::FindClip(std::string_view clipName) const {
    for (auto& c : clips)
        if (c->name == clipName) return c;
    return nullptr;
}

// The first match in list order wins. The pointer aims into nodes, so it holds only while the
// model lives and that vector is unchanged.
const ModelNode* Model::FindNode(std::string_view nodeName) const {
    for (auto& n : nodes)
        if (n.name == nodeName) return &n;
    return nullptr;
}

namespace {

// The mesh must not be null, since its bounds are read to size the filter.
void Show(GameObject* g, const ModelPart& part) {
    auto* filter = g->AddComponent<MeshFilter>();
    filter->sharedMesh = part.mesh;
    filter->size = part.mesh->boundsMax - part.mesh->boundsMin;
    g->AddComponent<MeshRenderer>()->set_sharedMaterial(part.material);
}

// The index is used unchecked: Instantiate vouches only for the root, so child indices must
// already be in range.
GameObject* Build(Engine& engine, const Model& model, int index, GameObject* parent) {
    const ModelNode& n = model.nodes[static_cast<size_t>(index)];
    GameObject* g = engine.CreateGameObject(n.name, parent);
    Transform* t = g->transform();
    t->set_localPosition(n.position);
    t->set_localRotation(n.rotation);
    t->set_localScale(n.scale);
    for (size_t p = 0; p < n.parts.size(); ++p) {
        if (p == 0) {
            Show(g, n.parts[p]);
        } else {
            GameObject* extra = engine.CreateGameObject(n.name + "." + std::to_string(p), g);
            Show(extra, n.parts[p]);
        }
    }
    // The loader has checked that the nodes form a shallow tree.
    for (int c : n.children) Build(engine, model, c, g);
    return g;
}

}  // namespace

GameObject* Model::Instantiate(Engine& engine, GameObject* parent) const {
    if (root < 0 || static_cast<size_t>(root) >= nodes.size()) {
        engine.log().Error("Model " + name + " has no nodes to build");
        return nullptr;
    }
    return Build(engine, *this, root, parent);
}

void Model::AddClipsTo(Animation& player) const {
    for (auto& c : clips) player.AddClip(c);
}

}  // namespace engine
