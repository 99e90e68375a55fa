#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace controls {

// A weapon carousel of a fixed number of icons on a UI panel: the arrow buttons step through them, wrapping at
// both ends. weapontoggler (3 icons) and weapontoggler1 (4) are this one behaviour with their own counts.
class IconCarousel : public engine::Behaviour {
public:
    // The icons in carousel order; exactly iconCount().
    std::vector<engine::Ref<engine::GameObject>> icons;
    // Index of the icon shown; 0 unless the scene sets another.
    std::int32_t i = 0;

    int iconCount() const { return iconCount_; }

    void start() override;
    void arrowforward();
    void arrowbackward();
    // Wraps i into 0..iconCount()-1, logs it and shows the matching icon.
    void changer();

    // The fields and operations, for each carousel type's own describe.
    template <typename T>
    static void describeCarousel(engine::TypeBuilder<T>& t) {
        t.field("icons", static_cast<std::vector<engine::Ref<engine::GameObject>> T::*>(&T::icons));
        t.field("i", static_cast<std::int32_t T::*>(&T::i));
        t.op("arrowforward", static_cast<void (T::*)()>(&T::arrowforward));
        t.op("arrowbackward", static_cast<void (T::*)()>(&T::arrowbackward));
        t.op("changer", static_cast<void (T::*)()>(&T::changer));
    }

protected:
    explicit IconCarousel(int iconCount) : iconCount_(iconCount) {}

private:
    int iconCount_;
};

} // namespace controls
