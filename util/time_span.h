#pragma once

#include <cmath>
#include <cstdint>

// A length of time, read through its day, hour, minute and second components.
// Components count whole seconds truncated toward zero, so a negative span has
// components that are all zero or negative (-90 s is 0 h, -1 min, -30 s).
class TimeSpan {
public:
    TimeSpan() = default;

    // Any number of seconds; fractions are kept in the total but not in the components.
    // A non-number reads as zero, and totals beyond what 64-bit seconds hold are clamped.
    explicit TimeSpan(double totalSeconds)
        : m_totalSeconds(std::isnan(totalSeconds) ? 0.0 : ClampSeconds(totalSeconds)) {}

    // Components may lie outside their usual ranges: (0, 0, 90, 0) is 1 hour 30 minutes.
    TimeSpan(int64_t days, int64_t hours, int64_t minutes, int64_t seconds)
        : TimeSpan(static_cast<double>(days) * k_secondsPerDay + static_cast<double>(hours) * k_secondsPerHour +
                   static_cast<double>(minutes) * k_secondsPerMinute + static_cast<double>(seconds)) {}

    static TimeSpan FromSeconds(double totalSeconds) { return TimeSpan(totalSeconds); }

    double TotalSeconds() const { return m_totalSeconds; }

    int64_t Days() const { return WholeSeconds() / k_secondsPerDay; }
    int Hours() const { return static_cast<int>(WholeSeconds() / k_secondsPerHour % 24); }
    int Minutes() const { return static_cast<int>(WholeSeconds() / k_secondsPerMinute % 60); }
    int Seconds() const { return static_cast<int>(WholeSeconds() % 60); }

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;

private:
    static constexpr int64_t k_secondsPerMinute = 60;
    static constexpr int64_t k_secondsPerHour = 60 * k_secondsPerMinute;
    static constexpr int64_t k_secondsPerDay = 24 * k_secondsPerHour;
    // 2^62 s, far past any real span, keeps the conversion to int64 defined.
    static constexpr double k_maxSeconds = 4611686018427387904.0;

    static double ClampSeconds(double s) {
        return s > k_maxSeconds ? k_maxSeconds : (s < -k_maxSeconds ? -k_maxSeconds : s);
    }

    int64_t WholeSeconds() const { return static_cast<int64_t>(m_totalSeconds); }

    double m_totalSeconds = 0.0;
};
