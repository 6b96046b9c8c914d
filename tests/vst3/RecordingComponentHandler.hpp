// The host's component handler: records the restart requests the edit controller makes.
#pragma once

#include "tests/vst3/ComObject.hpp"
#include "travesty/edit_controller.h"

#include <vector>

namespace mirrafex::vst3test {

// Tests pass handle() to the edit controller; the handle points into this object, so the object
// must outlive any controller that holds it.
class RecordingComponentHandler {
public:
    RecordingComponentHandler() = default;
    RecordingComponentHandler(const RecordingComponentHandler&) = delete;
    RecordingComponentHandler& operator=(const RecordingComponentHandler&) = delete;

    v3_component_handler** handle() { return reinterpret_cast<v3_component_handler**>(&handle_); }
    const std::vector<int32_t>& restartFlags() const { return restartFlags_; }

private:
    struct Table {
        v3_funknown unknown;
        v3_component_handler handler;
    };
    // Edit notifications are answered with V3_OK and not recorded.
    static v3_result V3_API beginEdit(void*, v3_param_id) { return V3_OK; }
    static v3_result V3_API performEdit(void*, v3_param_id, double) { return V3_OK; }
    static v3_result V3_API endEdit(void*, v3_param_id) { return V3_OK; }
    static v3_result V3_API restartComponent(void* self, int32_t flags);

    static const Table kTable;
    ComHandle<RecordingComponentHandler, Table> handle_ {&kTable, this};
    // One entry per restartComponent call, duplicates included, in call order.
    std::vector<int32_t> restartFlags_;
};

} // namespace mirrafex::vst3test
