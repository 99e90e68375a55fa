#pragma once

#include "engine/base/Value.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace frontend {

// Shows which of a row of choice buttons is the chosen one: the button whose place in `options` equals the
// stored whole number under `key` gets `chosenColor` on its panel, the others `color`.
class StoredChoiceMark : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> options;
    // The store key holding the chosen option's index; an absent key reads as `fallback`.
    std::string key;
    int fallback = 0;
    engine::Color color{0.16f, 0.24f, 0.36f, 0.95f};
    engine::Color chosenColor{0.78f, 0.56f, 0.16f, 1.f};

    void update() override;

    static void describe(engine::TypeBuilder<StoredChoiceMark>& t);
};

} // namespace frontend
