// Connections: subscriptions that end by themselves. A behaviour that listens while active is
// never called once it is disabled, inactive or destroyed, however it went; a callback whose
// holder died first leaves nothing to undo.
#include <gtest/gtest.h>

#include "engine/scene/connections.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Raises events and counts who hears them, before and after a listener or a holder goes away.
// Listener subscribes in its activation hook and has no code to unsubscribe, so the tests show
// that the connections are dropped for it. Two things are checked: that the handler stays silent,
// and that the event's own count returns to zero. The event and the tally g_heard are global, so a
// subscription left behind by one case would show up in the next.
StaticEvent<int> g_ping{"Test.OnPing"};
// Kept outside the listener, because several cases destroy the listener before the tally is read.
int g_heard = 0;

class Horn : public Behaviour {
    ENGINE_COMPONENT(Horn, Behaviour)
public:
    Callback<> OnHonk{"Horn.OnHonk"};
};
ENGINE_DEFINE_COMPONENT(Horn, "Horn")
void Horn::Reflect(TypeBuilder<Horn>&) {}

class Listener : public Behaviour {
    ENGINE_COMPONENT(Listener, Behaviour)
public:
    Ref<Horn> horn;
    int pings = 0, honks = 0;
    void OnActivate() override {
        Listen<&Listener::OnPing>(g_ping);
        // The horn may be null, and then just the ping is heard. The horn is also passed as the
        // callback's holder, so the connection can tell when it has died.
        if (Horn* h = horn.get()) Listen<&Listener::OnHonk>(h->OnHonk, *h);
    }
    void OnPing(int p_value) {
        pings += p_value;
        ++g_heard;
    }
    void OnHonk() { ++honks; }
};
ENGINE_DEFINE_COMPONENT(Listener, "Listener")
void Listener::Reflect(TypeBuilder<Listener>&) {}

}  // namespace

TEST(Connections, ADestroyedOrInactiveListenerIsNeverCalled) {
    // Each entry ends the listening in another way; all get the same three arguments and use what
    // they need.
    const struct {
        const char* how;
        void (*end)(World&, SceneObject&, Listener&);
    } ways[] = {
        {"disabled", [](World&, SceneObject&, Listener& l) { l.SetEnabled(false); }},
        {"its object made inactive", [](World&, SceneObject& o, Listener&) { o.SetActive(false); }},
        {"its parent made inactive",
         [](World&, SceneObject& o, Listener&) { o.transform().parent()->sceneObject().SetActive(false); }},
        {"destroyed at the end of the frame",
         [](World& w, SceneObject& o, Listener&) {
             w.Destroy(o);
             // Destroy waits for the end of the frame; a step of zero length gets there without
             // any time passing.
             w.Step(0.0f);
         }},
        {"destroyed at once", [](World& w, SceneObject& o, Listener&) { w.DestroyImmediate(o); }},
        {"its component destroyed", [](World& w, SceneObject&, Listener& l) { w.DestroyImmediate(l); }},
        {"its scene unloaded", [](World& w, SceneObject&, Listener&) { ASSERT_TRUE(w.LoadSceneNow("Empty")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        World world;
        world.RegisterScene("Empty", [](World&) {});
        world.CreateScene("S");
        // The listener sits under a parent so that one case can switch it off from above.
        SceneObject& parent = world.CreateObject("Parent");
        SceneObject& object = world.CreateObject("Listener", &parent.transform());
        auto* listener = object.AddComponent<Listener>();
        g_heard = 0;
        g_ping.Raise(1);
        // Shows that the listener was connected at all; without this, the silence afterwards would
        // prove nothing.
        ASSERT_EQ(g_heard, 1);
        way.end(world, object, *listener);
        g_ping.Raise(1);
        EXPECT_EQ(g_heard, 1);
        // The subscription has to be gone from the event, not merely skipped when it is raised.
        EXPECT_EQ(g_ping.Count(), 0u);
    }
}

TEST(Connections, ListeningAgainAfterADeactivationHearsOnce) {
    World world;
    world.CreateScene("S");
    SceneObject& object = world.CreateObject("Listener");
    auto* listener = object.AddComponent<Listener>();
    // With the first activation this makes four. If old subscriptions stayed, the ping of 2 would
    // be counted four times, giving 8.
    for (int i = 0; i < 3; ++i) {
        object.SetActive(false);
        object.SetActive(true);
    }
    g_ping.Raise(2);
    EXPECT_EQ(listener->pings, 2);
    EXPECT_EQ(g_ping.Count(), 1u);
    world.DestroyImmediate(object);
    EXPECT_EQ(g_ping.Count(), 0u);
}

// The horn dies first: its callback list goes with it, and the listener's later deactivation
// has nothing to undo there (a sanitizer build sees any touch of the freed list).
TEST(Connections, ACallbackWhoseHolderDiedFirstIsLeftAlone) {
    World world;
    world.CreateScene("S");
    SceneObject& hornObject = world.CreateObject("Horn");
    auto* horn = hornObject.AddComponent<Horn>();
    SceneObject& object = world.CreateObject("Listener");
    // Held inactive until horn is set, because activation is when the horn is read and listened
    // to.
    object.SetActive(false);
    auto* listener = object.AddComponent<Listener>();
    listener->horn = horn;
    object.SetActive(true);
    horn->OnHonk.Raise();
    EXPECT_EQ(listener->honks, 1);
    world.DestroyImmediate(hornObject);
    // Deactivation drops a connection whose list has gone with the horn. Activation then has to
    // find horn.get() null and subscribe to the ping alone.
    object.SetActive(false);
    object.SetActive(true);
    g_ping.Raise(1);
    EXPECT_EQ(listener->pings, 1);
    world.DestroyImmediate(object);
    EXPECT_EQ(g_ping.Count(), 0u);
}

// Code that is no component holds its connections itself; they end with it.
TEST(Connections, APlainHolderUnsubscribesWhenItGoes) {
    struct Counter {
        int heard = 0;
        void OnPing(int) { ++heard; }
    } counter;
    {
        // The inner block ends this object before the second ping, while counter lives on outside
        // and can still be read.
        Connections connections;
        connections.Subscribe<&Counter::OnPing>(g_ping, &counter);
        g_ping.Raise(1);
        EXPECT_EQ(connections.size(), 1u);
    }
    g_ping.Raise(1);
    EXPECT_EQ(counter.heard, 1);
    EXPECT_EQ(g_ping.Count(), 0u);
}
