/*
 * Implements a host's parameter change list and its per-parameter queues over two COM tables.
 * Tests fill it with add(), and the processor fills it through addParamData and addPoint; both
 * paths go through queueFor, so each parameter id owns exactly one queue. getParamCount and
 * getParamData let the processor walk the queues by index, and lastValue reads a parameter's
 * newest point back for assertions.
 */
#include "tests/vst3/ParameterChanges.hpp"

namespace mirrafex::vst3test {

const ParameterChanges::Table ParameterChanges::kTable = {
    SingleInterface<v3_param_changes_iid>::kUnknown,
    {ParameterChanges::getParamCount, ParameterChanges::getParamData, ParameterChanges::addParamData},
};

const ParameterChanges::Queue::Table ParameterChanges::Queue::kTable = {
    SingleInterface<v3_param_value_queue_iid>::kUnknown,
    {Queue::getParamId, Queue::getPointCount, Queue::getPoint, Queue::addPoint},
};

void ParameterChanges::add(v3_param_id id, int32_t offset, double normalized)
{
    queueFor(id, nullptr).add(offset, normalized);
}

double ParameterChanges::lastValue(v3_param_id id) const
{
    // Normalized values lie in 0..1, so -1 can mark a parameter that has no points.
    double value = -1.0;
    for (const Queue& queue : queues_) {
        if (queue.id() == id && !queue.empty())
            value = queue.last();
    }
    return value;
}

// Searches by id in a linear scan, and an unknown id gets a new queue at the end. With queues for
// ids 5 and 7, asking for 9 appends a queue for it and reports index 2.
ParameterChanges::Queue& ParameterChanges::queueFor(v3_param_id id, int32_t* index)
{
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i].id() == id) {
            if (index != nullptr)
                *index = static_cast<int32_t>(i);
            return queues_[i];
        }
    }
    queues_.emplace_back(id);
    if (index != nullptr)
        *index = static_cast<int32_t>(queues_.size() - 1);
    return queues_.back();
}

int32_t V3_API ParameterChanges::getParamCount(void* self)
{
    return static_cast<int32_t>(ownerOf<ParameterChanges, Table>(self)->queues_.size());
}

v3_param_value_queue** V3_API ParameterChanges::getParamData(void* self, int32_t idx)
{
    auto& queues = ownerOf<ParameterChanges, Table>(self)->queues_;
    if (idx < 0 || static_cast<size_t>(idx) >= queues.size())
        return nullptr;
    return queues[static_cast<size_t>(idx)].handle();
}

v3_param_value_queue** V3_API ParameterChanges::addParamData(void* self, v3_param_id* id, int32_t* index)
{
    return ownerOf<ParameterChanges, Table>(self)->queueFor(*id, index).handle();
}

v3_param_id V3_API ParameterChanges::Queue::getParamId(void* self)
{
    return ownerOf<Queue, Table>(self)->id_;
}

int32_t V3_API ParameterChanges::Queue::getPointCount(void* self)
{
    return static_cast<int32_t>(ownerOf<Queue, Table>(self)->points_.size());
}

v3_result V3_API ParameterChanges::Queue::getPoint(void* self, int32_t idx, int32_t* offset, double* value)
{
    const auto& points = ownerOf<Queue, Table>(self)->points_;
    // An index out of range leaves offset and value untouched.
    if (idx < 0 || static_cast<size_t>(idx) >= points.size())
        return V3_INVALID_ARG;
    *offset = points[static_cast<size_t>(idx)].first;
    *value = points[static_cast<size_t>(idx)].second;
    return V3_OK;
}

v3_result V3_API ParameterChanges::Queue::addPoint(void* self, int32_t offset, double value, int32_t* idx)
{
    Queue* queue = ownerOf<Queue, Table>(self);
    // Points are kept in call order, not sorted by sample offset.
    queue->points_.emplace_back(offset, value);
    if (idx != nullptr)
        *idx = static_cast<int32_t>(queue->points_.size() - 1);
    return V3_OK;
}

} // namespace mirrafex::vst3test
