// The cues heard from the game's events: each pickup, the finish once a run, the end scene's
// whip signal, one fall per man as he goes over, and victory or defeat; nothing once inactive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/game_sound_cues.h"
#include "audio_fx_fixture.h"
#include "engine/animation/named_call.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "player/player_collecting.h"
#include "player/player_movement.h"

namespace {

using Strings = std::vector<std::string>;

// Raises the game's events by hand and reads back which sounds the cue component asked the
// recording audio device to play. The fixture adds a player, two men and the cue object to the
// base scene, then empties the device's record, so each test compares everything played since
// setup, in order. Falls have no event: a test tips a man and steps the world so that his rotation
// can be noticed.
class GameSoundCuesTest : public AudioFxTest {
protected:
    GameSoundCuesTest() {
        engine::SceneObject& player = world.CreateObject("Player");
        collecting = player.AddComponent<PlayerCollecting>();
        for (int i = 0; i < 2; ++i) men.push_back(&world.CreateObject("Man " + std::to_string(i)).transform());
        cuesObject = &world.CreateObject("EndSceneDirector");
        cuesObject->SetActive(false);  // filled before it activates, as a loaded scene would be
        cues = cuesObject->AddComponent<GameSoundCues>();
        // Hair pickups are raised on this one instance, unlike the static events, so the listener
        // needs the pointer before it activates.
        cues->Collecting = collecting;
        for (engine::Transform* man : men) cues->MultiplierMen.emplace_back(man);
        cuesObject->SetActive(true);
        Step();
        audio.Clear();
    }

    // Sets an absolute lean rather than adding to the last one: 60 and then 85 leaves the man at
    // 85 degrees, not 145.
    void Tip(int p_man, float p_degrees) {
        men[static_cast<std::size_t>(p_man)]->SetLocalRotation(engine::Quaternion::Euler(-p_degrees, 0, 0));
    }

    PlayerCollecting* collecting = nullptr;
    std::vector<engine::Transform*> men;
    engine::SceneObject* cuesObject = nullptr;
    GameSoundCues* cues = nullptr;
};

TEST_F(GameSoundCuesTest, EachMomentPlaysItsKindOnTheEffectsChannel) {
    collecting->OnHairCollect.Raise(HairColor{});
    PlayerCollecting::OnHatPickup.Raise(1);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EndingAreaTrigger::OnPlayerEnter.Raise();  // a second collider of the player: still one cue
    // The method is looked up by this string, so its spelling must match the name the component
    // answers to.
    engine::CallNamedMethod(*cuesObject, "OnEnScenePlayerHairWhip", engine::Value{});
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    EndSceneDirectorController::OnEndSceneFinish.Raise(false);
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:HairPickup", "SFX:HatPickup", "SFX:FinishLine", "SFX:EndSceneWhip",
                                         "SFX:Victory", "SFX:Defeat"}));
    EXPECT_EQ(channel(SFXPlayer::SFXChannel::SFX).pitch(), 1.0f);
}

TEST_F(GameSoundCuesTest, EachManIsHeardOnceAsHeGoesOverInTheEndScene) {
    Tip(1, 90);  // over before the end scene: not this scene's fall
    Step();
    EXPECT_TRUE(Calls("oneshot").empty()) << "no men are watched during the run";
    // Starts the watch. Man 1 already lies at 90 degrees and must stay silent, so the single
    // MenFall expected below belongs to man 0.
    PlayerMovement::OnPlayerReachEndScenePosition.Raise();
    Tip(0, 30);
    Step();
    EXPECT_TRUE(Calls("oneshot").empty()) << "a lean of 30 degrees is no fall";
    Tip(0, 60);
    // Several frames at 60 degrees, then one at 85, must still add up to one cue.
    Step(3);
    Tip(0, 85);
    Step();
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:MenFall"}));
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    Tip(0, 0);
    Step();
    Tip(0, 85);
    Step();
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:MenFall", "SFX:Victory"})) << "the watch ends with the scene";
}

TEST_F(GameSoundCuesTest, AnInactiveCueListenerHearsNothing) {
    cuesObject->SetActive(false);
    collecting->OnHairCollect.Raise(HairColor{});
    PlayerCollecting::OnHatPickup.Raise(0);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    EXPECT_TRUE(Calls("oneshot").empty());
    // The record is not cleared here, so the single FinishLine expected below also shows that the
    // four events raised while inactive left nothing behind.
    cuesObject->SetActive(true);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:FinishLine"})) << "once a run, counted again from activation";
}

}  // namespace
