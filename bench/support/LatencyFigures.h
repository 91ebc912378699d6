#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace plovaxen::bench {

// Request latencies as the benchmarks report them: p50, p99 and the slowest, in milliseconds.
class LatencyFigures {
public:
    void add(qint64 nanoseconds) {
        nanos_.push_back(nanoseconds);
        sorted_ = false;
    }
    int count() const { return int(nanos_.size()); }

    // The latency below which `fraction` of the requests stayed (nearest rank), in ms.
    double percentileMs(double fraction) {
        if (nanos_.empty()) return 0;
        if (!sorted_) std::sort(nanos_.begin(), nanos_.end());
        sorted_ = true;
        const auto index = size_t(fraction * double(nanos_.size() - 1) + 0.5);
        return double(nanos_[index]) / 1e6;
    }

    // "<indent>latency p50  0.123 ms", then p99 and max, one a line.
    void print(const char* indent) {
        std::printf("%slatency p50  %.3f ms\n", indent, percentileMs(0.50));
        std::printf("%slatency p99  %.3f ms\n", indent, percentileMs(0.99));
        std::printf("%slatency max  %.3f ms\n", indent, percentileMs(1.0));
    }

private:
    std::vector<qint64> nanos_;
    bool sorted_ = true;
};

}  // namespace plovaxen::bench
