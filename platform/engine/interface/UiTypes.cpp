/*
 * Tells the type registry what scene data can set and call on the UI components and on
 * AudioSource. The describe() methods bind names to members and operations, and registerUiTypes()
 * adds the types under their own names. Scenes and bindings refer to these strings, so renaming
 * one breaks the data that uses it.
 */
#include "UiTypes.h"

#include "Gui.h"
#include "UiPointer.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Audio.h"
#include "Ui.h"

namespace engine {

void UiCanvas::describe(TypeBuilder<UiCanvas>& t) {
    t.field("sortOrder", &UiCanvas::sortOrder)
        .field("referenceResolution", &UiCanvas::referenceResolution);
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("offsetMin", &UiRect::offsetMin)
        .field("offsetMax", &UiRect::offsetMax);
}

void UiText::describe(TypeBuilder<UiText>& t) {
    t.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment);
    t.op("SetText", &UiText::setText);
}

void UiImage::describe(TypeBuilder<UiImage>& t) {
    t.field("color", &UiImage::color)
        .field("texture", &UiImage::texture)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillAmount", &UiImage::fillAmount_);
    // Takes a number, so a slider binding without an argument passes its new value here. The
    // operation clamps through the setter, while the fillAmount field is the bare member.
    t.op("SetFillAmount", &UiImage::setFillAmount);
}

void UiPanel::describe(TypeBuilder<UiPanel>& t) { t.field("color", &UiPanel::color); }

void UiButton::describe(TypeBuilder<UiButton>& t) {
    t.field("interactable", &UiButton::interactable).field("onClick", &UiButton::onClick);
    // The pointer sets these two at run time, so they are described as state and not as fields.
    t.state("hovered", &UiButton::hovered).state("pressed", &UiButton::pressed);
}

// The value field is the bare value_, so writing it neither clamps nor notifies; attached() later
// brings it into the range. The SetValue operation goes through setValue(), which does both.
void UiSlider::describe(TypeBuilder<UiSlider>& t) {
    t.field("minValue", &UiSlider::minValue)
        .field("maxValue", &UiSlider::maxValue)
        .field("wholeNumbers", &UiSlider::wholeNumbers)
        .field("interactable", &UiSlider::interactable)
        .field("value", &UiSlider::value_)
        .field("onValueChanged", &UiSlider::onValueChanged);
    t.op("SetValue", &UiSlider::setValue);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute_)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("category", &AudioSource::category);
    t.op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("SetVolume", &AudioSource::setVolume)
        .op("SetMute", &AudioSource::setMute);
}

void registerUiTypes(TypeRegistry& registry) {
    // Makes the GUI and the pointer as a service of the engine, ahead of their first use.
    registry.services.push_back([](Engine& engine) {
        gui(engine);
        uiPointer(engine);
    });
    registry.add<UiCanvas>("UiCanvas");
    registry.add<UiRect>("UiRect");
    registry.add<UiText>("UiText");
    registry.add<UiImage>("UiImage");
    registry.add<UiPanel>("UiPanel");
    registry.add<UiButton>("UiButton");
    // Describes no fields, but is registered so that scene data can name it.
    registry.add<UiPassThrough>("UiPassThrough");
    registry.add<UiSlider>("UiSlider");
    registry.add<AudioSource>("AudioSource");
}

} // namespace engine
