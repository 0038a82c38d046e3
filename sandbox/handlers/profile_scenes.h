#pragma once
// Scenes of the health-record procedures "QueryUserHealth" and "ModifyUserHealth": each feature
// registers the scenes it keeps; the procedures hand a request to its scene's handler.
#include "sandbox/Sandbox.h"

namespace sandbox {
namespace health_scenes {

void registerQuery(int scene, Handler handler);
void registerModify(int scene, Handler handler);
// nullptr when no feature keeps the scene.
const Handler* query(int scene);
const Handler* modify(int scene);

struct SceneRegistration {
    SceneRegistration(int scene, Handler queryHandler, Handler modifyHandler) {
        if (queryHandler) registerQuery(scene, std::move(queryHandler));
        if (modifyHandler) registerModify(scene, std::move(modifyHandler));
    }
};

} // namespace health_scenes
} // namespace sandbox
