// Times the area effects on one large area. Used by bench/effects_bench.sh:
//   effects_bench picture OUT.rgba W H        writes the test picture (raw RGBA)
//   effects_bench apply METHOD VALUE IN.rgba OUT.rgba W H
//                                             reads, applies one effect, writes
//                                             (a whole process, as ImageMagick is timed)
//   effects_bench time W H [ROUNDS]           in-process medians of each effect
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "vellora/engine/effects/effects.hpp"
#include "vellora/engine/core/raster.hpp"

namespace {

using vellora::engine::EffectParams;
using vellora::engine::Raster;

// Dark word-like bars in lines on white, like a rendered text page, with a
// coloured block so that colour channels differ.
Raster testPicture(int width, int height) {
    Raster raster(width, height, 255);
    // A fixed seed makes the picture identical on every run, so timings here and in the script's
    // separate processes use the same pixels.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        // A 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32 by rule.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator have short periods, so they are shifted away before the
        // modulo; next(120) yields 0 to 119.
        return (seed >> 8) % range;
    };
    // Clips each rectangle to the raster, so bars and blocks near the edge are safe for any size.
    // Only the three colour bytes of each 4-byte pixel are set, and the fourth keeps its starting
    // value.
    auto fill = [&raster](int left, int top, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        for (int y = std::max(top, 0); y < std::min(top + h, raster.height); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + w, raster.width); ++x) {
                std::uint8_t* p = raster.row(y) + x * 4;
                p[0] = r, p[1] = g, p[2] = b;
            }
        }
    };
    // Text lines are 30 px tall every 60 px, and only whole lines fit: for height 200, lines start
    // at 40, 100 and 160.
    for (int top = 40; top + 30 < height; top += 60) {
        for (int left = 40; left < width - 40;) {
            // Words are 20 to 139 px wide.
            const int word = 20 + static_cast<int>(next(120));
            // The last word is cut at the 40 px right margin. The width stays positive because the
            // loop runs only while left is below width - 40.
            fill(left, top, std::min(word, width - 40 - left), 30, 20, 20, 20);
            // A 25 px gap follows each word: for width 400, a 100 px first word covers 40 to 140
            // and the next starts at 165.
            left += word + 25;
        }
    }
    fill(width / 3, height / 3, width / 4, height / 5, 200, 30, 40);
    return raster;
}

Raster readRaw(const std::string& path, int width, int height) {
    Raster raster(width, height);
    std::ifstream in(path, std::ios::binary);
    // Exactly as many bytes as the pixel buffer holds are read, with no header; a shorter file
    // fails and throws, and extra bytes are ignored.
    if (!in.read(reinterpret_cast<char*>(raster.pixels.data()), static_cast<std::streamsize>(raster.pixels.size()))) {
        throw std::runtime_error("cannot read " + path);
    }
    return raster;
}

void writeRaw(const std::string& path, const Raster& raster) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(raster.pixels.data()), static_cast<std::streamsize>(raster.pixels.size()));
    // A file that failed to open also fails the write, so both cases throw here.
    if (!out) throw std::runtime_error("cannot write " + path);
}

EffectParams paramsFor(const std::string& method, double value) {
    EffectParams params;
    params.method = method;
    // Only inner-outline reads the value as a factor; every other method name gets it as the
    // radius.
    if (method == "inner-outline") {
        params.factor = value;
    } else {
        params.radius = value;
    }
    return params;
}

// CPU time of the whole process (all threads), in milliseconds.
double processCpuMilliseconds() {
    timespec now{};
    // This clock counts every thread of the process, so a CPU time above the wall time shows work
    // done in parallel.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
    double wall = 0, cpu = 0;
};

// Medians of wall and CPU time over the rounds.
Timing medianTiming(const Raster& picture, const EffectParams& params, int rounds) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < rounds; ++i) {
        // Each round starts from a fresh copy, and the copy is made before the clocks start, so it
        // is not timed.
        Raster area = picture;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMilliseconds();
        vellora::engine::applyEffect(area, params);
        cpus.push_back(processCpuMilliseconds() - cpuStart);
        walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    // With an even count this takes the upper middle value: for 4 rounds it takes index 2.
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

int usage() {
    std::cerr << "usage: effects_bench picture OUT.rgba W H\n"
                 "       effects_bench apply METHOD VALUE IN.rgba OUT.rgba W H\n"
                 "       effects_bench time W H [ROUNDS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out, so args[0] is the subcommand.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "picture") {
            writeRaw(args[1], testPicture(std::stoi(args[2]), std::stoi(args[3])));
        } else if (args.size() == 7 && args[0] == "apply") {
            // In the apply form, args[1] is the method, args[2] the value, args[3] the input,
            // args[4] the output, and args[5] and args[6] the size.
            Raster area = readRaw(args[3], std::stoi(args[5]), std::stoi(args[6]));
            vellora::engine::applyEffect(area, paramsFor(args[1], std::stod(args[2])));
            writeRaw(args[4], area);
        } else if ((args.size() == 3 || args.size() == 4) && args[0] == "time") {
            const Raster picture = testPicture(std::stoi(args[1]), std::stoi(args[2]));
            // The default of 9 is odd, so the median is one measured value.
            const int rounds = args.size() == 4 ? std::stoi(args[3]) : 9;
            struct Case {
                const char* label;
                EffectParams params;
            };
            // Three blur deviations a factor of ten apart show how blur time grows with its size.
            const Case cases[] = {
                {"blur, deviation 60", paramsFor("blur", 60)},
                {"blur, deviation 6", paramsFor("blur", 6)},
                {"blur, deviation 600", paramsFor("blur", 600)},
                {"pixelate, block 60", paramsFor("pixelate", 60)},
                {"inner outline (k 0.9, outlines)", paramsFor("inner-outline", 0.9)},
                {"inner outline (k 0.9, no outlines)",
                 [] {
                     // paramsFor sets only the method and the factor or radius, so the other
                     // fields are set after it.
                     EffectParams p = paramsFor("inner-outline", 0.9);
                     p.drawOutline = false;
                     return p;
                 }()},
                {"add text (3 lines, 96 px)",
                 [] {
                     EffectParams p = paramsFor("add-text", 0);
                     p.text = "Confidential\nDo not copy\nVellora";
                     p.fontSize = 96;
                     return p;
                 }()},
            };
            // The fixed field widths keep the label and time columns aligned.
            std::printf("  %-40s %10s %10s\n", "effect", "wall ms", "cpu ms");
            for (const Case& c : cases) {
                const Timing timing = medianTiming(picture, c.params, rounds);
                std::printf("  %-40s %10.1f %10.1f\n", c.label, timing.wall, timing.cpu);
            }
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        // Bad numbers from stoi or stod throw std::exception subclasses and end here with status
        // 1.
        std::cerr << "effects_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
