// The tools' autopilot racing for lap records, as kartloop-sim --autopilot --records runs it: each
// record kept in the folder with its driver's name and its race.
#pragma once

#include "tool_run.h"

#include <memory>
#include <string>

// Set up and begun on World; step it with StepToolRun.
inline std::unique_ptr<ToolRun>
AutopilotRecordRace(const RaceWorld& World, const std::string& Folder, const std::string& Driver) {
    auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Autopilot = true;
    plan.RecordsFolder = Folder;
    plan.SaveRecords = true;
    plan.Driver = Driver;
    SetUpToolRun(*tool, World, plan);
    BeginToolRun(*tool);
    return tool;
}
