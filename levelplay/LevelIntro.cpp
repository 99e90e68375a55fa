#include "LevelIntro.h"

#include "ObjectiveHandler.h"

#include "engine/core/Engine.h"

namespace levelplay {

void LevelIntro::onEnable() {
    if (finished) return;
    if (CamDummie && DontRotate)
        if (engine::Camera* cam = Cam.get()) cam->transform().setRotation(CamDummie->transform().rotation());
    for (auto& go : ToEnable)
        if (go) go->setActive(true);
    // Being enabled again while the timer is pending keeps the first timer, so the delay does not
    // start over.
    if (!isInvoking("EndIntro")) invoke("EndIntro", delay);
}

void LevelIntro::EndIntro() {
    if (finished) return;
    // Set before the tracker is started, because ObjectiveHandler reads this flag to decide
    // whether an intro still holds back the count.
    finished = true;
    for (auto& go : ToEnable)
        if (go) go->setActive(false);
    if (ObjectiveHandler* tracker = ObjectiveHandler::instance.get()) tracker->InitObjeiveMech();
    else logError("no ObjectiveHandler in the scene");
    // The engine removes whole objects only; a finished intro stays switched off.
    setEnabled(false);
}

void LevelIntro::describe(engine::TypeBuilder<LevelIntro>& t) {
    t.field("Cam", &LevelIntro::Cam)
        .field("ToEnable", &LevelIntro::ToEnable)
        .field("CamDummie", &LevelIntro::CamDummie)
        .field("DontRotate", &LevelIntro::DontRotate)
        .field("delay", &LevelIntro::delay)
        .state("finished", &LevelIntro::finished);
    t.op("EndIntro", &LevelIntro::EndIntro);
}

} // namespace levelplay
