// Writes and reads the bytes of a ghost file.
#include "files/ghost_file.h"

#include "files/byte_order.h"
#include "files/demo_file.h"
#include "files/race_keeper.h"
#include "sim/lap_records.h"
#include "world/course_title.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a GhostFile into bytes and back: a fixed header, then title, driver's name and race with
// nothing between them, found again through the two length bytes. DecodeGhost checks magic,
// version, size, ranges and text, and fills Ghost only once all of them have passed. EncodeGhost
// writes the fields as they stand, so its caller must bring them in range.
constexpr char Magic[15] = {'K', 'A', 'R', 'T', 'L', 'O', 'O', 'P',
                            ' ', 'G', 'H', 'O', 'S', 'T', '\n'};
constexpr uint16_t Version = 1;
constexpr size_t HeaderBytes = 48;

// Where each field of the header stands.
constexpr size_t VersionAt = 15;
constexpr size_t RulesAt = 17;
constexpr size_t HashAt = 21;
constexpr size_t DateAt = 29;
constexpr size_t TitleLengthAt = 37;
constexpr size_t NameLengthAt = 38;
constexpr size_t SlotAt = 39;
constexpr size_t LapAt = 40;
// Four bytes from 44 end at 48, which is HeaderBytes: a new field has to move that too.
constexpr size_t LapTicksAt = 44;

bool PrintableText(const uint8_t* Text, size_t Length) {
    return std::all_of(Text, Text + Length, [](uint8_t c) { return c >= 32 && c <= 126; });
}

// Reads up to byte 47, so the caller must have checked for HeaderBytes first. Lap and ticks are
// compared unsigned: a stored -1 reads as 4294967295 and fails the upper limit, and what passes
// fits the int32_t fields.
bool SaneHeader(const uint8_t* Bytes) {
    const uint64_t lap = GetLittle(Bytes + LapAt, 4);
    const uint64_t ticks = GetLittle(Bytes + LapTicksAt, 4);
    return Bytes[TitleLengthAt] <= MaxCourseTitleChars &&
           Bytes[NameLengthAt] <= MaxDriverNameChars && Bytes[SlotAt] < MaxDrivers && lap >= 1 &&
           lap <= INT32_MAX && ticks >= 1 && ticks <= MaxRecordLapTicks;
}

} // namespace

size_t MaxGhostFileBytes() {
    return HeaderBytes + MaxCourseTitleChars + MaxDriverNameChars + MaxKeptRaceBytes;
}

std::vector<uint8_t> EncodeGhost(const GhostFile& Ghost) {
    uint8_t header[HeaderBytes] = {};
    std::memcpy(header, Magic, sizeof Magic);
    PutLittle(Version, 2, header + VersionAt);
    PutLittle(Ghost.Rules, 4, header + RulesAt);
    PutLittle(Ghost.CourseHash, 8, header + HashAt);
    PutLittle(static_cast<uint64_t>(Ghost.Date), 8, header + DateAt);
    // Each length has a single byte, which the limits on title and name have to fit.
    header[TitleLengthAt] = static_cast<uint8_t>(Ghost.Title.size());
    header[NameLengthAt] = static_cast<uint8_t>(Ghost.Driver.size());
    header[SlotAt] = static_cast<uint8_t>(Ghost.Slot);
    PutLittle(static_cast<uint32_t>(Ghost.Lap), 4, header + LapAt);
    PutLittle(static_cast<uint32_t>(Ghost.LapTicks), 4, header + LapTicksAt);
    // Sized once and filled in place: GCC 12 sees bounds problems in appends that are none.
    std::vector<uint8_t> out(sizeof header + Ghost.Title.size() + Ghost.Driver.size() +
                             Ghost.Race.size());
    // Each copy returns where the next piece begins; the order is the one DecodeGhost computes its
    // offsets from.
    auto at = std::copy(header, header + sizeof header, out.begin());
    at = std::copy(Ghost.Title.begin(), Ghost.Title.end(), at);
    at = std::copy(Ghost.Driver.begin(), Ghost.Driver.end(), at);
    std::copy(Ghost.Race.begin(), Ghost.Race.end(), at);
    return out;
}

bool DecodeGhost(const uint8_t* Bytes, size_t Count, GhostFile& Ghost, std::string& Reason) {
    if (Count < sizeof Magic || std::memcmp(Bytes, Magic, sizeof Magic) != 0) {
        Reason = "not a ghost file";
        return false;
    }
    // The version is judged before the whole header is asked for, so a short file of another
    // version is refused for its version.
    if (Count < VersionAt + 2) {
        Reason = "the ghost file is cut short";
        return false;
    }
    const auto version = static_cast<uint16_t>(GetLittle(Bytes + VersionAt, 2));
    if (version != Version) {
        Reason = "ghost version " + std::to_string(version) + " (this game reads version " +
                 std::to_string(Version) + ")";
        return false;
    }
    if (Count < HeaderBytes) {
        Reason = "the ghost file is cut short";
        return false;
    }
    if (!SaneHeader(Bytes)) {
        Reason = "the ghost's header is damaged";
        return false;
    }
    const size_t titleLength = Bytes[TitleLengthAt];
    const size_t nameLength = Bytes[NameLengthAt];
    const size_t raceAt = HeaderBytes + titleLength + nameLength;
    // An empty race is refused too: with a title of 5 and a name of 3 the race starts at 56, so 56
    // bytes are too few and 57 go on. It also keeps the subtraction below from wrapping.
    if (Count <= raceAt) {
        Reason = "the ghost file is cut short";
        return false;
    }
    if (Count - raceAt > MaxKeptRaceBytes) {
        Reason = "the ghost's race is longer than a ghost may hold";
        return false;
    }
    // Title and name lie side by side, so one scan covers both.
    if (!PrintableText(Bytes + HeaderBytes, titleLength + nameLength)) {
        Reason = "the ghost's course title or driver's name is damaged";
        return false;
    }
    const auto text = [Bytes](size_t At, size_t Length) {
        return std::string(reinterpret_cast<const char*>(Bytes + At), Length);
    };
    Ghost.Rules = static_cast<uint32_t>(GetLittle(Bytes + RulesAt, 4));
    Ghost.CourseHash = GetLittle(Bytes + HashAt, 8);
    Ghost.Date = static_cast<int64_t>(GetLittle(Bytes + DateAt, 8));
    Ghost.Title = text(HeaderBytes, titleLength);
    Ghost.Driver = text(HeaderBytes + titleLength, nameLength);
    Ghost.Slot = Bytes[SlotAt];
    Ghost.Lap = static_cast<int32_t>(GetLittle(Bytes + LapAt, 4));
    Ghost.LapTicks = static_cast<int32_t>(GetLittle(Bytes + LapTicksAt, 4));
    // The race has no length of its own: it takes all bytes left, and whether they form a demo is
    // found when it is replayed.
    Ghost.Race.assign(Bytes + raceAt, Bytes + Count);
    return true;
}
