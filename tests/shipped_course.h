// The shipped courses that whole runs drive on, loaded from the source tree into a world the
// test owns, as the start-up loads them for the steps.
#pragma once

#include "world/race_world.h"
#include "world/world_loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The source tree's Folder (a data folder).
inline std::string ShippedFolder(const char* Folder) {
    const char* root = std::getenv("KARTLOOP_SOURCE_DIR");
    EXPECT_NE(root, nullptr) << "KARTLOOP_SOURCE_DIR names the source tree";
    return (std::filesystem::path(root != nullptr ? root : ".") / Folder).string();
}

// The course, scenery and car model of the data folder Folder; nullptr (and a failure) when it
// cannot be read.
inline std::unique_ptr<RaceWorld> LoadShippedWorld(const char* Folder = "data") {
    auto world = std::make_unique<RaceWorld>();
    std::string failure;
    if (!LoadRaceWorld(*world, ShippedFolder(Folder), failure)) {
        ADD_FAILURE() << Folder << ": " << failure;
        return nullptr;
    }
    return world;
}
