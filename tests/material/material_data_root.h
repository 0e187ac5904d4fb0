// A throwaway data root: %TEMP% points into a scratch folder for the life of
// the object, so the material database and Sorc folders land there.
#pragma once

#include <string>

#include "test_files.h"

class MaterialDataRoot {
public:
    explicit MaterialDataRoot(const std::string& name)
        : scratch_(name), temp_("TEMP", scratch_.File("Temp")) {}

    std::string Root() const { return scratch_.path() + "\\Velmora\\DVK\\"; }
    std::string DatabasePath() const { return Root() + "Material\\Material.dat"; }
    const testing_support::ScratchFolder& Scratch() const { return scratch_; }

private:
    testing_support::ScratchFolder scratch_;
    testing_support::ScopedEnvironment temp_;
};
