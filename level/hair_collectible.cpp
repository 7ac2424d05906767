/*
 * Gives a hair pickup its colour and shows it on the material that OnCreate takes from the first
 * mesh renderer. Each activation runs Init, which either draws from the settings' palette or falls
 * back to the stored colour; both ways end in UpdateColors.
 */
#include "level/hair_collectible.h"

#include <cstddef>
#include <vector>

#include "core/game_settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

ENGINE_DEFINE_COMPONENT(HairCollectible, "HairCollectible")
void HairCollectible::Reflect(engine::TypeBuilder<HairCollectible>& type) {
    type.fields.add("m_hairColor", &HairCollectible::m_hairColor);
    type.fields.add("m_randomizeHairColor", &HairCollectible::m_randomizeHairColor);
}

namespace {

// The settings object whose empty palette has been reported, so that a level full of pickups
// says it once.
engine::Ref<GameSettings> g_reportedEmptyPalette;
}  // namespace

void HairCollectible::OnCreate() {
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>()) m_hairMat = renderer->material();
}

void HairCollectible::OnActivate() { Init(); }

void HairCollectible::Init() {
    if (m_randomizeHairColor) {
        GameSettings* settings = GameSettings::instance();
        const std::vector<::HairColor>* palette = settings ? &settings->HairColors : nullptr;
        if (palette && !palette->empty()) {
            // The draw is used directly as an index, so with 4 colours Range(0, 4) must give 0 to
            // 3: this relies on the upper bound being left out.
            const int drawn = engine::Random::Range(0, static_cast<int>(palette->size()));
            UpdateColors((*palette)[static_cast<std::size_t>(drawn)]);
            return;
        }
        // Without any settings object the singleton has already reported why.
        if (settings && g_reportedEmptyPalette.get() != settings) {
            // Shared by all pickups, so the next one to find the same palette empty stays silent.
            g_reportedEmptyPalette = settings;
            engine::Log::Warning(
                "HairCollectible: GameSettings.HairColors is empty; hair pickups keep the colour set in the level",
                name());
        }
    }
    // Passing the member makes the store a self-assignment; the call is there to put the colour on
    // the material.
    UpdateColors(m_hairColor);
}

void HairCollectible::UpdateColors(const ::HairColor& p_hairColor) {
    // Stored even without a material, so HairColor() reports a drawn colour too.
    m_hairColor = p_hairColor;
    if (!m_hairMat) return;  // no renderer: nothing shows the colour
    m_hairMat->SetColor("_BaseColor", m_hairColor.MainColor);
    m_hairMat->SetColor("_EmissionColor", m_hairColor.EmissionColor);
}

void HairCollectible::OnPickUp() { SparkleAndLeave(); }
