#pragma once
// A model read from a file (see GltfLoader.h): a tree of named nodes with their rest poses, the
// meshes and materials each node shows, and animation clips that address nodes by their path
// from the root ("Hips/Torso/ArmL"). Meshes, materials and clips are shared by every copy.
//
// Using one:
//   ModelPtr robot = engine.service<Models>().Load("robot_1");   // assets/models/robot_1.glb
//   GameObject* body = robot->Instantiate(engine, parent);       // root object, named after the root node
//   // a clip player ...
//   auto* anim = body->AddComponent<Animation>();
//   robot->AddClipsTo(*anim);
//   anim->Play("Walk");
//   // ... or a state machine whose states take clips by name
//   AnimatorController c;
//   c.AddLayer().AddState("Idle", robot->FindClip("Idle"));
//   body->AddComponent<Animator>()->set_controller(std::make_shared<AnimatorController>(c));
// The animator or clip player goes on the root object: clip paths start below it. The root node
// carries no pose curves; a clip's translation of the root node is its root motion (velocity
// curves, see AnimationClip.h), so a walk clip moves its body at the speed it was made with.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Animation;
class Engine;
class GameObject;

struct ModelPart {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
};

struct ModelNode {
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // The first part is drawn by the node's own object; further parts by children named
    // "NAME.1", "NAME.2", ... (one material each).
    std::vector<ModelPart> parts;
    std::vector<int> children;
};

class Model {
public:
    std::string name;
    std::vector<ModelNode> nodes;
    int root = -1;  // the loader adds a root named after the model when a file has several
    std::vector<ClipPtr> clips;

    ClipPtr FindClip(std::string_view clipName) const;
    const ModelNode* FindNode(std::string_view nodeName) const;
    // Builds the node tree as objects with transforms, mesh filters and mesh renderers under
    // `parent` (none: at the scene's top), in the rest pose; returns the root object.
    GameObject* Instantiate(Engine& engine, GameObject* parent = nullptr) const;
    void AddClipsTo(Animation& player) const;
};

using ModelPtr = std::shared_ptr<const Model>;

}  // namespace engine
