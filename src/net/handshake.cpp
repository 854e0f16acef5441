// The host's verdict on a joiner and the joiner's words for a refusal.
#include "net/handshake.h"

namespace {

// Every refusal carries all the host's facts whatever its reason, so the joiner can word any of
// them from this message and its own hello.
RefusalMessage Refuse(RefusalReason Reason, const HostFacts& Host) {
    RefusalMessage refusal;
    refusal.Reason = Reason;
    refusal.GameVersion = Host.GameVersion;
    refusal.Rules = Host.Rules;
    refusal.CourseTitle = Host.CourseTitle;
    // The cast keeps the low eight bits, so 255 is the largest count that arrives unchanged.
    refusal.Players = static_cast<uint8_t>(Host.Players);
    return refusal;
}

std::string Quoted(const std::string& Title) {
    return "\"" + (Title.empty() ? std::string("an untitled course") : Title) + "\"";
}

std::string Versions(const RefusalMessage& Refusal, const HelloMessage& Mine) {
    return "(it runs KARTLOOP " + Refusal.GameVersion + ", you " + Mine.GameVersion + ")";
}

std::string Why(const RefusalMessage& Refusal, const HelloMessage& Mine) {
    switch (Refusal.Reason) {
    case RefusalReason::Protocol:
        return "it speaks network protocol " + std::to_string(Refusal.Protocol) + ", you " +
               std::to_string(Mine.Protocol) + ": both need the same version of KARTLOOP " +
               Versions(Refusal, Mine);
    case RefusalReason::Rules:
        return "it races by rules " + std::to_string(Refusal.Rules) + ", you by rules " +
               std::to_string(Mine.Rules) + ": both need the same version of KARTLOOP " +
               Versions(Refusal, Mine);
    case RefusalReason::Started:
        return "its race has already started: join before the host starts the next one";
    case RefusalReason::Full:
        // The message has no count of those joined; CheckJoin refuses as full once Joined reaches
        // Players, so the one number serves twice, as in "2 of 2".
        return "its race is full (" + std::to_string(Refusal.Players) + " of " +
               std::to_string(Refusal.Players) + " players)";
    case RefusalReason::Course:
        // Two equal titles side by side would not explain the refusal, since CheckJoin compares
        // hashes and not titles.
        if (Refusal.CourseTitle == Mine.CourseTitle) {
            return "it races " + Quoted(Refusal.CourseTitle) +
                   " too, but its course files differ from yours: start both on the same course";
        }
        return "it races " + Quoted(Refusal.CourseTitle) + ", you have " +
               Quoted(Mine.CourseTitle) + ": start both on the same course";
    }
    // A Reason that matches no case falls out of the switch to here, so the player still gets a
    // whole sentence.
    return "it gave no reason";
}

} // namespace

// The first check that fails decides: a joiner with other rules who tries a full race hears only
// about the rules.
std::optional<RefusalMessage> CheckJoin(const HelloMessage& Hello, const HostFacts& Host) {
    // What cannot be mended by the joiner comes first, so a player is told the real obstacle.
    if (Hello.Protocol != NetProtocolVersion) {
        return Refuse(RefusalReason::Protocol, Host);
    }
    if (Hello.Rules != Host.Rules) {
        return Refuse(RefusalReason::Rules, Host);
    }
    if (Host.Started) {
        return Refuse(RefusalReason::Started, Host);
    }
    // Both counts include the host: with Players 2 and Joined 1 one more gets in, and at Joined 2
    // the next is refused. Joined is only read here, so the caller must count whoever it lets in.
    if (Host.Joined >= Host.Players) {
        return Refuse(RefusalReason::Full, Host);
    }
    if (Hello.CourseHash != Host.CourseHash) {
        return Refuse(RefusalReason::Course, Host);
    }
    return std::nullopt;
}

std::string RefusalText(const std::string& Host, const RefusalMessage& Refusal,
                        const HelloMessage& Mine) {
    return "Refused by " + Host + ": " + Why(Refusal, Mine);
}

std::vector<std::string> ShownNames(const std::vector<std::string>& Names) {
    std::vector<std::string> shown;
    for (size_t i = 0; i < Names.size(); ++i) {
        int32_t same = 1;
        for (size_t j = 0; j < i; ++j) {
            // Only earlier slots count, so a later player never changes a name already shown: A,
            // B, A, A become A, B, A (2), A (3).
            same += Names[j] == Names[i] ? 1 : 0;
        }
        shown.push_back(same == 1 ? Names[i] : Names[i] + " (" + std::to_string(same) + ")");
    }
    return shown;
}
