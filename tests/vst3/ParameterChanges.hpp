// A host's list of parameter changes for one block: the input list the host fills, or the output
// list the processor fills (it announces latency changes there).
#pragma once

#include "tests/vst3/ComObject.hpp"
#include "travesty/audio_processor.h"

#include <deque>
#include <utility>
#include <vector>

namespace mirrafex::vst3test {

class ParameterChanges {
public:
    ParameterChanges() = default;
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    v3_param_changes** handle() { return reinterpret_cast<v3_param_changes**>(&handle_); }
    // Queues a change of one parameter at a sample offset, as a host does for automation.
    void add(v3_param_id id, int32_t offset, double normalized);
    // The last value given for a parameter, or a negative number when there is none.
    double lastValue(v3_param_id id) const;

private:
    class Queue {
    public:
        explicit Queue(v3_param_id id)
            : id_(id)
        {
        }
        v3_param_value_queue** handle() { return reinterpret_cast<v3_param_value_queue**>(&handle_); }
        v3_param_id id() const { return id_; }
        void add(int32_t offset, double value) { points_.emplace_back(offset, value); }
        bool empty() const { return points_.empty(); }
        double last() const { return points_.back().second; }

    private:
        struct Table {
            v3_funknown unknown;
            v3_param_value_queue queue;
        };
        static v3_param_id V3_API getParamId(void* self);
        static int32_t V3_API getPointCount(void* self);
        static v3_result V3_API getPoint(void* self, int32_t idx, int32_t* offset, double* value);
        static v3_result V3_API addPoint(void* self, int32_t offset, double value, int32_t* idx);

        static const Table kTable;
        ComHandle<Queue, Table> handle_ {&kTable, this};
        v3_param_id id_;
        std::vector<std::pair<int32_t, double>> points_;
    };

    struct Table {
        v3_funknown unknown;
        v3_param_changes changes;
    };
    Queue& queueFor(v3_param_id id, int32_t* index);
    static int32_t V3_API getParamCount(void* self);
    static v3_param_value_queue** V3_API getParamData(void* self, int32_t idx);
    static v3_param_value_queue** V3_API addParamData(void* self, v3_param_id* id, int32_t* index);

    static const Table kTable;
    ComHandle<ParameterChanges, Table> handle_ {&kTable, this};
    std::deque<Queue> queues_; // a deque keeps each queue's address while more are added
};

} // namespace mirrafex::vst3test
