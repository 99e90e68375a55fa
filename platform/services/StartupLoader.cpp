/*
 * Runs one timer, "LoadNext", and loads the scene at nextBuildIndex when it ends; Begin and
 * BeginReturning differ only in the delay they give it.
 */
#include "StartupLoader.h"

#include "engine/core/Engine.h"

namespace services {

void StartupLoader::Begin() {
    if (isInvoking("LoadNext")) return;
    // A run that came back here from a stopped level must still count the wait.
    engine().time().timeScale = 1.f;
    invoke("LoadNext", waitSeconds);
}

void StartupLoader::BeginReturning() {
    // The check is on the timer both entries share, so the first call fixes the wait: after Begin,
    // this one cannot shorten it.
    if (isInvoking("LoadNext")) return;
    engine().time().timeScale = 1.f;
    invoke("LoadNext", returningWaitSeconds);
}

void StartupLoader::LoadNext() { engine().loadScene(nextBuildIndex); }

void StartupLoader::describe(engine::TypeBuilder<StartupLoader>& t) {
    t.field("waitSeconds", &StartupLoader::waitSeconds)
        .field("nextBuildIndex", &StartupLoader::nextBuildIndex)
        .field("returningWaitSeconds", &StartupLoader::returningWaitSeconds);
    t.op("Begin", &StartupLoader::Begin).op("BeginReturning", &StartupLoader::BeginReturning).op("LoadNext", &StartupLoader::LoadNext);
}

} // namespace services
