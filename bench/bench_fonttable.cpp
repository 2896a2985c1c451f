// A font table of the printable ASCII characters (95 glyphs) of a 16-pixel font: what
// the Font Table window does at every change (draw, pack, lay out), and its parts.
#include "benchmain.h"
#include "convert/fontcharacters.h"
#include "convert/fonttable.h"

#include <QGuiApplication>

namespace {

// Terminus 16 (a bitmap font, from fonts-terminus-otb) and DejaVu Sans 16 (outlines).
fonts::TableFont fontOf(const benchmark::State &state)
{
    const QString name =
        state.range(0) ? QStringLiteral("DejaVu Sans")
                       : QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
    return fonts::fontNamed(name, 16).value();
}

convert::FontTableOptions optionsOf(const benchmark::State &state)
{
    convert::FontTableOptions o;
    o.characters = convert::parseCharacterRanges(QStringLiteral("32-126")).value();
    o.horizontal = state.range(1) != 0;
    o.proportional = state.range(2) != 0;
    o.preset = convert::SourcePreset::C;
    return o;
}

void args(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"dejavu", "horizontal", "proportional"});
    for (int font : {0, 1})
        for (int horizontal : {0, 1})
            for (int proportional : {0, 1})
                b->Args({font, horizontal, proportional});
    b->Unit(benchmark::kMillisecond);
}

void BM_FontTable95Glyphs(benchmark::State &state)
{
    const fonts::TableFont font = fontOf(state);
    const convert::FontTableOptions options = optionsOf(state);
    for (auto _ : state) {
        convert::FontTable table = convert::makeFontTable(font, options);
        benchmark::DoNotOptimize(table.text);
    }
}
BENCHMARK(BM_FontTable95Glyphs)->Apply(args);

void BM_DrawGlyphs95(benchmark::State &state)
{
    const fonts::TableFont font = fontOf(state);
    const convert::FontTableOptions options = optionsOf(state);
    for (auto _ : state) {
        convert::GlyphSet glyphs = convert::drawGlyphs(font, options);
        benchmark::DoNotOptimize(glyphs.glyphs);
    }
}
BENCHMARK(BM_DrawGlyphs95)->Apply(args);

// A change of the preset, the matrix or the bytes a line: the glyphs stay drawn.
void BM_TableText95(benchmark::State &state)
{
    const convert::FontTableOptions options = optionsOf(state);
    const convert::GlyphSet glyphs = convert::drawGlyphs(fontOf(state), options);
    for (auto _ : state) {
        convert::FontTable table = convert::fontTableOf(glyphs, options);
        benchmark::DoNotOptimize(table.text);
    }
}
BENCHMARK(BM_TableText95)->Apply(args);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
