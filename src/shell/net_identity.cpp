// The game's identity on the network.
#include "shell/net_identity.h"

#include "sim/race_state.h"

#ifndef KARTLOOP_VERSION
#error "KARTLOOP_VERSION comes from the build"
#endif

HelloMessage NetIdentity(const RaceWorld& World, const std::string& Name) {
    HelloMessage hello;
    hello.Protocol = NetProtocolVersion;
    hello.GameVersion = KARTLOOP_VERSION;
    hello.Rules = RulesVersion;
    hello.CourseHash = World.CourseHash;
    hello.CourseTitle = CleanText(World.CourseTitle, NetTitleChars);
    // The name is tested after cleaning, so one that CleanText leaves empty also becomes "player",
    // as an empty one does. Peers therefore receive a name that is not empty.
    const std::string name = CleanText(Name, NetNameChars);
    hello.Name = name.empty() ? "player" : name;
    return hello;
}
