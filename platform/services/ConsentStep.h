#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace services {

class StartupLoader;

// The consent panel of the start-up scene: says what the game keeps on this device and records locally. Accept
// remembers the answer (and saves it at once); later launches skip the panel and go straight to the wait.
// Privacy opens the privacy text, which comes back here.
class ConsentStep : public engine::Behaviour {
public:
    // The panel with its text and the Accept and Privacy buttons.
    engine::Ref<engine::GameObject> panel;
    // The wait that follows the consent step.
    engine::Ref<StartupLoader> loader;
    // The scene with the privacy text; default "Privacy".
    std::string privacyScene = "Privacy";

    // True once the player has accepted, on this launch or an earlier one.
    bool accepted = false;

    void start() override;

    void Accept();
    void Privacy();

    static void describe(engine::TypeBuilder<ConsentStep>& t);

private:
    void proceed();
};

// The services layer's own key: 1 once the player accepted the consent panel.
inline constexpr const char* consentKey = "ServicesConsent";

} // namespace services
