/*
 * Copies the rifle's magazine count to the display every frame and reports a failure to the level
 * controller when it reads zero with targets left.
 */
#include "UiBullets.h"

#include "GameManager_KT7.h"
#include "ObjectiveHandler.h"

#include "engine/core/Engine.h"

namespace levelplay {

void UiBullets::readMagazine() {
    rifle::Rifle* gun = gunScript.get();
    if (!gun) return;
    count = gun->magazineCount;
    if (auto* t = TotalBulletsText.get()) t->setText(std::to_string(count));
}

void UiBullets::CountBullets() { readMagazine(); }

void UiBullets::update() {
    // Without a rifle, count keeps its initial 0 or an old reading, which must not fail the level.
    if (!gunScript) return;
    readMagazine();
    ObjectiveHandler* tracker = ObjectiveHandler::instance.get();
    if (tracker && tracker->Enemies != 0 && count == 0)
        if (GameManager_KT7* controller = GameManager_KT7::instance.get()) controller->OnFail();
}

void UiBullets::describe(engine::TypeBuilder<UiBullets>& t) {
    t.field("TotalBulletsText", &UiBullets::TotalBulletsText)
        .field("gunScript", &UiBullets::gunScript)
        .state("count", &UiBullets::count);
    t.op("CountBullets", &UiBullets::CountBullets);
}

} // namespace levelplay
