// The media-file reader on a table of made files, honest and lying.
#include "platform/mmio.h"

#include "wave_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace wave_bytes;

// Runs made WAVE files through the reader twice over: a table checks what it reports and hands
// over for sound and lying files, and two smaller tests pin the header layout and the refusal of
// bad handles and arguments. For each table row the bytes go to a temporary file, which is opened,
// asked for its header and then read to the end. The header call comes first because it decides
// what the reads give: data after success, an error after failure.
struct FileCase {
    const char* Name;
    std::string Bytes;
    bool IsWave;
    uint32_t Rate;
    std::string Data; // every data byte the reader hands over
};

std::vector<FileCase> Cases() {
    // The length is given because the sample holds a zero byte, at which a plain C string would
    // end after three of the five bytes.
    const std::string pcm("\x01\x80\xFF\x00\x7F", 5);
    const std::string list = Chunk("LIST", "INFOabc"); // odd size: one pad byte follows
    return {
        {"plain", Wave(11025, pcm), true, 11025, pcm},
        {"list_first", Riff(list + Format(22050) + Chunk("data", pcm)), true, 22050, pcm},
        {"data_first_odd", Riff(Chunk("data", "abc") + Format(8000)), true, 8000, "abc"},
        {"stereo16", Riff(Format(44100, 2, 16) + Chunk("data", "\x10\x20\x30\x40")), true, 44100,
         "\x10\x20\x30\x40"},
        {"short_data", Riff(Format(11025) + Chunk("data", "xyz", 100)), true, 11025, "xyz"},
        {"four_gib", Riff(Format(11025) + Chunk("data", "12345", 0xFFFFFFFF)), true, 11025,
         "12345"},
        {"riff_size_lies", "RIFF" + Le32(3) + "WAVE" + Format(11025) + Chunk("data", "ok"), true,
         11025, "ok"},
        {"empty", "", false, 0, ""},
        {"truncated_header", std::string("RIFF\x10\x00", 6), false, 0, ""},
        {"no_data", Riff(Format(11025)), false, 0, ""},
        {"no_format", Riff(Chunk("data", pcm)), false, 0, ""},
        {"short_format", Riff(Chunk("fmt ", "12345678") + Chunk("data", pcm)), false, 0, ""},
        {"format_past_end",
         Riff(Chunk("LIST", "abcd", 0x7FFFFFF0) + Format(11025) + Chunk("data", pcm)), false, 0,
         ""},
        {"not_riff", "RIFX" + Le32(20) + "WAVE" + Format(11025), false, 0, ""},
        {"garbage", std::string("\xDE\xAD\xBE\xEF garbage \x00\x01\x02", 16), false, 0, ""},
    };
}

// Reads the whole data in pieces of three bytes, as a caller may.
std::string ReadAll(HMMIO File) {
    std::string all;
    char piece[3];
    // Zero at the end of the data and a negative error both end the loop, so a failure midway
    // shows up as a string that is too short.
    for (int32_t got; (got = mmioRead(File, piece, sizeof piece)) > 0;) {
        all.append(piece, static_cast<size_t>(got));
    }
    return all;
}

TEST(Mmio, TableOfFiles) {
    for (const FileCase& c : Cases()) {
        // Made anew for each row, so the file stays until after the close at the end of the loop
        // body and is then removed.
        const TempFile path(std::string("mmio_") + c.Name + ".wav", c.Bytes);
        const HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_DENYNONE);
        ASSERT_NE(file, 0u) << c.Name;
        MMAUDIOHEADER header{};
        int32_t bytesRead = 0;
        const uint32_t result = mmioGetHeader(file, &header, sizeof header, &bytesRead, 0, 0);
        if (c.IsWave) {
            EXPECT_EQ(result, MMIO_SUCCESS) << c.Name;
            EXPECT_EQ(bytesRead, 40) << c.Name;
            EXPECT_EQ(header.ulSamplesPerSec, c.Rate) << c.Name;
            // The length must count the bytes that are there: short_data declares 100 but holds
            // "xyz", so 3 is expected.
            EXPECT_EQ(header.ulAudioLengthInBytes, c.Data.size()) << c.Name;
            EXPECT_EQ(ReadAll(file), c.Data) << c.Name;
            // One read past the end gives 0, not an error, so a caller can tell the end from a
            // failure.
            char more;
            EXPECT_EQ(mmioRead(file, &more, 1), 0) << c.Name;
        } else {
            EXPECT_NE(result, MMIO_SUCCESS) << c.Name;
            char byte;
            // A file whose header was refused gives an error here and not 0, which would look like
            // an empty sound.
            EXPECT_EQ(mmioRead(file, &byte, 1), MMIO_ERROR) << c.Name;
        }
        EXPECT_EQ(mmioClose(file, 0), 0) << c.Name;
    }
}

TEST(Mmio, HeaderValuesSitAtTheirOffsets) {
    const TempFile path("mmio_offsets.wav", Wave(11025, std::string(300, 'a')));
    const HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_DENYNONE);
    uint8_t block[40] = {};
    int32_t bytesRead = 0;
    ASSERT_EQ(mmioGetHeader(file, block, sizeof block, &bytesRead, 0, 0), MMIO_SUCCESS);
    // Bytes 16 to 19 hold the rate with the low byte first: 11025 is 0x2B11, so 11 2B 00 00. The
    // length at 32 follows the same order, 300 being 2C 01 00 00.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 16), 4), Le32(11025));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 32), 4), Le32(300));
    // One byte less than the 40 of the block is refused, so the size given must cover the whole
    // header.
    EXPECT_NE(mmioGetHeader(file, block, 39, &bytesRead, 0, 0), MMIO_SUCCESS);
    mmioClose(file, 0);
}

TEST(Mmio, BadHandlesAndArgumentsAreRefused) {
    EXPECT_EQ(mmioOpen((::testing::TempDir() + "no_such_file.wav").c_str(), nullptr, MMIO_READ),
              0u);
    EXPECT_EQ(mmioOpen(nullptr, nullptr, MMIO_READ), 0u);
    MMAUDIOHEADER header{};
    char byte;
    // 0 is what a failed open returns, and 12345 stands for a number that no open has handed out
    // here.
    for (const HMMIO bogus : {HMMIO{0}, HMMIO{12345}}) {
        EXPECT_NE(mmioGetHeader(bogus, &header, sizeof header, nullptr, 0, 0), MMIO_SUCCESS);
        EXPECT_EQ(mmioRead(bogus, &byte, 1), MMIO_ERROR);
        EXPECT_NE(mmioClose(bogus, 0), 0);
    }
    const TempFile path("mmio_args.wav", Wave(11025, "abcd"));
    const HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    EXPECT_EQ(mmioRead(file, nullptr, 1), MMIO_ERROR);
    EXPECT_EQ(mmioRead(file, &byte, -1), MMIO_ERROR);
    // Asking for nothing is a valid request with the answer 0; only the negative size above it is
    // an error.
    EXPECT_EQ(mmioRead(file, &byte, 0), 0);
    EXPECT_EQ(mmioClose(file, 0), 0);
    EXPECT_NE(mmioClose(file, 0), 0); // closed once only
    EXPECT_EQ(mmioRead(file, &byte, 1), MMIO_ERROR);
}

} // namespace
