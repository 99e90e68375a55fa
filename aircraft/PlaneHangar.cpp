/*
 * Swaps the scene between walking and flying. The start option and the player's trigger contact
 * both lead to Board, which places copies of the two templates; Land destroys those copies and
 * restores the walking objects. boarded_ makes a repeated call to either one do nothing.
 */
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
    // Checked before anything changes, so a failed call leaves the player on foot and Board can be
    // tried again.
    if (!plane || !cameraRig) {
        logError("no plane or camera rig template");
        return;
    }
    boarded_ = true;
    for (auto& go : onFoot)
        if (go) go->setActive(false);
    for (auto& go : inFlight)
        if (go) go->setActive(true);
    // The rig first: the plane looks it up by name when it starts, in the next frame.
    rigCopy_ = engine().instantiate(*cameraRig);
    planeCopy_ = engine().instantiate(*plane);
}

void PlaneHangar::Land() {
    if (!boarded_) return;
    boarded_ = false;
    for (engine::GameObject* copy : {planeCopy_.get(), rigCopy_.get()})
        if (copy) engine().destroy(copy);
    for (auto& go : inFlight)
        if (go) go->setActive(false);
    // The player is moved while still switched off, so it comes back already standing at the spot.
    if (engine::GameObject* spot = landingSpot.get(); spot && !onFoot.empty() && onFoot.front())
        onFoot.front()->transform().setPosition(spot->transform().position());
    for (auto& go : onFoot)
        if (go) go->setActive(true);
}

void PlaneHangar::describe(engine::TypeBuilder<PlaneHangar>& t) {
    t.field("plane", &PlaneHangar::plane)
        .field("cameraRig", &PlaneHangar::cameraRig)
        .field("onFoot", &PlaneHangar::onFoot)
        .field("inFlight", &PlaneHangar::inFlight)
        .field("landingSpot", &PlaneHangar::landingSpot)
        .field("boardAtStart", &PlaneHangar::boardAtStart)
        .state("boarded", &PlaneHangar::boarded_);
    t.op("Board", &PlaneHangar::Board).op("Land", &PlaneHangar::Land);
}

} // namespace aircraft
