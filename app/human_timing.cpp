/*
 * Checks the touches of a script against a person's limits, and makes a copy of a script with its
 * touches shifted at random. The check is a single walk that remembers when each finger last
 * landed and lifted. The shifting keeps new times in an array beside the unchanged input: it moves
 * the touches, holds drags inside their presses, keeps a quit at the end and sorts last, because
 * the earlier passes address events by their input index.
 */
#include "app/human_timing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

#include "app/input_recorder.h"

namespace app {
namespace {

using Kind = InputEvent::Kind;

// splitmix64: the same offsets from the same seed with any compiler and library.
class Draw {
public:
    explicit Draw(std::uint64_t p_seed) : m_state(p_seed) {}
    // Evenly from -p_range to p_range.
    double Offset(double p_range) {
        m_state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits, as many as a double holds exactly, give a value from 0 to just under 1;
        // 0.5 becomes no offset and 0 becomes -p_range.
        const double unit = static_cast<double>(z >> 11) * 0x1.0p-53;
        return (unit * 2.0 - 1.0) * p_range;
    }

private:
    std::uint64_t m_state;
};

bool FingerEvent(Kind p_kind) { return p_kind == Kind::Down || p_kind == Kind::Drag || p_kind == Kind::Up; }

std::string Breach(int p_pointer, const char* p_what, double p_seconds, double p_at) {
    char text[128];
    std::snprintf(text, sizeof text, "pointer %d: %s of %.3f s at %.3f s", p_pointer, p_what, p_seconds, p_at);
    return text;
}

}  // namespace

std::string PersonsLimitsBreach(const InputScript& p_script) {
    // Decimal times are inexact in binary, so 12.38 - 12.30 may fall a hair short of 0.08 and must
    // still pass.
    constexpr double kSlack = 1e-9;
    std::array<double, InputRecorder::kPointers> downAt{};
    std::array<double, InputRecorder::kPointers> upAt;
    // Minus infinity makes the lift before a finger's first landing endlessly long, so that
    // landing passes.
    upAt.fill(-std::numeric_limits<double>::infinity());
    std::array<bool, InputRecorder::kPointers> down{};
    for (const InputEvent& e : p_script.events) {
        if (e.pointer < 0 || e.pointer >= InputRecorder::kPointers) continue;
        const auto p = static_cast<std::size_t>(e.pointer);
        if (e.kind == Kind::Down && !down[p]) {
            // A finger lifted at 2.00 s that lands again at 2.05 s is reported as "a lift of 0.050
            // s at 2.050 s".
            if (e.time - upAt[p] < kMinLiftSeconds - kSlack)
                return Breach(e.pointer, "a lift", e.time - upAt[p], e.time);
            down[p] = true;
            downAt[p] = e.time;
        } else if (e.kind == Kind::Up && down[p]) {
            if (e.time - downAt[p] < kMinPressSeconds - kSlack)
                return Breach(e.pointer, "a press", e.time - downAt[p], e.time);
            down[p] = false;
            upAt[p] = e.time;
        }
    }
    return {};
}

InputScript WithPersonsJitter(const InputScript& p_script, std::uint64_t p_seed, double p_jitter) {
    const std::vector<InputEvent>& in = p_script.events;
    const std::size_t n = in.size();
    Draw draw(p_seed);
    std::vector<double> at(n);

    // Each touch's offset, and the press each drag belongs to.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::array<std::size_t, InputRecorder::kPointers> pressOf;
    pressOf.fill(kNone);
    std::array<std::size_t, InputRecorder::kPointers> lastDrag;
    lastDrag.fill(kNone);
    std::vector<std::size_t> downOf(n, kNone);  // for a drag or a lift: its press's down event
    double lastButton = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const InputEvent& e = in[i];
        if (!FingerEvent(e.kind) || e.pointer < 0 || e.pointer >= InputRecorder::kPointers) {
            at[i] = e.time;
            if (e.kind == Kind::Press) lastButton = e.time;
            continue;
        }
        const auto p = static_cast<std::size_t>(e.pointer);
        const std::size_t previous = lastDrag[p];
        // The gap is measured between the input times, so a shift cannot split a swipe or join
        // two.
        const bool sameSwipe =
            e.kind == Kind::Drag && previous != kNone && e.time - in[previous].time <= kSwipeGapSeconds;
        // A drag that continues a swipe takes over the shift its predecessor ended up with, the
        // button limit included, and draws nothing. If a drag at 3.00 s went to 3.02 s, the next
        // one at 3.03 s goes to 3.05 s.
        const double shifted = sameSwipe ? e.time + (at[previous] - in[previous].time) : e.time + draw.Offset(p_jitter);
        // A person moves from the button to the game; no touch lands before the button is pressed.
        at[i] = std::max(shifted, lastButton + kSwipeGapSeconds);
        if (e.kind == Kind::Down) {
            pressOf[p] = i;
            // A new landing ends the swipe, so its first drag draws an offset of its own.
            lastDrag[p] = kNone;
        } else {
            downOf[i] = pressOf[p];
            lastDrag[p] = e.kind == Kind::Drag ? i : kNone;
            if (e.kind == Kind::Up) pressOf[p] = kNone;
        }
    }
    // Drags stay inside their press: after its landing, before its lift.
    std::vector<std::size_t> upOf(n, kNone);  // for a down: its lift
    // Lifts come later in the script than their drags, so they can be matched to their landings
    // only after the first pass.
    for (std::size_t i = 0; i < n; ++i)
        if (in[i].kind == Kind::Up && downOf[i] != kNone) upOf[downOf[i]] = i;
    for (std::size_t i = 0; i < n; ++i) {
        if (in[i].kind != Kind::Drag || downOf[i] == kNone) continue;
        const std::size_t down = downOf[i];
        // A landing shifted to 5.04 s pulls a drag at 5.03 s along to 5.041 s. Without a lift,
        // this lower bound is the only one.
        at[i] = std::max(at[i], at[down] + 1e-3);
        if (upOf[down] != kNone) at[i] = std::min(at[i], at[upOf[down]] - 1e-3);
    }
    // The play's end stays last.
    const double last = n ? *std::max_element(at.begin(), at.end()) : 0.0;
    // If a lift moved to 10.03 s, a quit at 10.00 s moves there too; the stable sort keeps it
    // behind the lift it follows in the input.
    for (std::size_t i = 0; i < n; ++i)
        if (in[i].kind == Kind::Quit) at[i] = std::max(at[i], last);

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Drags held to the same limit can share one time, and stability keeps them in script order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return at[a] < at[b]; });
    InputScript out;
    for (std::size_t i : order) {
        InputEvent e = in[i];
        // Raising negative times to 0 after the sort keeps the order, and ParseInputScript would
        // refuse them.
        e.time = std::max(at[i], 0.0);
        out.events.push_back(std::move(e));
    }
    return out;
}

}  // namespace app
