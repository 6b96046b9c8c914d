/*
 * Overwrites one set's values and mark and flags it filled.
 */
#include "ui/CompareSets.hpp"

namespace mirrafex {

void CompareSets::store(int set, const ParameterSet& values, const PresetMark& mark)
{
    values_[set] = values;
    marks_[set] = mark;
    filled_[set] = true;
}

} // namespace mirrafex
