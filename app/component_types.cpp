/*
 * Fills the engine's type registry so that a scene file can create components from type names. The
 * one function calls StaticType() on a fixed list of game and engine classes and drops the
 * results, since the registration is the side effect it is after. It has to run before the first
 * scene or template is loaded, because a type that nothing has asked for yet is not in the
 * registry. The include list is long because calling StaticType() needs the full class definition.
 */
#include "app/component_types.h"

#include "audio_fx/game_sound_cues.h"
#include "audio_fx/sfx_player.h"
#include "core/game_settings.h"
#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pool_master.h"
#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "core/velmora_pool.h"
#include "core/vrex_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_cue.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/break_burst.h"
#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/follow_offset.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/rope_strand.h"
#include "engine/scene/type_info.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_label.h"
#include "level/affirmation_movement.h"
#include "level/billboard.h"
#include "level/breakable_wall.h"
#include "level/collectible.h"
#include "level/end_scene_director_controller.h"
#include "level/end_scene_hair_whip.h"
#include "level/ending_area_trigger.h"
#include "level/enemy_control.h"
#include "level/enemy_movement.h"
#include "level/hair_collectible.h"
#include "level/hat_collectible.h"
#include "level/level_loader.h"
#include "level/men_animation.h"
#include "level/praise_label.h"
#include "level/razor_obstacle.h"
#include "player/hair_component_builder.h"
#include "player/hair_renderer.h"
#include "player/player_animation.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_hair_cut_collider.h"
#include "player/player_hats_control.h"
#include "player/player_manager.h"
#include "player/player_movement.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"
#include "ui/coin_collection_ui.h"
#include "ui/coin_total_text.h"
#include "ui/coins_manager.h"
#include "ui/framework/mvc_ui_controller.h"
#include "ui/framework/mvc_ui_model.h"
#include "ui/framework/mvc_ui_view.h"
#include "ui/game_start_ui_controller.h"
#include "ui/game_start_ui_model.h"
#include "ui/game_start_ui_view.h"
#include "ui/hair_meter.h"
#include "ui/in_game_ui_controller.h"
#include "ui/in_game_ui_model.h"
#include "ui/in_game_ui_view.h"
#include "ui/post_game_ui_controller.h"
#include "ui/post_game_ui_model.h"
#include "ui/post_game_ui_view.h"
#include "ui/run_coins_text.h"

namespace app {

// A new component class needs its header above and a line here. Without them it is known by name
// just when some other code has already asked for its type information, so whether a scene loads
// would depend on what ran before. A second call adds nothing, since a type joins on its first
// request. The content check loads scenes without calling this itself, so the program has to have
// done it by then.
void RegisterComponentTypes() {
    // Each type joins the registry the first time its type information is asked for.
    AffirmationMovement::StaticType();
    Billboard::StaticType();
    BreakableWall::StaticType();
    CoinCollectionUI::StaticType();
    CoinsManager::StaticType();
    Collectible::StaticType();
    EndSceneDirectorController::StaticType();
    EndSceneHairWhip::StaticType();
    EndingAreaTrigger::StaticType();
    EnemyControl::StaticType();
    EnemyMovement::StaticType();
    GameSettings::StaticType();
    GameSoundCues::StaticType();
    GameStartUIController::StaticType();
    HairCollectible::StaticType();
    HairComponentBuilder::StaticType();
    HairRenderer::StaticType();
    HatCollectible::StaticType();
    InGameUIController::StaticType();
    // The content check finds this type in a scene's JSON by the literal name "LevelLoader" and
    // reads its "_importText" field to learn which layout the scene came from, so renaming either
    // breaks that match without a compile error.
    LevelLoader::StaticType();
    MenAnimation::StaticType();
    PraiseLabel::StaticType();
    // Pooled effects carry this one in their templates; the content check compares its p_poolType
    // with the place of the pool in the manager's list.
    ObjectPoolReturner::StaticType();
    PlayerAnimation::StaticType();
    PlayerCollecting::StaticType();
    PlayerHairControl::StaticType();
    PlayerHairCutCollider::StaticType();
    PlayerHatsControl::StaticType();
    PlayerManager::StaticType();
    PlayerMovement::StaticType();
    PlayerUIControl::StaticType();
    PlayerWhipControl::StaticType();
    PostGameUIController::StaticType();
    RazorObstacle::StaticType();
    RunCoinsText::StaticType();
    CoinTotalText::StaticType();
    HairMeter::StaticType();
    SFXPlayer::StaticType();
    // The types from here to PostGameUIView sit in nested namespaces, so they are written with
    // their qualified names.
    Tobrisk::ObjectPooling::ObjectPool::StaticType();
    Tobrisk::ObjectPooling::ObjectPoolManager::StaticType();
    Tobrisk::ObjectPooling::ObjectPoolMaster::StaticType();
    Tobrisk::ObjectPooling::ObjectPooler::StaticType();
    Tobrisk::UI::MVCUIController::StaticType();
    Tobrisk::UI::MVCUIModel::StaticType();
    Tobrisk::UI::MVCUIView::StaticType();
    // The content check reaches this model from a reference field of GameStartUIController and
    // then looks for the model type on the referenced object, so a start screen needs both types
    // registered. The in-game and post-game screens are paired in the same way.
    Velmora::UI::GameStartUIModel::StaticType();
    Velmora::UI::GameStartUIView::StaticType();
    Velmora::UI::InGameUIModel::StaticType();
    Velmora::UI::InGameUIView::StaticType();
    Velmora::UI::PostGameUIModel::StaticType();
    Velmora::UI::PostGameUIView::StaticType();
    VelmoraPool::StaticType();
    VrexManager::StaticType();
    engine::Animator::StaticType();
    engine::AnimatorCue::StaticType();
    engine::AudioSource::StaticType();
    // Behaviour, and Transform further down, have no include of their own above; their
    // declarations come in through the other headers.
    engine::Behaviour::StaticType();
    engine::BlobShadow::StaticType();
    engine::BoxCollider::StaticType();
    engine::BreakBurst::StaticType();
    engine::Button::StaticType();
    engine::Camera::StaticType();
    engine::Canvas::StaticType();
    engine::CanvasGroup::StaticType();
    engine::CanvasScaler::StaticType();
    engine::CapsuleCollider::StaticType();
    engine::Collider::StaticType();
    engine::ConfigurableJoint::StaticType();
    engine::FollowCamera::StaticType();
    engine::FollowOffset::StaticType();
    engine::Graphic::StaticType();
    engine::Image::StaticType();
    engine::LineRenderer::StaticType();
    engine::MeshRenderer::StaticType();
    engine::ParticleEffect::StaticType();
    engine::PlayableDirector::StaticType();
    engine::RectTransform::StaticType();
    engine::Rigidbody::StaticType();
    engine::RopeStrand::StaticType();
    engine::SphereCollider::StaticType();
    engine::Text::StaticType();
    engine::Transform::StaticType();
    engine::WorldLabel::StaticType();
}

}  // namespace app
