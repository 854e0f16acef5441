// The demo file's bytes: ticks stored by what changed, the header's refusals, and the order of
// entries a whole-file check accepts, including every way a recording can be cut short.
#include "files/demo_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A demo built entry by entry with the encoders, as the recorder writes one.
struct DemoBytes {
    std::vector<uint8_t> Bytes;
    // An entry stores just the fields that differ from this tick, so it must start where the
    // reader starts, at DemoStartTick, and follow every tick written. Checksums leave it alone.
    DemoTick Previous = DemoStartTick;
    int32_t Ticks = 0;

    DemoBytes& Header(bool Watch = false) {
        uint8_t header[DemoHeaderSize];
        EncodeDemoHeader({Watch, 0x0123456789ABCDEFull, {}}, header);
        Bytes.insert(Bytes.end(), header, header + sizeof header);
        return *this;
    }
    DemoBytes& Tick(const DemoTick& Tick) {
        uint8_t entry[DemoEntryMaxSize];
        const size_t count = EncodeDemoTick(Tick, Previous, entry);
        Bytes.insert(Bytes.end(), entry, entry + count);
        Previous = Tick;
        ++Ticks;
        return *this;
    }
    DemoBytes& Checksum(uint64_t Value, bool Last = false) {
        uint8_t entry[DemoEntryMaxSize];
        const size_t count = EncodeDemoChecksum(Value, Last, entry);
        Bytes.insert(Bytes.end(), entry, entry + count);
        return *this;
    }
    // Ticks with the recorder's checksums: one before the first and after every 91st.
    DemoBytes& Run(int32_t Count) {
        for (int32_t i = 0; i < Count; ++i) {
            // At 0 ticks the checksum is written only straight after a header, so one the caller
            // has already added is not doubled. Run(200) on a fresh header writes checksums at 0,
            // 91 and 182 ticks, then 18 more ticks.
            if (Ticks % DemoChecksumTicks == 0 && (Ticks > 0 || Bytes.size() == DemoHeaderSize)) {
                Checksum(static_cast<uint64_t>(Ticks));
            }
            // Steering advances by 7 modulo 81 within -40..40 and so differs from tick to tick.
            // Each entry is then longer than its tag byte, which lets the cut test below cut
            // inside ticks.
            Tick({1, (i * 7) % 81 - 40, i % 3 == 0 ? 12 : -24, 0, 0, 0, 0});
        }
        // When the run stops on a 91st tick, no further pass of the loop writes the checksum due,
        // so it is added here.
        if (Ticks % DemoChecksumTicks == 0) {
            Checksum(static_cast<uint64_t>(Ticks));
        }
        return *this;
    }
};

// The file in memory, read as the replay reads it.
struct MemoryFile {
    // fmemopen reads straight from this buffer, so it must stay unmoved and unresized until File
    // is closed. The destructor's body runs before members are destroyed, which keeps that order.
    std::vector<uint8_t> Bytes;
    std::FILE* File;
    explicit MemoryFile(std::vector<uint8_t> Data) : Bytes(std::move(Data)) {
        // fmemopen refuses an empty buffer; a file of no bytes is one byte never reached.
        File = Bytes.empty() ? std::tmpfile() : fmemopen(Bytes.data(), Bytes.size(), "rb");
    }
    ~MemoryFile() { std::fclose(File); }
};

struct Checked {
    bool Accepted;
    DemoSummary Summary;
    std::string Reason;
};

Checked Check(const std::vector<uint8_t>& Bytes) {
    MemoryFile file(Bytes);
    DemoHeader header{};
    Checked checked{false, {}, ""};
    // The header comes first because reading it leaves the file at the first entry. If it is
    // refused, && skips the entries, and Reason keeps the header's message.
    checked.Accepted = ReadDemoHeader(file.File, header, checked.Reason) &&
                       CheckDemoEntries(file.File, checked.Summary, checked.Reason);
    return checked;
}

bool Equal(const DemoTick& A, const DemoTick& B) {
    // This compares raw bytes, so a new field is covered without a change here, but padding in
    // DemoTick would be compared as well.
    return std::memcmp(&A, &B, sizeof A) == 0;
}

TEST(DemoFile, TicksReadBackExactlyAndCostOnlyWhatChanged) {
    const DemoTick ticks[] = {
        {1, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0},
        {1, -40, 12, 0, 0, 0, 0},
        {0, 200000, -1000, -400000, 400000, 359, 0xFFFFFFFFu},
        {2147483647, -200000, 1000, 400000, -400000, 0, 1},
        {1, 3, -24, 75, -75, 16, 0},
    };
    // A tick equal to the one before costs just its tag byte. The other sizes fit seven bits to a
    // byte for each changed field, with signed values folded first (n to 2n, -n to 2n - 1). Tick 3
    // changes all seven fields: 1 + 1 + 3 + 2 + 3 + 3 + 2 + 5 = 20, where 200000 becomes 400000
    // and takes three bytes.
    const size_t sizes[] = {1, 1, 3, 20, 19, 10};
    DemoBytes demo;
    size_t sizeBefore = 0;
    for (size_t i = 0; i < std::size(ticks); ++i) {
        demo.Tick(ticks[i]);
        EXPECT_EQ(demo.Bytes.size() - sizeBefore, sizes[i]) << "tick " << i;
        sizeBefore = demo.Bytes.size();
    }
    MemoryFile file(demo.Bytes);
    DemoTick previous = DemoStartTick;
    for (const DemoTick& expected : ticks) {
        const DemoEntry entry = ReadDemoEntry(file.File, previous);
        ASSERT_EQ(entry.Kind, DemoEntryKind::Tick);
        EXPECT_TRUE(Equal(entry.Tick, expected));
        previous = entry.Tick;
    }
    // Running out of bytes between entries reads as Finished, although no end entry was written.
    EXPECT_EQ(ReadDemoEntry(file.File, previous).Kind, DemoEntryKind::Finished);
}

TEST(DemoFile, HeaderKeepsModeCourseAndSettings) {
    GameSettingsRecord settings{};
    settings.SoundMixing = 1;
    settings.PauseOnFocusLoss = 1;
    settings.Reserved[62] = 0xA5;
    uint8_t bytes[DemoHeaderSize];
    EncodeDemoHeader({true, 0xFEDCBA9876543210ull, settings}, bytes);
    // This fixes the stored layout: eight letters, version and mode in two bytes each, then the
    // course hash, low byte first. The literal holds zero bytes, so a string compare would stop
    // early.
    EXPECT_EQ(std::memcmp(bytes, "KARTDEMO\x01\x00\x01\x00\x10\x32\x54\x76", 16), 0);
    MemoryFile file({bytes, bytes + sizeof bytes});
    DemoHeader header{};
    std::string reason;
    ASSERT_TRUE(ReadDemoHeader(file.File, header, reason)) << reason;
    EXPECT_TRUE(header.Watch);
    EXPECT_EQ(header.CourseHash, 0xFEDCBA9876543210ull);
    EXPECT_EQ(std::memcmp(&header.Settings, &settings, sizeof settings), 0);
}

// Five bytes are too few for the letters and count as no demo, while 40 bytes with the right
// letters are a short header. The version is stored low byte first, so 1 in byte 9 makes 1 + 256 =
// 257.
TEST(DemoFile, ForeignNewerAndShortHeadersAreRefused) {
    const std::vector<uint8_t> demo = DemoBytes().Header().Run(3).Bytes;
    const struct {
        size_t Offset; // the byte changed, or the length kept when Value < 0
        int Value;
        const char* Reason;
    } cases[] = {
        {0, -1, "not a demo file"},
        {5, -1, "not a demo file"},
        {0, 'k', "not a demo file"},
        {40, -1, "the demo's header is cut short"},
        {DemoHeaderSize - 1, -1, "the demo's header is cut short"},
        {8, 2, "demo version 2 (this game plays version 1)"},
        {9, 1, "demo version 257 (this game plays version 1)"},
        {10, 2, "the demo's header is damaged"},
        {11, 1, "the demo's header is damaged"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = demo;
        if (c.Value < 0) {
            bytes.resize(c.Offset);
        } else {
            bytes[c.Offset] = static_cast<uint8_t>(c.Value);
        }
        const Checked checked = Check(bytes);
        EXPECT_FALSE(checked.Accepted) << c.Reason;
        EXPECT_EQ(checked.Reason, c.Reason);
    }
}

// Checksum values are arbitrary here, since no race is run and only the place of each entry is
// judged. After 91 ticks a plain checksum must come before another tick or the end, yet a file
// that just stops there is accepted as not ended.
TEST(DemoFile, EntriesMustStandInTheRecordersOrder) {
    const auto tick = DemoTick{1, 5, 12, 0, 0, 0, 0};
    const auto ticks = [](DemoBytes& Demo, int32_t Count, const DemoTick& Tick) -> DemoBytes& {
        for (int32_t i = 0; i < Count; ++i) {
            Demo.Tick(Tick);
        }
        return Demo;
    };
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Accepted;
        int32_t Ticks;
        bool Ended;
    };
    DemoBytes a, b, c, d, e, f, g, h, i, j;
    std::vector<uint8_t> bad = DemoBytes().Header().Checksum(0).Bytes;
    bad.push_back(0x90);
    std::vector<uint8_t> wide = DemoBytes().Header().Checksum(0).Bytes;
    // 0x02 + 0x35 x 128 + 0x18 x 16384 = 400002, which is 200001 folded, one beyond the steering
    // the read-back test stores.
    wide.insert(wide.end(), {0x02, 0x82, 0xB5, 0x18}); // Steer 200001
    std::vector<uint8_t> longNumber = DemoBytes().Header().Checksum(0).Bytes;
    // Five bytes in a row announce another one. The value itself would be 0, so the length is what
    // gets it refused.
    longNumber.insert(longNumber.end(), {0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
    std::vector<uint8_t> after = DemoBytes().Header().Checksum(0).Checksum(0, true).Bytes;
    after.push_back(0);
    const Case cases[] = {
        {"nothing after the header", a.Header().Bytes, true, 0, false},
        {"start, three ticks, end", ticks(b.Header().Checksum(1), 3, tick).Checksum(2, true).Bytes,
         true, 3, true},
        {"a full stretch",
         ticks(c.Header().Checksum(1), 91, tick).Checksum(2).Checksum(3, true).Bytes, true, 91,
         true},
        {"killed before a due checksum", ticks(d.Header().Checksum(1), 91, tick).Bytes, true, 91,
         false},
        {"no start checksum", ticks(e.Header(), 1, tick).Bytes, false, 0, false},
        {"a tick where a checksum is due", ticks(f.Header().Checksum(1), 92, tick).Bytes, false, 0,
         false},
        {"a checksum out of place", ticks(g.Header().Checksum(1), 5, tick).Checksum(2).Bytes, false,
         0, false},
        {"an end where a checksum is due",
         ticks(h.Header().Checksum(1), 91, tick).Checksum(2, true).Bytes, false, 0, false},
        {"two start checksums", i.Header().Checksum(1).Checksum(1).Bytes, false, 0, false},
        {"an unknown tag", bad, false, 0, false},
        {"a steering no game makes", wide, false, 0, false},
        {"a number longer than five bytes", longNumber, false, 0, false},
        {"bytes after the end", after, false, 0, false},
        {"a tick cut in its middle",
         [&] {
             std::vector<uint8_t> cut =
                 ticks(j.Header().Checksum(1), 2, {1, -300, 12, 0, 0, 0, 0}).Bytes;
             cut.pop_back();
             return cut;
         }(),
         true, 1, false},
    };
    for (const Case& k : cases) {
        const Checked checked = Check(k.Bytes);
        EXPECT_EQ(checked.Accepted, k.Accepted) << k.What << ": " << checked.Reason;
        // Ticks and Ended in the refused rows are fillers and are not compared.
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

TEST(DemoFile, EveryCutOfARecordingKeepsItsWholeEntries) {
    DemoBytes demo;
    demo.Header().Run(200).Checksum(7, true);
    const std::vector<uint8_t> whole = demo.Bytes;
    ASSERT_TRUE(Check(whole).Accepted);
    int32_t last = 0;
    // The shortest cut is the bare header, accepted with 0 ticks. The longest lacks one byte of
    // the whole, so the end entry is missing or incomplete at every length.
    for (size_t length = DemoHeaderSize; length < whole.size(); ++length) {
        const Checked checked = Check({whole.begin(), whole.begin() + static_cast<long>(length)});
        ASSERT_TRUE(checked.Accepted) << "cut at " << length << ": " << checked.Reason;
        EXPECT_FALSE(checked.Summary.Ended);
        EXPECT_GE(checked.Summary.Ticks, last) << "cut at " << length;
        last = checked.Summary.Ticks;
    }
    // The last cut touches just the end entry, so all 200 ticks must still be counted.
    EXPECT_EQ(last, 200);
    EXPECT_EQ(Check(whole).Summary.Ticks, 200);
    EXPECT_TRUE(Check(whole).Summary.Ended);
}

} // namespace
