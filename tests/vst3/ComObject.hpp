// Host-side objects handed to the plug-in: the plug-in sees a pointer to a pointer to an interface
// table, as every VST3 interface is laid out. The objects live on the test's stack, so reference
// counting is a formality.
#pragma once

#include "travesty/base.h"

namespace mirrafex::vst3test {

// What the plug-in holds: the table first, then the owner that the callbacks forward to.
template <class Owner, class Table> struct ComHandle {
    const Table* table;
    Owner* owner;
};

template <class Owner, class Table> Owner* ownerOf(void* self)
{
    return static_cast<ComHandle<Owner, Table>*>(self)->owner;
}

// query_interface / ref / unref for a host object that offers one interface besides FUnknown.
template <const v3_tuid& kInterfaceId> struct SingleInterface {
    static v3_result V3_API queryInterface(void* self, const v3_tuid iid, void** obj)
    {
        if (v3_tuid_match(iid, kInterfaceId) || v3_tuid_match(iid, v3_funknown_iid)) {
            *obj = self;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
    static uint32_t V3_API ref(void*) { return 1; }
    static uint32_t V3_API unref(void*) { return 1; }
    static constexpr v3_funknown kUnknown = {queryInterface, ref, unref};
};

} // namespace mirrafex::vst3test
