// Whether a joiner may join, and what a refused joiner is told, in words a player understands.
#pragma once

#include "net/net_messages.h"

#include <optional>
#include <string>

// What the host is and how far its race has come.
struct HostFacts {
    std::string GameVersion;
    uint32_t Rules = 0;
    uint64_t CourseHash = 0;
    std::string CourseTitle;
    int32_t Players = 2; // the race's players, the host counted
    int32_t Joined = 1;  // those in it now, the host counted
    bool Started = false;
};

// Nothing when the joiner may join, else the refusal to send it.
std::optional<RefusalMessage> CheckJoin(const HelloMessage& Hello, const HostFacts& Host);

// The line a refused joiner shows and prints: "Refused by HOST: why: what to do". Host is the
// host as the joiner named it; Mine is the joiner's own hello.
std::string RefusalText(const std::string& Host, const RefusalMessage& Refusal,
                        const HelloMessage& Mine);

// The names as the lobby and the titles show them: a name a slot before already has gets its
// count, "NAME (2)", so that two players of one name are still told apart.
std::vector<std::string> ShownNames(const std::vector<std::string>& Names);
