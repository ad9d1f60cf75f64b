/*
 * Tests for ExportPlan::make, which turns an ExportRequest and a SourceVideo into an export plan.
 * The tests check the output frame size and picture rectangle, the encoder and its pixel format,
 * colour tags, how interlaced fields are handled, the time span and expected frame count, and the
 * scoreboard scale. Each table-driven test builds sources with the helpers in the anonymous
 * namespace, runs make on each case, and tags every failed expectation with the case name.
 */
#include "Export/ExportPlan.h"
#include "Export/ExportError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a square-pixel, progressive YUV 4:2:0 source on stream 0; by default it is 25 fps, 10 s
// long, unturned and unmirrored.
SourceVideo source(int width, int height, double frameRate = 25, std::optional<double> duration = 10.0,
    int quarterTurns = 0, bool mirrored = false)
{
    SourceVideo s;
    s.stream.streamIndex = 0;
    s.stream.width = width;
    s.stream.height = height;
    s.stream.frameRate = frameRate;
    s.stream.quarterTurns = quarterTurns;
    s.stream.mirrored = mirrored;
    s.duration = duration;
    s.pixelFormat = AV_PIX_FMT_YUV420P;
    // The rate is also kept as a rational in thousandths, so 29.97 becomes {29970, 1000} and an
    // unknown rate of 0 becomes {0, 1000}.
    s.frameRate = { int(std::lround(frameRate * 1000)), 1000 };
    return s;
}

// A source whose pixels are `num`:`den` as wide as high.
SourceVideo anamorphic(int width, int height, int num, int den, int quarterTurns = 0)
{
    // The pixel aspect is set after the square-pixel source is built, so only these two fields
    // differ from source().
    SourceVideo s = source(width, height, 25, 10.0, quarterTurns);
    s.stream.pixelAspectNum = num;
    s.stream.pixelAspectDen = den;
    return s;
}

// Leaves the other request fields at their defaults: no trim, and the default scoreboard scale.
ExportRequest request(ExportFormat format = ExportFormat::h264, ExportPreset preset = ExportPreset::original)
{
    ExportRequest r;
    r.format = format;
    r.preset = preset;
    return r;
}

// Checks output and picture size, encoder and pixel format. The worked numbers follow. Odd sizes
// drop to the even size below: 321 x 181 becomes 320 x 180. Bars are centred: 1920 x 1080 fitted
// into 1080 x 1920 is 1080 x 607.5, which becomes 608 high with a top of (1920 - 608) / 2 = 656. A
// 4:3 source fitted into 1920 x 1080 is 1440 wide with a left of 240. Anamorphic width is stored
// width times aspect: 1440 x 4/3 = 1920, 720 x 64/45 = 1024, 720 x 8/9 = 640, and 720 x 32/27 =
// 853.3, which becomes 852.
TEST(ExportPlan, FrameSizeGeometryAndEncoder)
{
    struct Case {
        const char* name;
        SourceVideo source;
        ExportFormat format;
        ExportPreset preset;
        QSize output;
        QRect picture;
        bool passesThrough;
        const char* encoder;
        AVPixelFormat pixels;
    };
    // 4:3 into the portrait preset is 1080 x 810, and (1920 - 810) / 2 would be 555. The expected
    // top of 554 is one less, which keeps it even.
    const Case cases[] = {
        { "1080p as it is", source(1920, 1080), ExportFormat::h264, ExportPreset::original, { 1920, 1080 },
            { 0, 0, 1920, 1080 }, true, "libx264", AV_PIX_FMT_YUV420P },
        { "odd size rounded down to even", source(321, 181), ExportFormat::h264, ExportPreset::original, { 320, 180 },
            { 0, 0, 320, 180 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "quarter turn: upright size", source(320, 240, 25, 10.0, 1), ExportFormat::hevc, ExportPreset::original,
            { 240, 320 }, { 0, 0, 240, 320 }, false, "libx265", AV_PIX_FMT_YUV420P },
        { "mirrored: shaped", source(320, 240, 25, 10.0, 0, true), ExportFormat::h264, ExportPreset::original,
            { 320, 240 }, { 0, 0, 320, 240 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "4K from 1080p", source(1920, 1080), ExportFormat::h264, ExportPreset::youtube4k, { 3840, 2160 },
            { 0, 0, 3840, 2160 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "portrait preset: bars above and below", source(1920, 1080), ExportFormat::h264, ExportPreset::instagram916,
            { 1080, 1920 }, { 0, 656, 1080, 608 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "4:3 into the portrait preset", source(320, 240), ExportFormat::h264, ExportPreset::instagram916,
            { 1080, 1920 }, { 0, 554, 1080, 810 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "4:3 into 1080p: bars left and right", source(320, 240), ExportFormat::h264, ExportPreset::twitter1080p,
            { 1920, 1080 }, { 240, 0, 1440, 1080 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "4:3 into 4K: bars left and right", source(320, 240), ExportFormat::hevc, ExportPreset::youtube4k,
            { 3840, 2160 }, { 480, 0, 2880, 2160 }, false, "libx265", AV_PIX_FMT_YUV420P },
        // Non-square pixels: the output is the shown picture in square pixels.
        { "HDV: 16:9 stored in 1440 x 1080", anamorphic(1440, 1080, 4, 3), ExportFormat::h264, ExportPreset::original,
            { 1920, 1080 }, { 0, 0, 1920, 1080 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "PAL 16:9", anamorphic(720, 576, 64, 45), ExportFormat::h264, ExportPreset::original, { 1024, 576 },
            { 0, 0, 1024, 576 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "NTSC 4:3: narrow pixels", anamorphic(720, 480, 8, 9), ExportFormat::h264, ExportPreset::original,
            { 640, 480 }, { 0, 0, 640, 480 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "NTSC 16:9: shown width rounded to even", anamorphic(720, 480, 32, 27), ExportFormat::h264,
            ExportPreset::original, { 852, 480 }, { 0, 0, 852, 480 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "HDV held upright", anamorphic(1440, 1080, 4, 3, 1), ExportFormat::h264, ExportPreset::original,
            { 1080, 1920 }, { 0, 0, 1080, 1920 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "HDV into 1080p: no bars", anamorphic(1440, 1080, 4, 3), ExportFormat::h264, ExportPreset::twitter1080p,
            { 1920, 1080 }, { 0, 0, 1920, 1080 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "PAL 16:9 into the portrait preset", anamorphic(720, 576, 64, 45), ExportFormat::h264,
            ExportPreset::instagram916, { 1080, 1920 }, { 0, 656, 1080, 608 }, false, "libx264", AV_PIX_FMT_YUV420P },
        { "ProRes: 4:2:2 10-bit", source(1920, 1080), ExportFormat::prores, ExportPreset::original, { 1920, 1080 },
            { 0, 0, 1920, 1080 }, false, "prores_ks", AV_PIX_FMT_YUV422P10LE },
    };
    // Only the unchanged 1080p H.264 source passes through. Any resize, turn, mirror or
    // pixel-format change means the frames must be reshaped first.
    for (const Case& c : cases) {
        const ExportPlan plan = ExportPlan::make(request(c.format, c.preset), c.source);
        EXPECT_EQ(plan.outputSize, c.output) << c.name;
        EXPECT_EQ(plan.geometry.picture, c.picture) << c.name;
        // The plan's geometry carries the stream's quarter turns and mirroring unchanged, while
        // the output size is already upright.
        EXPECT_EQ(plan.geometry.quarterTurns, c.source.stream.quarterTurns) << c.name;
        EXPECT_EQ(plan.geometry.mirrored, c.source.stream.mirrored) << c.name;
        EXPECT_EQ(
            plan.passesThrough(c.source.pixelFormat, c.source.stream.width, c.source.stream.height), c.passesThrough)
            << c.name;
        EXPECT_STREQ(plan.video.encoder, c.encoder) << c.name;
        EXPECT_EQ(plan.video.format, c.pixels) << c.name;
        // The encoder is opened at exactly the output size, bars included.
        EXPECT_EQ(QSize(plan.video.width, plan.video.height), c.output) << c.name;
    }
    // HD sources without a named matrix are taken as BT.709, smaller ones as BT.601.
    EXPECT_EQ(ExportPlan::make(request(), source(1920, 1080)).video.matrix, AVCOL_SPC_BT709);
    // A 640 x 480 source with no named matrix gets BT.470BG, the BT.601 matrix. 1920 x 1080 gets
    // BT.709.
    EXPECT_EQ(ExportPlan::make(request(), source(640, 480)).video.matrix, AVCOL_SPC_BT470BG);
    // HEVC carries the tag QuickTime-family players accept; ProRes the standard profile.
    EXPECT_EQ(
        ExportPlan::make(request(ExportFormat::hevc), source(320, 240)).video.codecTag, MKTAG('h', 'v', 'c', '1'));
    // Codec options are key-value pairs. The test only requires that profile=standard is among
    // them, in any position.
    const auto prores = ExportPlan::make(request(ExportFormat::prores), source(320, 240)).video.options;
    EXPECT_NE(std::find(prores.begin(), prores.end(), std::pair<std::string, std::string>("profile", "standard")),
        prores.end());
}

// The output names the matrix its frames were converted with (the shaper's), RGB-coded
// sources included, and keeps an HDR source's primaries and transfer; HEVC keeps its 10 bits.
TEST(ExportPlan, ColourTagsAndDepth)
{
    struct Case {
        const char* name;
        QSize size;
        AVColorSpace sourceMatrix;
        AVColorTransferCharacteristic transfer;
        ExportFormat format;
        AVColorSpace matrix;
        AVPixelFormat pixels;
    };
    const Case cases[] = {
        { "RGB-coded HD: BT.709", { 1280, 720 }, AVCOL_SPC_RGB, AVCOL_TRC_UNSPECIFIED, ExportFormat::h264,
            AVCOL_SPC_BT709, AV_PIX_FMT_YUV420P },
        { "RGB-coded SD: BT.601", { 640, 360 }, AVCOL_SPC_RGB, AVCOL_TRC_UNSPECIFIED, ExportFormat::h264,
            AVCOL_SPC_BT470BG, AV_PIX_FMT_YUV420P },
        { "a named matrix is kept", { 1920, 1080 }, AVCOL_SPC_SMPTE170M, AVCOL_TRC_BT709, ExportFormat::h264,
            AVCOL_SPC_SMPTE170M, AV_PIX_FMT_YUV420P },
        { "PQ to HEVC: 10-bit", { 1920, 1080 }, AVCOL_SPC_BT2020_NCL, AVCOL_TRC_SMPTE2084, ExportFormat::hevc,
            AVCOL_SPC_BT2020_NCL, AV_PIX_FMT_YUV420P10LE },
        { "HLG to HEVC: 10-bit", { 1920, 1080 }, AVCOL_SPC_BT2020_NCL, AVCOL_TRC_ARIB_STD_B67, ExportFormat::hevc,
            AVCOL_SPC_BT2020_NCL, AV_PIX_FMT_YUV420P10LE },
        { "HLG to H.264: 8-bit", { 1920, 1080 }, AVCOL_SPC_BT2020_NCL, AVCOL_TRC_ARIB_STD_B67, ExportFormat::h264,
            AVCOL_SPC_BT2020_NCL, AV_PIX_FMT_YUV420P },
        { "SDR to HEVC: 8-bit", { 1920, 1080 }, AVCOL_SPC_BT709, AVCOL_TRC_BT709, ExportFormat::hevc, AVCOL_SPC_BT709,
            AV_PIX_FMT_YUV420P },
    };
    for (const Case& c : cases) {
        SourceVideo s = source(c.size.width(), c.size.height());
        s.stream.colour.matrix = c.sourceMatrix;
        s.stream.colour.transfer = c.transfer;
        // Only HEVC with a PQ or HLG transfer goes to 10-bit 4:2:0. HLG into H.264 stays 8-bit,
        // and so does SDR into HEVC.
        s.stream.colour.primaries = AVCOL_PRI_BT2020;
        const ExportPlan plan = ExportPlan::make(request(c.format), s);
        EXPECT_EQ(plan.video.matrix, c.matrix) << c.name;
        EXPECT_EQ(plan.geometry.matrix, c.matrix) << c.name;
        EXPECT_EQ(plan.video.transfer, c.transfer) << c.name;
        EXPECT_EQ(plan.video.primaries, AVCOL_PRI_BT2020) << c.name;
        EXPECT_EQ(plan.video.format, c.pixels) << c.name;
        // The shaper (geometry) and the encoder (video) must agree on both matrix and pixel
        // format. Otherwise the written tags would not describe the converted frames.
        EXPECT_EQ(plan.geometry.format, c.pixels) << c.name;
    }
}

// Interlaced pictures keep their fields, in their order, wherever every line stays in its
// place; turned, or scaled or moved up and down, they are deinterlaced first and written
// progressive.
TEST(ExportPlan, InterlacedSourcesKeepTheirFieldsWhereTheLinesStay)
{
    // Designated initialisers. A default FieldOrder{} is progressive and is what the plan writes
    // once it deinterlaces.
    const FieldOrder topFirst { .interlaced = true, .topFirst = true };
    const FieldOrder bottomFirst { .interlaced = true, .topFirst = false };
    // Takes the source by value, so each case gets its own copy with the field order set.
    const auto interlaced = [](SourceVideo s, FieldOrder fields) {
        s.fields = fields;
        return s;
    };
    const SourceVideo hd = interlaced(source(1920, 1080), topFirst);
    struct Case {
        const char* name;
        SourceVideo source;
        ExportFormat format;
        ExportPreset preset;
        bool deinterlace;
        FieldOrder written;
    };
    // The fields are kept when rows map one to one. That holds at the same size and under a
    // horizontal-only stretch: DV is 720 x 16/15 = 768 wide with 576 lines either way. Any
    // vertical rescale, any padding (4K, portrait), or any turn forces deinterlacing. A half turn
    // reverses the line order, so top-first would become bottom-first.
    const Case cases[] = {
        { "1080i at its size", hd, ExportFormat::h264, ExportPreset::original, false, topFirst },
        { "1080i into 1080p: the same size", hd, ExportFormat::h264, ExportPreset::twitter1080p, false, topFirst },
        { "ProRes", hd, ExportFormat::prores, ExportPreset::original, false, topFirst },
        { "HEVC", hd, ExportFormat::hevc, ExportPreset::original, false, topFirst },
        { "DV stretched across to square pixels", interlaced(anamorphic(720, 576, 16, 15), bottomFirst),
            ExportFormat::h264, ExportPreset::original, false, bottomFirst },
        { "1080i into 4K", hd, ExportFormat::h264, ExportPreset::youtube4k, true, {} },
        { "1080i into the portrait preset", hd, ExportFormat::h264, ExportPreset::instagram916, true, {} },
        { "DV into 1080p", interlaced(anamorphic(720, 576, 16, 15), bottomFirst), ExportFormat::h264,
            ExportPreset::twitter1080p, true, {} },
        { "1080i held upright", interlaced(source(1920, 1080, 25, 10.0, 1), topFirst), ExportFormat::h264,
            ExportPreset::original, true, {} },
        { "1080i upside down: the fields would swap", interlaced(source(1920, 1080, 25, 10.0, 2), topFirst),
            ExportFormat::h264, ExportPreset::original, true, {} },
        { "progressive into 4K", source(1920, 1080), ExportFormat::h264, ExportPreset::youtube4k, false, {} },
    };
    // SCOPED_TRACE labels all three expectations below with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportPlan plan = ExportPlan::make(request(c.format, c.preset), c.source);
        // The geometry always records the source's field order, even when it then deinterlaces.
        // What is written is reported separately in video.fields.
        EXPECT_EQ(plan.geometry.fields, c.source.fields);
        EXPECT_EQ(plan.geometry.deinterlace, c.deinterlace);
        EXPECT_EQ(plan.video.fields, c.written);
    }
    // x264 is opened with the order its frames come in.
    const auto x264Params = [&](const SourceVideo& s) {
        // Returns the first x264-params value, or an empty string when the option is absent, as it
        // is for a progressive source.
        for (const auto& [key, value] : ExportPlan::make(request(), s).video.options)
            if (key == "x264-params")
                return value;
        return std::string();
    };
    // The options are built from the field order the source is encoded with: top-first gives tff=1
    // and bottom-first gives bff=1.
    EXPECT_EQ(x264Params(hd), "tff=1");
    EXPECT_EQ(x264Params(interlaced(source(1920, 1080), bottomFirst)), "bff=1");
    EXPECT_EQ(x264Params(source(1920, 1080)), "");
}

// The span is the trim range clamped to [0, duration]. Expected frames is span times rate, rounded
// down, at least one, with a rate of 0 counted as 30. Worked numbers: 2 s x 29.97 = 59.94 gives
// 59. 0.01 s x 25 = 0.25 gives 1. 2 s at an unknown rate gives 60. Trimming 1 to 9 in a 4 s source
// clamps to 3 s, which is 75 frames. A start of -3 clamps to 0, giving 4 s and 100 frames.
TEST(ExportPlan, SpanAndExpectedFrames)
{
    struct Case {
        const char* name;
        double frameRate;
        std::optional<double> duration;
        double trimStart;
        std::optional<double> trimEnd;
        double start, end;
        int64_t frames;
    };
    const Case cases[] = {
        { "to the end", 25, 95.0, 10, std::nullopt, 10, 95, 85 * 25 },
        { "2 s at 29.97: 59 frames", 29.97, 10.0, 1, 3.0, 1, 3, 59 },
        { "shorter than a frame: 1", 25, 10.0, 1, 1.01, 1, 1.01, 1 },
        { "rate unknown: counted at 30", 0, 10.0, 0, 2.0, 0, 2, 60 },
        { "trim end past the end", 25, 4.0, 1, 9.0, 1, 4, 75 },
        { "negative start", 25, 4.0, -3, std::nullopt, 0, 4, 100 },
        { "length unknown, trim end given", 25, std::nullopt, 0.5, 1.5, 0.5, 1.5, 25 },
    };
    for (const Case& c : cases) {
        ExportRequest r = request();
        r.trimStart = c.trimStart;
        r.trimEnd = c.trimEnd;
        // Only the rate and duration change between cases. The frame size plays no part in the
        // span.
        const ExportPlan plan = ExportPlan::make(r, source(320, 240, c.frameRate, c.duration));
        EXPECT_DOUBLE_EQ(plan.spanStart, c.start) << c.name;
        EXPECT_DOUBLE_EQ(plan.spanEnd, c.end) << c.name;
        EXPECT_EQ(plan.expectedFrames, c.frames) << c.name;
    }

    struct Empty {
        const char* name;
        std::optional<double> duration;
        double trimStart;
        std::optional<double> trimEnd;
    };
    // Each of these spans must make make() throw ExportError. The span is empty, starts after the
    // end, has a NaN start, or has no finite end: there is no duration, and an infinite trim end
    // does not count as one.
    const Empty empty[] = {
        { "end before start", 10.0, 3, 2.0 },
        { "start after the end", 10.0, 12, std::nullopt },
        { "start not a number", 10.0, std::nan(""), std::nullopt },
        { "length unknown, no trim end", std::nullopt, 0, std::nullopt },
        { "infinite trim end", std::nullopt, 0, INFINITY },
    };
    for (const Empty& c : empty) {
        ExportRequest r = request();
        r.trimStart = c.trimStart;
        r.trimEnd = c.trimEnd;
        // If make returns normally, ADD_FAILURE marks the case failed and the loop goes on. Any
        // exception other than ExportError escapes and fails the whole test.
        try {
            ExportPlan::make(r, source(320, 240, 25, c.duration));
            ADD_FAILURE() << c.name;
        } catch (const ExportError& e) {
            // The user-facing message is the same for every kind of empty or unknown range.
            EXPECT_EQ(
                e.errorDescription(), QStringLiteral("Export failed: The time range to export is empty or unknown."))
                << c.name;
        }
    }
}

// The scale is the user's scale, raised to the export's minimum, times output width over the
// upright source's width.
TEST(ExportPlan, ScoreboardScaleFollowsTheUprightSourcesWidth)
{
    ExportRequest r = request(ExportFormat::h264, ExportPreset::youtube4k);
    r.scoreboardUserScale = 0.05; // below the export's minimum
    // 0.05 is below the minimum and becomes 0.1. A 3840-wide output from a 1920-wide source
    // doubles it, giving 0.2.
    EXPECT_DOUBLE_EQ(ExportPlan::make(r, source(1920, 1080)).scoreboard.scale, 2 * 0.1);
    r.preset = ExportPreset::original;
    r.scoreboardUserScale = 1.5;
    // A quarter-turned 1920 x 1080 source is 1080 wide upright: its own width, scale as given.
    EXPECT_DOUBLE_EQ(ExportPlan::make(r, source(1920, 1080, 25, 10.0, 1)).scoreboard.scale, 1.5);
}

// The board is drawn in the output's square pixels, its size following the width the
// source is shown at: an HDV source is drawn as a 1920-wide square-pixel source is.
TEST(ExportPlan, ScoreboardScaleFollowsTheShownWidth)
{
    // Both presets are checked: at original the sizes match by conversion to square pixels, and at
    // 4K by fitting into the same frame.
    for (const ExportPreset preset : { ExportPreset::original, ExportPreset::youtube4k }) {
        ExportRequest r = request(ExportFormat::h264, preset);
        r.scoreboardUserScale = 1.5;
        const ExportPlan square = ExportPlan::make(r, source(1920, 1080));
        // HDV is 1440 stored pixels shown as 1920. Its board must match the 1920-wide square
        // source in scale and frame size, so it cannot be based on the stored width.
        const ExportPlan hdv = ExportPlan::make(r, anamorphic(1440, 1080, 4, 3));
        // rawValue gives the preset's name as a QString, which is converted for gtest's message
        // stream.
        EXPECT_EQ(hdv.outputSize, square.outputSize) << rawValue(preset).toStdString();
        EXPECT_DOUBLE_EQ(hdv.scoreboard.scale, square.scoreboard.scale) << rawValue(preset).toStdString();
        EXPECT_EQ(hdv.scoreboard.frameSize, square.scoreboard.frameSize) << rawValue(preset).toStdString();
    }
}

} // namespace
