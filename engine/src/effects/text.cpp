#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vellora/engine/effects/cpu_effects.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FontMetricsUnref {
    void operator()(PangoFontMetrics* metrics) const { pango_font_metrics_unref(metrics); }
};

// Rows firstRow.. of the raster (as many as the surface has) as Cairo's
// premultiplied native-endian ARGB words, and back.
void copyToSurface(const Raster& raster, int firstRow, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        const std::uint8_t* p = raster.row(firstRow + y);
        auto* words = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < raster.width; ++x, p += 4) {
            const std::uint32_t a = p[3];
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            words[x] = a << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void copyFromSurface(cairo_surface_t* surface, Raster& raster, int firstRow) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        std::uint8_t* p = raster.row(firstRow + y);
        const auto* words = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < raster.width; ++x, p += 4) {
            const std::uint32_t word = words[x];
            const std::uint32_t a = word >> 24;
            auto straight = [a](std::uint32_t c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
            p[0] = static_cast<std::uint8_t>(straight(word >> 16 & 0xff));
            p[1] = static_cast<std::uint8_t>(straight(word >> 8 & 0xff));
            p[2] = static_cast<std::uint8_t>(straight(word & 0xff));
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
}

// Lines of the text, with any bytes that are not UTF-8 replaced by U+FFFD.
std::vector<std::string> splitLines(const std::string& text) {
    std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())),
                                                    &g_free);
    std::vector<std::string> lines(1);
    for (const char* c = valid.get(); *c; ++c) {
        if (*c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += *c;
        }
    }
    return lines;
}

// Unhinted outlines and metrics, so glyphs sit where the arithmetic puts them.
void useExactPositions(PangoContext* context) {
    std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options.get());
}

// Distance from the top of the em box to the baseline: the font's ascent
// as a share of ascent + descent, scaled to the font size.
double emAscent(PangoContext* context, const PangoFontDescription* font, double fontSize) {
    std::unique_ptr<PangoFontMetrics, FontMetricsUnref> metrics(pango_context_get_metrics(context, font, nullptr));
    const double ascent = pango_font_metrics_get_ascent(metrics.get());
    const double descent = pango_font_metrics_get_descent(metrics.get());
    return ascent + descent > 0 ? fontSize * ascent / (ascent + descent) : fontSize;
}

// FreeType refuses glyphs of 65536 pixels and more; text that large shows
// only a part of one letter in any area anyway.
constexpr double kLargestFontSize = 32768;

}  // namespace

void drawCentredText(Raster& raster, const std::string& text, double fontSize, bool clearBackground) {
    if (raster.width <= 0 || raster.height <= 0) return;
    if (clearBackground) std::memset(raster.pixels.data(), 255, raster.pixels.size());
    if (text.empty() || !(fontSize > 0)) return;
    fontSize = std::min(fontSize, kLargestFontSize);

    const std::vector<std::string> lines = splitLines(text);
    const double lineHeight = 1.2 * fontSize;
    const double firstTop = (raster.height - static_cast<double>(lines.size()) * lineHeight) / 2;
    // Only the rows the lines can reach are drawn on: their boxes plus a
    // font size either way for accents and descenders.
    const int firstRow = static_cast<int>(std::max(0.0, std::floor(firstTop - fontSize)));
    const int endRow = static_cast<int>(std::min<double>(
        raster.height, std::ceil(firstTop + static_cast<double>(lines.size()) * lineHeight + fontSize)));
    if (endRow <= firstRow) return;

    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, endRow - firstRow));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw EngineError("Failed to get 2d context");
    copyToSurface(raster, firstRow, surface.get());
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    cairo_translate(cr.get(), 0, -firstRow);

    std::unique_ptr<PangoLayout, ObjectUnref> layout(pango_cairo_create_layout(cr.get()));
    PangoContext* context = pango_layout_get_context(layout.get());
    useExactPositions(context);
    pango_layout_context_changed(layout.get());
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), "sans-serif");
    pango_font_description_set_absolute_size(font.get(), fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Each line is drawn on its own; nothing inside it may start a new one.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);

    const double ascent = emAscent(context, font.get(), fontSize);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double top = firstTop + static_cast<double>(i) * lineHeight;
        if (top + lineHeight + fontSize < firstRow || top - fontSize > endRow) continue;
        pango_layout_set_text(layout.get(), lines[i].data(), static_cast<int>(lines[i].size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        const double left = raster.width / 2.0 - (logical.x + logical.width / 2.0) / PANGO_SCALE;
        const double baseline = top + ascent;
        const double layoutBaseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
        cairo_move_to(cr.get(), left, baseline - layoutBaseline);
        // Filled as outlines: glyph images of large sizes take seconds to make.
        pango_cairo_layout_path(cr.get(), layout.get());
        cairo_fill(cr.get());
    }
    copyFromSurface(surface.get(), raster, firstRow);
}

}  // namespace vellora::engine
