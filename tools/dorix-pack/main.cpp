// Makes a content pack from a folder: its manifest.json and the PNG pictures under it.
//
//   dorix-pack FOLDER OUT.pack

#include "core/ContentPack.h"
#include "engine/storage/AtomicFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dorix-pack FOLDER OUT.pack\n");
        return 2;
    }
    std::string error;
    const std::optional<std::string> pack = Core::AssetDownload::ContentPack::BuildFromFolder(argv[1], error);
    if (!pack) {
        std::fprintf(stderr, "dorix-pack: %s\n", error.c_str());
        return 1;
    }
    if (!Engine::AtomicFile::WriteFileAtomically(argv[2], *pack, 0644)) {
        std::fprintf(stderr, "dorix-pack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[2], pack->size());
    return 0;
}
