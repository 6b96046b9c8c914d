/*
 * Builds the parameter table by walking each index from 0 to kNumParams - 1 and joining that
 * ParameterInfo's fields with tabs.
 */
#include "tools/ParameterListing.hpp"

#include "plugin/model/ParameterModel.hpp"

#include <charconv>

namespace mirrafex {
namespace {

std::string formatNumber(float value)
{
    char text[32];
    // to_chars with no format argument gives the shortest text that reads back as the same float,
    // regardless of locale.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::string parameterListing()
{
    std::string listing;
    for (int index = 0; index < kNumParams; ++index) {
        const ParameterInfo& info = parameterInfo(index);
        listing += std::to_string(index) + '\t' + info.symbol + '\t' + info.name + '\t' + info.unit + '\t'
            + formatNumber(info.min) + '\t' + formatNumber(info.max) + '\t' + formatNumber(info.def) + '\n';
    }
    return listing;
}

} // namespace mirrafex
