// Writes one material package to a file: a sound one, or one of the hostile
// variants. Used by hand and by the stand-in platform service.
//
//   make_material_package OUT [--variant NAME] [--name UTF8] [--id ID]
//                             [--soft 533|433] [--kind N] [--version V]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "mt_package_builder.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: make_material_package OUT [--variant NAME] [--name UTF8] [--id ID] [--soft CODE] "
                 "[--kind N] [--version V]\nvariants:");
    for (mtpackage::Hostile kind : mtpackage::AllHostileKinds()) std::fprintf(stderr, " %s", mtpackage::HostileName(kind));
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    mtpackage::PackageRecipe recipe;
    std::string variant;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        std::string value = argv[i + 1];
        if (option == "--variant") variant = value;
        else if (option == "--name") recipe.name = value;
        else if (option == "--id") recipe.id = value;
        else if (option == "--soft") recipe.softType = value;
        else if (option == "--kind") recipe.mtType = value;
        else if (option == "--version") recipe.version = value;
        else return Usage();
    }
    std::string bytes;
    if (variant.empty()) {
        bytes = mtpackage::BuildMaterialPackage(recipe);
    } else {
        for (mtpackage::Hostile kind : mtpackage::AllHostileKinds()) {
            if (variant == mtpackage::HostileName(kind)) bytes = mtpackage::BuildHostilePackage(kind, recipe);
        }
        if (bytes.empty()) return Usage();
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
