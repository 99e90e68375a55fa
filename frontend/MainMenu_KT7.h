#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>

namespace frontend {

// The main menu: play, continue, rate, more apps, the master volume and a confirmed exit. Its operations are
// bound to the scene's buttons and to the volume slider; the click plays on the object's own audio source.
class MainMenu_KT7 : public engine::Behaviour {
public:
    // The exit confirmation with its Yes and No buttons; hidden at first by the scene.
    engine::Ref<engine::GameObject> dialogexit;
    // The Play, rate and Exit buttons.
    engine::Ref<engine::GameObject> play;
    engine::Ref<engine::GameObject> feedback;
    engine::Ref<engine::GameObject> exitbt;
    // The click of every button.
    std::shared_ptr<engine::AudioClip> buttonSound;

    // Stores full volume on a first launch, then applies the stored volume.
    void start() override;

    void Play();
    void Continue();
    void FeedBack();
    void moreapps();
    void Exit();
    void ButtonNo();
    void ButtonYes();
    // The volume slider's new value becomes the master volume and is stored (no click).
    void SetSound(float value);
    // Our extra button: the item picker and mode screens, by name.
    void OpenItemPicker();

    static void describe(engine::TypeBuilder<MainMenu_KT7>& t);

private:
    void click();
    void showMenu(bool menu);
};

} // namespace frontend
