#pragma once

// Timing and figures shared by the benchmarks. Two sides run one after the other within each
// repeat, the side that goes first alternating between repeats; the ratio is taken per repeat and
// the minimum and median of the repeats are printed.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

// CPU time of this thread, user and system, in ms: on a shared machine the time spent waiting
// for a core is not either side's.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Monotonic wall-clock time in ms, for work partly done in another process (a server).
inline double wallMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

using Clock = double (*)();

inline double timeMs(const std::function<void()>& run, Clock clock = threadCpuMs)
{
    const double start = clock();
    run();
    return clock() - start;
}

struct Stats
{
    double min = 0;
    double median = 0;
};

// The median of an even count is the mean of the middle two.
inline Stats statsOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median};
}

// The figures of two sides, one pair a repeat: "ours" is the side under test, "theirs" the
// yardstick.
struct Pairs
{
    std::vector<double> ours, theirs, ratios;

    void add(double oursMs, double theirsMs)
    {
        ours.push_back(oursMs);
        theirs.push_back(theirsMs);
        ratios.push_back(oursMs / theirsMs);
    }
    Stats oursStats() const { return statsOf(ours); }
    Stats theirsStats() const { return statsOf(theirs); }
    Stats ratioStats() const { return statsOf(ratios); }
};

// Runs both sides of repeat `repeat` (each returns its time), ours first on even repeats.
inline void sideBySide(int repeat, Pairs& pairs, const std::function<double()>& ours,
                       const std::function<double()>& theirs)
{
    double o = 0;
    double t = 0;
    if (repeat % 2 == 0) {
        o = ours();
        t = theirs();
    } else {
        t = theirs();
        o = ours();
    }
    pairs.add(o, t);
}

// `repeats` repeats of both sides timed by `clock`, `prepare` (not timed) before each side.
inline Pairs compareSides(int repeats, const std::function<void()>& prepare,
                          const std::function<void()>& ours, const std::function<void()>& theirs,
                          Clock clock = threadCpuMs)
{
    Pairs pairs;
    const auto timed = [&](const std::function<void()>& side) {
        return [&prepare, &side, clock] {
            if (prepare)
                prepare();
            return timeMs(side, clock);
        };
    };
    for (int r = 0; r < repeats; ++r)
        sideBySide(r, pairs, timed(ours), timed(theirs));
    return pairs;
}

// One line: each side's min / median and the per-repeat ratio's.
inline void printPairs(const char* name, const char* oursName, const char* theirsName,
                       const Pairs& pairs, const char* goal)
{
    const Stats o = pairs.oursStats(), t = pairs.theirsStats(), q = pairs.ratioStats();
    std::printf("%-44s %s %9.3f / %9.3f ms  %s %9.3f / %9.3f ms  ratio %5.2f / %5.2f  "
                "(min / median; goal %s)\n",
                name, oursName, o.min, o.median, theirsName, t.min, t.median, q.min, q.median,
                goal);
    std::fflush(stdout);
}

} // namespace bench
