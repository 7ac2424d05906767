#pragma once
// Canvas: the root of a screen overlay. A root canvas (one whose parent has no RectTransform;
// normally a root object) makes its own RectTransform span the screen in canvas units: it sits
// at the screen's centre with the scale factor of its CanvasScaler (1 without one), so that the
// canvas's world space is screen pixels with the origin at the lower-left corner, while its
// children lay out in canvas units (a 1080 x 1920 reference screen, say).
//
// Drawing order: root canvases by ascending sortingOrder, equal ones in hierarchy order; within
// a canvas, depth first in hierarchy order (a parent before its children, earlier siblings
// first). What comes later draws on top and is hit first by pointers. A canvas below another
// canvas's rects is part of that canvas.
#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"

namespace engine {

class Graphic;
class RectTransform;
class World;

class Canvas final : public Behaviour {
    ENGINE_COMPONENT(Canvas, Behaviour)

public:
    int sortingOrder = 0;

    // Adds the RectTransform when the object has none.
    void OnCreate() override;
    // Lists and unlists the canvas with the world's render system, so that finding the
    // canvases never walks the level.
    void OnActivate() override;
    void OnDeactivate() override;

    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    // From an enabled CanvasScaler on this object; 1 without one.
    float scaleFactor() const;

    // Fits a root canvas to the screen and brings every rect below it up to date.
    void UpdateLayout();
    // Active and enabled graphics of this canvas in drawing order (appended).
    void CollectGraphics(std::vector<Graphic*>& out) const;

    // Active and enabled root canvases in drawing order (replaces the contents of `out`).
    static void CollectRootCanvases(const World& world, std::vector<Canvas*>& out);

private:
    friend class RectTransform;
    friend class RenderSystem;
    void FitToScreen(RectTransform& rect) const;

    std::int32_t m_renderSlot = -1;
};

}  // namespace engine
