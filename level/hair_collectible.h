#pragma once
// HairCollectible: a pickup that lengthens the player's hair and gives it its colour. Its own
// material (the instance of the first mesh renderer on its object or below) shows the colour
// it carries; with m_randomizeHairColor on, that colour is drawn from GameSettings.HairColors
// each time the pickup becomes active.
//
// An empty palette has nothing to draw: the pickup keeps the colour set in the level and logs
// one warning per settings object, however many pickups draw.
#include <memory>

#include "core/hair_color.h"
#include "level/collectible.h"

namespace engine {
class Material;
}

class HairCollectible : public Collectible {
    ENGINE_COMPONENT(HairCollectible, Collectible)

    // Named with :: inside the class: the member function HairColor() hides the type here.
    ::HairColor m_hairColor;
    bool m_randomizeHairColor = true;
    std::shared_ptr<engine::Material> m_hairMat;

public:
    // The colour this pickup carries.
    const ::HairColor& HairColor() const { return m_hairColor; }

    // Stores the colour and shows it on the material ("_BaseColor", "_EmissionColor").
    void UpdateColors(const ::HairColor& p_hairColor);

    void OnPickUp() override;

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    void Init();
};
