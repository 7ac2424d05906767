#pragma once
// PlayerHairControl: the hair's normalised length (0 = no hair, 1 = full) and colour. Every
// length change is shown in three places: the strands' fill amount, the reach point announced
// to the whip (OnHairLengthUpdate) and the follow camera's offset, eased from where it stands.
// At the finish the length picks the multiplier man the hair aims at and the end scene.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/hair_color.h"
#include "engine/events/static_event.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class FollowCamera;
class FollowOffset;
class Material;
class MeshRenderer;
class RopeStrand;
}  // namespace engine
class PlayerHairCutCollider;

class PlayerHairControl : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerHairControl, engine::Behaviour)

    std::vector<engine::Ref<engine::RopeStrand>> m_hairRopes;  // scene content; never driven here
    engine::Ref<engine::MeshRenderer> m_meshHairRenderer;
    std::shared_ptr<engine::Material> m_hairMat;  // shared by every strand on purpose
    HairColor m_initHairColor;
    engine::Ref<engine::FollowCamera> m_mainVCam;
    engine::Ref<engine::FollowOffset> m_mainVCamTransposer;

public:
    static inline engine::StaticEvent<engine::Vector3> OnHairLengthUpdate{"PlayerHairControl.OnHairLengthUpdate"};

private:
    engine::RoutineHandle m_hairCamUpdateRoutine;
    float m_camUpdateSpeed = 2.0f;  // offset units per second
    engine::Vector3 m_minOffset{0.0f, 4.5f, -7.0f};
    engine::Vector3 m_maxOffset{0.0f, 4.6f, -8.6f};
    float m_maxHairPercentageCamOffset = 0.7f;
    std::shared_ptr<engine::Material> m_meshHairMat;  // the mesh renderer's own instance

public:
    float MaxHairShaderFillAmount = 20.0f;
    float InitialHairLengthPercentage = 0.1f;
    float HairExtensionStep = 0.1f;

private:
    float m_normalizedLength = 0.1f;
    engine::Ref<PlayerHairCutCollider> m_cutCollider;

public:
    // One pickup's worth longer. Does nothing unless the game runs (the object is active in a
    // world) and this component is enabled. Also the content command "ExtendHair".
    void ExtendHair();
    // Three pickups' worth shorter, then the cut sound. Also the content command "TrimHair".
    void TrimHair();
    void UpdateHairColor(const HairColor& m_hairColor);

    float normalizedLength() const { return m_normalizedLength; }

    void OnCreate() override;
    void OnActivate() override;

private:
    void OnPlayerEndEnter();
    void OnObstacleHit();
    void OnWhipStart();
    void OnWhipEnd();
    void OnLevelRestart();
    void OnPlayerReachEndScenePosition();
    void OnBuzzSawHit(engine::Vector3 p_point);
    void OnRazorHit(engine::Vector3 p_point);

    // Saws and razors: the hair behind the player spans kFullHairWorldLength units along the
    // world back axis at length 1; a contact beyond the tip is ignored.
    void CutHairAt(engine::Vector3 p_point);
    std::int32_t GetPlayerMultiplierIndex() const;
    void UpdateHairLength();
    void UpdateCameras();
    engine::Routine MoveCamToNewOffset(engine::Vector3 p_from, engine::Vector3 p_to);

    static constexpr float kFullHairWorldLength = 11.0f;
    // The reach point lies this many units ahead per unit of length.
    static constexpr float kReachPerLength = 10.0f;
};
