/*
 * Builds a screen text for a sign in OnStart and ties its life to the sign's. The text is a child
 * of the canvas, not of the sign, so activation, deactivation and destruction have to be passed on
 * by hand through m_label.
 */
#include "level/praise_label.h"

#include <cmath>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_label.h"

ENGINE_DEFINE_COMPONENT(PraiseLabel, "PraiseLabel")
void PraiseLabel::Reflect(engine::TypeBuilder<PraiseLabel>& type) {
    type.fields.add("words", &PraiseLabel::words);
    type.fields.add("offset", &PraiseLabel::offset);
    type.fields.add("maxDistance", &PraiseLabel::maxDistance);
    type.fields.add("fontSize", &PraiseLabel::fontSize);
    type.fields.add("color", &PraiseLabel::color);
}

const std::string& PraiseLabel::WordAt(const std::vector<std::string>& p_words, float p_z) {
    static const std::string kNone;
    // kNone is static so that the returned reference stays valid after the call.
    if (p_words.empty()) return kNone;
    // The sign of z is dropped and the word changes every 7 units. At z = -15 the step is
    // floor(2.14) = 2, the third word; at z = 30 it is 4, which wraps to the first of four words.
    const double step = std::floor(std::fabs(static_cast<double>(p_z)) / 7.0);  // a new word every few rows
    return p_words[static_cast<std::size_t>(std::fmod(step, static_cast<double>(p_words.size())))];
}

void PraiseLabel::OnStart() {
    // A second start must not leave two texts on the canvas.
    if (m_label) return;
    std::vector<engine::Canvas*> canvases;
    engine::Canvas::CollectRootCanvases(world(), canvases);
    if (canvases.empty()) return;
    engine::SceneObject& object = world().CreateObject("Praise", &canvases.front()->transform());
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetSizeDelta({420.0f, 100.0f});
    // Starts out of view, so the text does not show at the canvas corner before WorldLabel first
    // places it.
    rect->SetAnchoredPosition({engine::WorldLabel::kOffScreen, engine::WorldLabel::kOffScreen});
    auto* text = object.AddComponent<engine::Text>();
    text->text = WordAt(words, transform().position().z);
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = color;
    text->raycastTarget = false;
    auto* follow = object.AddComponent<engine::WorldLabel>();
    follow->target = &transform();
    follow->offset = offset;
    follow->maxDistance = maxDistance;
    m_label = &object;
}

void PraiseLabel::OnActivate() {
    // Null when the sign is activated before OnStart has made the text.
    if (engine::SceneObject* object = m_label.get()) object->SetActive(true);
}

void PraiseLabel::OnDeactivate() {
    if (engine::SceneObject* object = m_label.get()) object->SetActive(false);
}

void PraiseLabel::OnDestroyed() {
    if (engine::SceneObject* object = m_label.get()) world().Destroy(*object);
}
