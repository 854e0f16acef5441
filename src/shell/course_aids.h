// What helps the player find the way and see progress: the course map, the way back to the
// road, the lap records and the record lap's ghost, as the game sets them up and switches them.
#pragma once

#include <atomic>
#include <string>

// Whether the course map and the ghost are drawn; the main thread switches them, the render
// thread reads them.
extern std::atomic<bool> CourseMapShown;
extern std::atomic<bool> GhostShown;

// Main thread, after the settings dialog and before the game-logic thread starts: the map and
// the ghost as the preferences last left them (the map off, the ghost on), their menu items
// checked when they are shown.
void StartCourseAids();

// Main thread: the M key and the menu items. Each switch is remembered in the preferences.
void ToggleCourseMap();
void ToggleGhostCar();
// Backspace: in a race, asks the next step to put the car back on the road.
void RequestBackToRoad();

// UserDataFolder()/records, "" when the user's data folder is not known.
std::string LapRecordsFolder();
