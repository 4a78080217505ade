// Writes the media fixtures into the folder given: zova-media-fixtures <folder>.
#include <cstdio>

#include "tools/mediafixtures/MediaFixtures.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zova-media-fixtures <folder>\n");
        return 2;
    }
    return zova::mediafixtures::writeMediaFixtures(argv[1]) ? 0 : 1;
}
