// The demo file's bytes: ticks stored by what changed for one to four drivers, the header and
// its refusals, the order of entries a whole-file check accepts, every way a recording can be
// cut short, and the version 1 files of before the race was a value, read by the same reader.
#include "files/demo_file.h"

#include "sim/lap_records.h"

#include "same_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A demo built entry by entry with the encoders, as the recorder writes one.
struct DemoBytes {
    std::vector<uint8_t> Bytes;
    TickInputs Previous = TickInputsAtStart;
    int32_t Slots = 1;
    int32_t Ticks = 0;

    DemoBytes& Header(const DemoHeader& Header) {
        uint8_t header[DemoHeaderSize];
        EncodeDemoHeader(Header, header);
        Bytes.insert(Bytes.end(), header, header + sizeof header);
        Slots = std::max(Header.DriverCount, 1);
        return *this;
    }
    DemoBytes& Header(bool Watch = false, int32_t Drivers = 1) {
        DemoHeader header{};
        header.Watch = Watch;
        header.DriverCount = Watch ? 0 : Drivers;
        header.CourseHash = 0x0123456789ABCDEFull;
        header.Rules = 1;
        return Header(header);
    }
    DemoBytes& Tick(const TickInputs& Tick) {
        uint8_t entry[DemoEntryMaxSize];
        const size_t count = EncodeDemoTick(Tick, Previous, Slots, entry);
        Bytes.insert(Bytes.end(), entry, entry + count);
        Previous = Tick;
        ++Ticks;
        return *this;
    }
    DemoBytes& Ticked(int32_t Count, const TickInputs& Tick) {
        for (int32_t i = 0; i < Count; ++i) {
            this->Tick(Tick);
        }
        return *this;
    }
    DemoBytes& Checksum(uint64_t Value, bool Last = false) {
        uint8_t entry[DemoEntryMaxSize];
        const size_t count = EncodeDemoChecksum(Value, Last, entry);
        Bytes.insert(Bytes.end(), entry, entry + count);
        return *this;
    }
    // Ticks with the recorder's checksums: one before the first and after every 91st; every
    // driver steers and brakes in turn.
    DemoBytes& Run(int32_t Count) {
        for (int32_t i = 0; i < Count; ++i) {
            if (Ticks % DemoChecksumTicks == 0 && (Ticks > 0 || Bytes.size() == DemoHeaderSize)) {
                Checksum(static_cast<uint64_t>(Ticks));
            }
            TickInputs tick = Previous;
            tick.Clock = 1;
            DriverInputs& driver = tick.Drivers[i % Slots];
            driver.Steer = (i * 7) % 81 - 40;
            driver.Throttle = i % 3 == 0 ? 12 : -24;
            driver.CrossHair = {i % 400, i % 200};
            Tick(tick);
        }
        if (Ticks % DemoChecksumTicks == 0) {
            Checksum(static_cast<uint64_t>(Ticks));
        }
        return *this;
    }
};

// The zig-zag varint of a stored number: seven bits a byte, low first.
std::vector<uint8_t> Number(int64_t Value) {
    auto bits = (static_cast<uint64_t>(Value) << 1) ^ static_cast<uint64_t>(Value >> 63);
    std::vector<uint8_t> bytes;
    for (; bits >= 0x80; bits >>= 7) {
        bytes.push_back(static_cast<uint8_t>(bits | 0x80));
    }
    bytes.push_back(static_cast<uint8_t>(bits));
    return bytes;
}

// A version 1 demo as the game wrote them before the race was a value: the 90-byte header,
// then ticks whose tag bits 0 to 6 stand for the clock, Steer, Throttle, the camera's move
// along X and Z, its turn and the events.
struct V1Bytes {
    std::vector<uint8_t> Bytes;

    V1Bytes& Header(bool Watch = false) {
        Bytes.assign(DemoHeaderSizeV1, 0);
        std::memcpy(Bytes.data(), DemoMagic, sizeof DemoMagic);
        Bytes[8] = 1;
        Bytes[10] = Watch ? 1 : 0;
        Bytes[12] = 0xEF;
        return *this;
    }
    V1Bytes& Tick(uint8_t Tag, std::initializer_list<int64_t> Numbers) {
        Bytes.push_back(Tag);
        for (const int64_t n : Numbers) {
            const std::vector<uint8_t> number = Number(n);
            Bytes.insert(Bytes.end(), number.begin(), number.end());
        }
        return *this;
    }
    V1Bytes& Checksum(uint64_t Value, bool Last = false) {
        uint8_t entry[DemoEntryMaxSize];
        Bytes.insert(Bytes.end(), entry, entry + EncodeDemoChecksum(Value, Last, entry));
        return *this;
    }
};

// The file in memory, read as the replay reads it.
struct MemoryFile {
    std::vector<uint8_t> Bytes;
    std::FILE* File;
    explicit MemoryFile(std::vector<uint8_t> Data) : Bytes(std::move(Data)) {
        // fmemopen refuses an empty buffer; a file of no bytes is one byte never reached.
        File = Bytes.empty() ? std::tmpfile() : fmemopen(Bytes.data(), Bytes.size(), "rb");
    }
    ~MemoryFile() { std::fclose(File); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};

struct Checked {
    bool Accepted;
    DemoHeader Header;
    DemoSummary Summary;
    std::string Reason;
};

Checked Check(const std::vector<uint8_t>& Bytes) {
    MemoryFile file(Bytes);
    DemoStream stream{};
    Checked checked{false, {}, {}, ""};
    checked.Accepted = ReadDemoHeader(stream, file.File, checked.Header, checked.Reason) &&
                       CheckDemoEntries(stream, checked.Summary, checked.Reason);
    return checked;
}

// The entries of a demo read one after another as a replay reads them, up to the first that
// is not a tick.
struct ReadBack {
    std::vector<TickInputs> Ticks;
    DemoEntryKind Last;
};

ReadBack ReadTicks(const std::vector<uint8_t>& Bytes) {
    MemoryFile file(Bytes);
    DemoStream stream{};
    DemoHeader header{};
    std::string reason;
    ReadBack read{{}, DemoEntryKind::Damaged};
    EXPECT_TRUE(ReadDemoHeader(stream, file.File, header, reason)) << reason;
    TickInputs previous = TickInputsAtStart;
    for (;;) {
        const DemoEntry entry = ReadDemoEntry(stream, previous);
        if (entry.Kind != DemoEntryKind::Tick) {
            read.Last = entry.Kind;
            return read;
        }
        read.Ticks.push_back(entry.Tick);
        previous = entry.Tick;
    }
}

// Every field of every driver slot up to Slots at a value of its own, then at the ends of what
// a live game makes.
std::vector<TickInputs> EveryField(int32_t Slots) {
    std::vector<TickInputs> ticks;
    TickInputs tick = TickInputsAtStart;
    ticks.push_back(tick); // nothing changed
    tick.Clock = 0;
    tick.Camera = {-400000, 400000, 359};
    ticks.push_back(tick);
    tick.Clock = INT32_MAX;
    tick.Camera = {400000, -400000, 0};
    ticks.push_back(tick);
    tick.Clock = 1;
    for (int32_t d = 0; d < Slots; ++d) {
        tick.Drivers[d] = {-200000 + d, 1000 - d, RaceEventBackToRoad, {-1000000, 1000000 - d}};
        ticks.push_back(tick);
    }
    for (int32_t d = 0; d < Slots; ++d) {
        tick.Drivers[d] = {200000 - d, -1000 + d, 0, {1000000 - d, -1000000}};
    }
    ticks.push_back(tick); // every slot at once
    for (int32_t d = 0; d < Slots; ++d) {
        tick.Drivers[d].CrossHair.Y = 7 + d; // one field in every slot
    }
    ticks.push_back(tick);
    return ticks;
}

TEST(DemoFile, EveryFieldOfATickReadsBackForOneToFourDrivers) {
    for (int32_t slots = 1; slots <= MaxDrivers; ++slots) {
        const std::vector<TickInputs> ticks = EveryField(slots);
        DemoBytes demo;
        demo.Header(false, slots);
        for (const TickInputs& tick : ticks) {
            demo.Tick(tick);
        }
        const ReadBack read = ReadTicks(demo.Bytes);
        EXPECT_EQ(read.Last, DemoEntryKind::Finished) << slots << " drivers";
        ASSERT_EQ(read.Ticks.size(), ticks.size()) << slots << " drivers";
        for (size_t t = 0; t < ticks.size(); ++t) {
            EXPECT_TRUE(SameInputs(read.Ticks[t], ticks[t])) << slots << " drivers, tick " << t;
        }
    }
}

TEST(DemoFile, ATickCostsOnlyWhatChanged) {
    TickInputs steered = TickInputsAtStart;
    steered.Drivers[2].Steer = -40;
    TickInputs twoFields = steered;
    twoFields.Clock = 2;
    twoFields.Drivers[0].Throttle = 12;
    TickInputs aimed = TickInputsAtStart;
    aimed.Drivers[0].CrossHair = {201, 100};
    TickInputs flown = TickInputsAtStart;
    flown.Camera.Turn = 10;
    const struct {
        const char* What;
        int32_t Slots;
        TickInputs Tick;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"nothing changed", 1, TickInputsAtStart, {0x00}},
        {"nothing changed, four drivers", 4, TickInputsAtStart, {0x00}},
        {"driver 2's steering", 4, steered, {0x10, 0x00, 0x00, 0x01, 0x00, 0x4F}},
        {"the clock and driver 0's pedal",
         4,
         twoFields,
         {0x11, 0x02, 0x00, 0x01, 0x00, 0x04, 0x18, 0x4F}},
        {"a cross-hair x", 1, aimed, {0x10, 0x08, 0x92, 0x03}},
        {"the camera's turn", 1, flown, {0x08, 0x14}},
    };
    for (const auto& c : cases) {
        uint8_t bytes[DemoEntryMaxSize];
        const size_t count = EncodeDemoTick(c.Tick, TickInputsAtStart, c.Slots, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + count), c.Bytes) << c.What;
    }
}

TEST(DemoFile, HeaderKeepsEveryField) {
    DemoHeader written{};
    written.Version = 7; // what is written is always the game's version
    written.DriverCount = 3;
    written.CourseHash = 0xFEDCBA9876543210ull;
    written.Settings.SoundMixing = 1;
    written.Settings.PauseOnFocusLoss = 1;
    written.Settings.Reserved[62] = 0xA5;
    written.Rules = 1;
    written.Seed = 0xC0FFEE;
    written.RecordsTaken = true;
    written.RecordTicks = MaxRecordLapTicks;
    written.RecordHash = 0x1122334455667788ull;
    written.Laps = 99;
    std::strcpy(written.Names[0], "Ada");
    std::strcpy(written.Names[2], "a name of twenty-four ch");
    uint8_t bytes[DemoHeaderSize];
    EncodeDemoHeader(written, bytes);
    EXPECT_EQ(std::memcmp(bytes, "KARTDEMO\x02\x00\x00\x03\x10\x32\x54\x76", 16), 0);
    const Checked read = Check({bytes, bytes + sizeof bytes});
    ASSERT_TRUE(read.Accepted) << read.Reason;
    const DemoHeader& h = read.Header;
    EXPECT_EQ(h.Version, DemoVersion);
    EXPECT_FALSE(h.Watch);
    EXPECT_EQ(h.DriverCount, 3);
    EXPECT_EQ(h.CourseHash, written.CourseHash);
    EXPECT_EQ(std::memcmp(&h.Settings, &written.Settings, sizeof h.Settings), 0);
    EXPECT_EQ(h.Rules, 1u);
    EXPECT_EQ(h.Seed, 0xC0FFEEu);
    EXPECT_TRUE(h.RecordsTaken);
    EXPECT_EQ(h.RecordTicks, MaxRecordLapTicks);
    EXPECT_EQ(h.RecordHash, written.RecordHash);
    EXPECT_EQ(h.Laps, 99);
    EXPECT_STREQ(h.Names[0], "Ada");
    EXPECT_STREQ(h.Names[1], "");
    EXPECT_STREQ(h.Names[2], "a name of twenty-four ch");
    EXPECT_STREQ(h.Names[3], "");

    DemoHeader watch{};
    watch.Watch = true;
    watch.DriverCount = 2; // a watch run has no drivers, whatever it is told
    EncodeDemoHeader(watch, bytes);
    const Checked watched = Check({bytes, bytes + sizeof bytes});
    ASSERT_TRUE(watched.Accepted) << watched.Reason;
    EXPECT_TRUE(watched.Header.Watch);
    EXPECT_EQ(watched.Header.DriverCount, 0);
}

TEST(DemoFile, ForeignNewerShortAndDamagedHeadersAreRefused) {
    const std::vector<uint8_t> demo = DemoBytes().Header(false, 2).Run(3).Bytes;
    const std::vector<uint8_t> v1 = V1Bytes().Header().Checksum(0).Bytes;
    const char* const cutShort = "the demo's header is cut short";
    const char* const damaged = "the demo's header is damaged";
    const char* const newer = "demo version 3 (this game plays versions 1 to 2)";
    const struct {
        const std::vector<uint8_t>* Bytes;
        size_t Offset; // the byte changed, or the length kept when Value < 0
        int Value;
        const char* Reason;
    } cases[] = {
        {&demo, 0, -1, "not a demo file"},
        {&demo, 5, -1, "not a demo file"},
        {&demo, 0, 'k', "not a demo file"},
        {&demo, 40, -1, cutShort},
        {&demo, DemoHeaderSizeV1, -1, cutShort},
        {&demo, DemoHeaderSize - 1, -1, cutShort},
        {&demo, 8, 3, newer},
        {&demo, 8, 0, "demo version 0 (this game plays versions 1 to 2)"},
        {&demo, 9, 1, "demo version 258 (this game plays versions 1 to 2)"},
        {&demo, 10, 2, damaged},     // neither a race nor a watch run
        {&demo, 10, 1, damaged},     // a watch run of two drivers
        {&demo, 11, 0, damaged},     // a race of nobody
        {&demo, 11, 5, damaged},     // five drivers
        {&demo, 98, 2, damaged},     // records taken is a boolean
        {&demo, 99, 1, damaged},     // a reserved byte
        {&demo, 101, 0x40, damaged}, // a record longer than a lap path holds
        {&demo, 112, 100, damaged},  // a race of more than 99 laps
        {&demo, 114, 25, damaged},   // a name longer than a name can be
        {&demo, 139, 1, damaged},    // driver 1's name of one unprintable character
        {&demo, 164, 1, damaged},    // a name for a driver the race does not have
        {&demo, 214, 1, damaged},    // the zeros after the names
        {&demo, 255, 1, damaged},
        {&v1, 50, -1, cutShort},
        {&v1, 8, 3, newer},
        {&v1, 10, 2, damaged},
        {&v1, 11, 1, damaged},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = *c.Bytes;
        if (c.Value < 0) {
            bytes.resize(c.Offset);
        } else {
            bytes[c.Offset] = static_cast<uint8_t>(c.Value);
        }
        if (c.Offset == 139) {
            bytes[140] = 0x07;
        }
        const Checked checked = Check(bytes);
        EXPECT_FALSE(checked.Accepted) << "byte " << c.Offset << ": " << c.Reason;
        EXPECT_EQ(checked.Reason, c.Reason) << "byte " << c.Offset;
    }
    EXPECT_TRUE(Check(demo).Accepted);
    EXPECT_TRUE(Check(v1).Accepted);
}

TEST(DemoFile, EntriesMustStandInTheRecordersOrder) {
    TickInputs tick = TickInputsAtStart;
    tick.Drivers[0] = {5, 12, 0, {210, 100}};
    TickInputs wide = tick;
    wide.Drivers[1].Steer = -300;
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Accepted;
        int32_t Ticks;
        bool Ended;
    };
    const auto header = [] { return DemoBytes().Header(false, 2).Checksum(0); };
    std::vector<uint8_t> unknownTag = header().Bytes;
    unknownTag.push_back(0x90);
    std::vector<uint8_t> longNumber = header().Bytes;
    longNumber.insert(longNumber.end(), {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
    std::vector<uint8_t> after = header().Checksum(0, true).Bytes;
    after.push_back(0);
    TickInputs endless = TickInputsAtStart;
    endless.Clock = INT32_MAX;
    std::vector<uint8_t> cut = header().Tick(tick).Tick(wide).Bytes;
    cut.pop_back();
    const Case cases[] = {
        {"nothing after the header", DemoBytes().Header().Bytes, true, 0, false},
        {"start, three ticks, end", header().Ticked(3, tick).Checksum(2, true).Bytes, true, 3,
         true},
        {"a full stretch", header().Ticked(91, tick).Checksum(2).Checksum(3, true).Bytes, true, 91,
         true},
        {"killed before a due checksum", header().Ticked(91, tick).Bytes, true, 91, false},
        {"no start checksum", DemoBytes().Header().Ticked(1, tick).Bytes, false, 0, false},
        {"a tick where a checksum is due", header().Ticked(92, tick).Bytes, false, 0, false},
        {"a checksum out of place", header().Ticked(5, tick).Checksum(2).Bytes, false, 0, false},
        {"an end where a checksum is due", header().Ticked(91, tick).Checksum(2, true).Bytes, false,
         0, false},
        {"two start checksums", header().Checksum(1).Bytes, false, 0, false},
        {"an unknown tag", unknownTag, false, 0, false},
        {"a number longer than five bytes", longNumber, false, 0, false},
        {"a clock beyond a tick count", header().Ticked(1, endless).Ticked(1, endless).Bytes, false,
         0, false},
        {"bytes after the end", after, false, 0, false},
        {"a tick cut in its middle", cut, true, 1, false},
    };
    for (const Case& k : cases) {
        const Checked checked = Check(k.Bytes);
        EXPECT_EQ(checked.Accepted, k.Accepted) << k.What << ": " << checked.Reason;
        if (k.Accepted) {
            EXPECT_EQ(checked.Summary.Ticks, k.Ticks) << k.What;
            EXPECT_EQ(checked.Summary.Ended, k.Ended) << k.What;
        } else {
            EXPECT_NE(checked.Reason.find("the demo"), std::string::npos) << k.What;
        }
    }
    // The byte named is the stray one, the first after the end entry.
    EXPECT_EQ(Check(after).Reason,
              "the demo goes on after its end at byte " + std::to_string(after.size() - 1));
}

// Values no live game makes, and bits that stand for nothing, make a tick damaged wherever they
// stand: the file is refused, and the byte named is where the tag, mask or number starts.
TEST(DemoFile, ATickNoGameMakesIsDamaged) {
    const auto with = [](auto Change) {
        TickInputs tick = TickInputsAtStart;
        Change(tick);
        return tick;
    };
    // The entry starts after the start checksum; a tick's own numbers follow its tag, the
    // drivers' follow their four masks.
    const size_t entriesAt = DemoHeaderSize + 9;
    const size_t tickNumbers = entriesAt + 1;
    const size_t driverNumbers = entriesAt + 1 + 4;
    const struct {
        const char* What;
        TickInputs Tick;
        size_t DamagedAt;
    } values[] = {
        {"a clock below 0", with([](TickInputs& T) { T.Clock = -1; }), tickNumbers},
        {"a steering beyond a joystick's", with([](TickInputs& T) { T.Drivers[0].Steer = 200001; }),
         driverNumbers},
        {"a pedal beyond any", with([](TickInputs& T) { T.Drivers[1].Throttle = -1001; }),
         driverNumbers},
        {"an event no game makes",
         with([](TickInputs& T) { T.Drivers[2].Events = KnownRaceEvents + 1; }), driverNumbers},
        {"laps without a restart",
         with([](TickInputs& T) { T.Drivers[0].Events = 3u << RaceEventLapsShift; }),
         driverNumbers},
        {"a restart to more laps than a race has",
         with([](TickInputs& T) { T.Drivers[1].Events = RestartEvent(100); }), driverNumbers},
        {"a cross-hair far off the picture",
         with([](TickInputs& T) { T.Drivers[3].CrossHair.X = 1000001; }), driverNumbers},
        {"a camera's leap", with([](TickInputs& T) { T.Camera.StepZ = -400001; }), tickNumbers},
        {"a turn of a whole circle", with([](TickInputs& T) { T.Camera.Turn = 360; }), tickNumbers},
    };
    for (const auto& v : values) {
        const Checked checked = Check(DemoBytes().Header(false, 4).Checksum(0).Tick(v.Tick).Bytes);
        EXPECT_FALSE(checked.Accepted) << v.What;
        EXPECT_EQ(checked.Reason, "the demo is damaged at byte " + std::to_string(v.DamagedAt))
            << v.What;
    }
    const struct {
        const char* What;
        std::vector<uint8_t> Entry;
        size_t DamagedAt;
    } bits[] = {
        {"a tag bit above the masks' bit", {0x20, 0x00}, entriesAt},
        {"a mask bit that names no field", {0x10, 0x20, 0x00}, entriesAt + 1},
        {"the second driver's mask", {0x10, 0x01, 0x40, 0x02}, entriesAt + 2},
        {"a tag above the end's", {0x82}, entriesAt},
    };
    for (const auto& b : bits) {
        std::vector<uint8_t> bytes = DemoBytes().Header(false, 2).Checksum(0).Bytes;
        bytes.insert(bytes.end(), b.Entry.begin(), b.Entry.end());
        const Checked checked = Check(bytes);
        EXPECT_FALSE(checked.Accepted) << b.What;
        EXPECT_EQ(checked.Reason, "the demo is damaged at byte " + std::to_string(b.DamagedAt))
            << b.What;
    }
    // A watch run keeps one mask: a second one reads as the next tick's tag, and is damaged.
    std::vector<uint8_t> watch = DemoBytes().Header(true).Checksum(0).Bytes;
    watch.insert(watch.end(), {0x10, 0x01, 0x02, 0x70});
    EXPECT_FALSE(Check(watch).Accepted);
}

TEST(DemoFile, EveryCutOfARecordingKeepsItsWholeEntries) {
    for (const int32_t drivers : {1, 4}) {
        DemoBytes demo;
        demo.Header(false, drivers).Run(200).Checksum(7, true);
        const std::vector<uint8_t> whole = demo.Bytes;
        ASSERT_TRUE(Check(whole).Accepted);
        int32_t last = 0;
        for (size_t length = 0; length < whole.size(); ++length) {
            const Checked checked =
                Check({whole.begin(), whole.begin() + static_cast<long>(length)});
            if (length < DemoHeaderSize) {
                EXPECT_EQ(checked.Reason, length < sizeof DemoMagic
                                              ? "not a demo file"
                                              : "the demo's header is cut short")
                    << "cut at " << length;
                continue;
            }
            ASSERT_TRUE(checked.Accepted) << "cut at " << length << ": " << checked.Reason;
            EXPECT_FALSE(checked.Summary.Ended);
            EXPECT_GE(checked.Summary.Ticks, last) << "cut at " << length;
            last = checked.Summary.Ticks;
        }
        EXPECT_EQ(last, 200);
        EXPECT_EQ(Check(whole).Summary.Ticks, 200);
        EXPECT_TRUE(Check(whole).Summary.Ended);
    }
}

// The demos recorded before the race was a value: one driver, its fields in their own order,
// the cross-hair at rest.
TEST(DemoFile, AVersionOneFileReadsThroughTheSameReader) {
    V1Bytes v1;
    v1.Header().Checksum(0);
    v1.Tick(0x7F, {0, -200000, 1000, 400000, -400000, 359, 1}); // every field
    v1.Tick(0x02, {-40});                                       // the steering
    v1.Tick(0x00, {});                                          // nothing changed
    v1.Checksum(1, true);
    const Checked checked = Check(v1.Bytes);
    ASSERT_TRUE(checked.Accepted) << checked.Reason;
    EXPECT_EQ(checked.Header.Version, 1);
    EXPECT_EQ(checked.Header.DriverCount, 1);
    EXPECT_EQ(checked.Header.Rules, 1u);
    EXPECT_EQ(checked.Header.CourseHash, 0xEFu);
    EXPECT_EQ(checked.Header.RecordTicks, 0);
    EXPECT_EQ(checked.Summary.Ticks, 3);
    EXPECT_TRUE(checked.Summary.Ended);

    MemoryFile file(v1.Bytes);
    DemoStream stream{};
    DemoHeader header{};
    std::string reason;
    ASSERT_TRUE(ReadDemoHeader(stream, file.File, header, reason));
    ASSERT_EQ(ReadDemoEntry(stream, TickInputsAtStart).Kind, DemoEntryKind::Checksum);
    TickInputs expected = TickInputsAtStart;
    expected.Clock = 0;
    expected.Drivers[0].Steer = -200000;
    expected.Drivers[0].Throttle = 1000;
    expected.Camera = {400000, -400000, 359};
    expected.Drivers[0].Events = RaceEventBackToRoad;
    TickInputs previous = TickInputsAtStart;
    for (const int32_t steer : {-200000, -40, -40}) {
        const DemoEntry entry = ReadDemoEntry(stream, previous);
        ASSERT_EQ(entry.Kind, DemoEntryKind::Tick);
        expected.Drivers[0].Steer = steer;
        EXPECT_TRUE(SameInputs(entry.Tick, expected)) << "steering " << steer;
        previous = entry.Tick;
    }
    EXPECT_EQ(ReadDemoEntry(stream, previous).Kind, DemoEntryKind::End);

    // Its ranges are its own fields': a steering no game made is damaged there too, and so are
    // event bits that no game of version 1 made either (it knew Backspace alone).
    const Checked wide = Check(V1Bytes().Header().Checksum(0).Tick(0x02, {200001}).Bytes);
    EXPECT_EQ(wide.Reason, "the demo is damaged at byte " + std::to_string(DemoHeaderSizeV1 + 10));
    const Checked events = Check(V1Bytes().Header().Checksum(0).Tick(0x42, {-40, 2}).Bytes);
    EXPECT_EQ(events.Reason,
              "the demo is damaged at byte " + std::to_string(DemoHeaderSizeV1 + 11));
    // And every cut after its header keeps its whole entries.
    for (size_t length = DemoHeaderSizeV1; length < v1.Bytes.size(); ++length) {
        const Checked cut = Check({v1.Bytes.begin(), v1.Bytes.begin() + static_cast<long>(length)});
        EXPECT_TRUE(cut.Accepted && !cut.Summary.Ended) << "cut at " << length << cut.Reason;
    }
}

// The committed demos are version 1: they are read whole as they always were.
TEST(DemoFile, TheCommittedDemosAreWholeVersionOneFiles) {
    const char* root = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "KARTLOOP_SOURCE_DIR names the source tree";
    const struct {
        const char* Name;
        bool Watch;
        int32_t Ticks;
    } demos[] = {{"autopilot_race.demo", false, 2000}, {"watch_run.demo", true, 1200}};
    for (const auto& d : demos) {
        std::ifstream in(std::filesystem::path(root) / "tests" / "data" / d.Name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        const Checked checked = Check(bytes);
        ASSERT_TRUE(checked.Accepted) << d.Name << ": " << checked.Reason;
        EXPECT_EQ(checked.Header.Version, 1) << d.Name;
        EXPECT_EQ(checked.Header.Watch, d.Watch) << d.Name;
        EXPECT_EQ(checked.Header.DriverCount, d.Watch ? 0 : 1) << d.Name;
        EXPECT_EQ(checked.Summary.Ticks, d.Ticks) << d.Name;
        EXPECT_TRUE(checked.Summary.Ended) << d.Name;
    }
}

} // namespace
