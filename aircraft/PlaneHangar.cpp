#include "PlaneHangar.h"

#include "physics/Physics.h"

namespace aircraft {

void PlaneHangar::start() {
    if (boardAtStart) Board();
}

void PlaneHangar::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag == "Player") Board();
}

void PlaneHangar::Board() {
    if (boarded_) return;
    if (!plane || !cameraRig) {
        logError("no plane or camera rig template");
        return;
    }
    boarded_ = true;
    for (auto& go : onFoot)
        if (go) go->setActive(false);
    // The rig first: the plane looks it up by name when it starts, in the next frame.
    engine().instantiate(*cameraRig);
    engine().instantiate(*plane);
}

void PlaneHangar::describe(engine::TypeBuilder<PlaneHangar>& t) {
    t.field("plane", &PlaneHangar::plane)
        .field("cameraRig", &PlaneHangar::cameraRig)
        .field("onFoot", &PlaneHangar::onFoot)
        .field("boardAtStart", &PlaneHangar::boardAtStart)
        .state("boarded", &PlaneHangar::boarded_);
    t.op("Board", &PlaneHangar::Board);
}

} // namespace aircraft
