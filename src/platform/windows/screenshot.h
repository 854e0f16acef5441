// The screenshot key's file: the last blitted picture as a PNG in the user's pictures folder
// (internal; display thread).
#pragma once

#include <ctime>
#include <string>

// Saves the picture as Folder/kartloop-YYYYMMDD-HHMMSS.png (local time of Now), or with -2, -3 …
// before .png when that name is taken; an existing file is never replaced. The folder and its
// parents are made when missing. The path written, or "" with Reason.
std::string SaveScreenshot(const std::string& Folder, std::time_t Now, std::string& Reason);
