// Writes the factory presets into DIR as preset files, the seeds of the reader's fuzzing.
#include "ui/presets/FactoryPresets.hpp"
#include "ui/presets/PresetFile.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_preset_seeds DIR\n");
        return 2;
    }
    for (int number = 0; number < mirrafex::kNumFactoryPresets; ++number) {
        const std::string path = std::string(argv[1]) + "/factory-" + std::to_string(number) + ".mxp";
        if (!mirrafex::PresetFile::write(path, mirrafex::factoryPresetValues(number))) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
