/*
 * Advances a picture's fill by a tenth of the frame time each update and writes the result as a
 * percentage.
 */
#include "circlefill.h"

#include "engine/base/Numbers.h"

namespace range {

void circlefill::update() {
    engine::UiImage* image = img.get();
    engine::UiText* text = loadingtext.get();
    if (!image || !text) {
        // One line for the missing piece, not one per frame.
        if (!reported_) logError("img or loadingtext is not set");
        reported_ = true;
        return;
    }
    // A 0.02 s frame adds 0.002, so an empty picture needs about 500 such frames.
    image->setFillAmount(image->fillAmount() + engine().time().deltaTime / 10.f);
    text->setText(engine::formatCustom(image->fillAmount(), "0%"));
    // Runs after the percentage is set, so above 0.99 "Done!" replaces it within the same frame.
    if (image->fillAmount() > 0.99f) text->setText("Done!");
}

void circlefill::describe(engine::TypeBuilder<circlefill>& t) {
    t.field("img", &circlefill::img).field("loadingtext", &circlefill::loadingtext);
}

} // namespace range
