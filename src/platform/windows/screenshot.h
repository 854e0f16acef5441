// The screenshot key's file: the last blitted picture as a PNG in the user's pictures folder
// (internal).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Saves Pixels (Width x Height, 0x00RRGGBB, top row first: a copy of the picture shown) as
// Folder/kartloop-YYYYMMDD-HHMMSS.png (local time of Now), or with -2, -3 … before .png when that
// name is taken; an existing file is never replaced. The folder and its parents are made when
// missing. The path written, or "" with Reason. Any thread.
std::string SaveScreenshot(const std::string& Folder, std::time_t Now,
                           const std::vector<uint32_t>& Pixels, int Width, int Height,
                           std::string& Reason);
