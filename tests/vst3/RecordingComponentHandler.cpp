/*
 * Gives the recording handler its COM table; of its callbacks, only the restart request keeps
 * anything.
 */
#include "tests/vst3/RecordingComponentHandler.hpp"

namespace mirrafex::vst3test {

const RecordingComponentHandler::Table RecordingComponentHandler::kTable = {
    SingleInterface<v3_component_handler_iid>::kUnknown,
    {RecordingComponentHandler::beginEdit, RecordingComponentHandler::performEdit, RecordingComponentHandler::endEdit,
        RecordingComponentHandler::restartComponent},
};

v3_result V3_API RecordingComponentHandler::restartComponent(void* self, int32_t flags)
{
    // Each call is kept in order, so tests can look for one flag among several requests.
    ownerOf<RecordingComponentHandler, Table>(self)->restartFlags_.push_back(flags);
    return V3_OK;
}

} // namespace mirrafex::vst3test
