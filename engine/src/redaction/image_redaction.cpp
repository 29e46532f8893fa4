/*
 * Makes a painted-out copy of an image XObject. paintedOutImage passes the image, the CTM it is
 * drawn with and the page areas to paintedOut. paintedOut checks the declared size and colour
 * space, decodes the samples, maps each area back into pixel space, and overwrites the covered
 * samples through setSample with the value paintValue picks. The copy keeps the original's
 * dictionary except its filter keys and is stored with Flate. Masks given as streams are painted
 * out the same way, one level deep, and anything that cannot be sized or decoded throws
 * UnsafeContent.
 */
#include "image_redaction.hpp"

#include <algorithm>
#include <cmath>

#include "content_operations.hpp"
#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

namespace {

// Gives the colour components per sample, or 0 where it cannot tell, which paintedOut treats as
// unsizeable. ICCBased takes /N from its profile stream. Indexed, Separation and CalGray carry one
// value per sample, and DeviceN one per name in its second item. A one-item array such as
// [/DeviceRGB] is sized by its single name, here 3.
int componentsOf(QPDFObjectHandle space) {
    if (space.isArray() && space.getArrayNItems() > 0) {
        auto family = space.getArrayItem(0);
        if (family.isNameAndEquals("/ICCBased")) {
            auto profile = space.getArrayNItems() > 1 ? space.getArrayItem(1) : QPDFObjectHandle::newNull();
            auto n = profile.isStream() ? profile.getDict().getKey("/N") : QPDFObjectHandle::newNull();
            if (n.isInteger()) return static_cast<int>(n.getIntValue());
        }
        if (family.isNameAndEquals("/Indexed") || family.isNameAndEquals("/Separation") ||
            family.isNameAndEquals("/CalGray")) {
            return 1;
        }
        if (family.isNameAndEquals("/CalRGB") || family.isNameAndEquals("/Lab")) return 3;
        if (family.isNameAndEquals("/DeviceN") && space.getArrayNItems() > 1 && space.getArrayItem(1).isArray()) {
            return space.getArrayItem(1).getArrayNItems();
        }
        if (space.getArrayNItems() == 1) return componentsOf(family);
        return 0;
    }
    if (space.isNameAndEquals("/DeviceGray") || space.isNameAndEquals("/G")) return 1;
    if (space.isNameAndEquals("/DeviceRGB") || space.isNameAndEquals("/RGB")) return 3;
    if (space.isNameAndEquals("/DeviceCMYK") || space.isNameAndEquals("/CMYK")) return 4;
    return 0;
}

// The value painted-out samples take: no ink (white) where the colour space says what that is,
// nothing drawn for a stencil mask.
unsigned paintValue(QPDFObjectHandle dict, QPDFObjectHandle space, int bits) {
    const unsigned max = (1u << bits) - 1;
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) {
        auto decode = dict.getKey("/Decode");
        const bool inverted = decode.isArray() && decode.getArrayNItems() == 2 && decode.getArrayItem(0).isNumber() &&
                              decode.getArrayItem(0).getNumericValue() == 1;
        return inverted ? 0 : max;  // 0 paints unless the decode array turns it round
    }
    // Four components (CMYK, or ICCBased with /N 4) and array spaces other than ICCBased take 0.
    // Gray, RGB and ICCBased with fewer components take the maximum, e.g. 255 at 8 bits.
    const int components = componentsOf(space);
    if (components == 4 || (space.isArray() && !space.getArrayItem(0).isNameAndEquals("/ICCBased"))) return 0;
    return max;
}

// Writes sample `index` of the row that starts at byte `rowStart`: 8 bits as one byte, 16 bits
// big-endian, and smaller depths packed from the high bit down. At 2 bits, index 5 lies at bit 10,
// so byte rowStart+1, shift 4 and mask 0x30.
void setSample(std::string& data, std::size_t rowStart, std::size_t index, int bits, unsigned value) {
    if (bits == 8) {
        data[rowStart + index] = static_cast<char>(value);
    } else if (bits == 16) {
        data[rowStart + 2 * index] = static_cast<char>(value >> 8);
        data[rowStart + 2 * index + 1] = static_cast<char>(value & 0xff);
    } else {
        const std::size_t bit = index * bits;
        auto& byte = reinterpret_cast<unsigned char&>(data[rowStart + bit / 8]);
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        const unsigned mask = ((1u << bits) - 1) << shift;
        byte = static_cast<unsigned char>((byte & ~mask) | ((value << shift) & mask));
    }
}

QPDFObjectHandle paintedOut(QPDF& qpdf, QPDFObjectHandle image, const Matrix& ctm, const std::vector<PageBox>& areas,
                            bool withMasks) {
    auto dict = image.getDict();
    const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
    auto widthObject = dict.getKey("/Width");
    auto heightObject = dict.getKey("/Height");
    if (!widthObject.isInteger() || !heightObject.isInteger()) throw UnsafeContent("an image without a size");
    const long long width = widthObject.getIntValue();
    const long long height = heightObject.getIntValue();
    // A stencil mask is one bit and one component. Other images take /BitsPerComponent, and a
    // missing one gives 0, which is refused just below.
    const int bits = mask ? 1 : static_cast<int>(dict.getKey("/BitsPerComponent").isInteger()
                                                     ? dict.getKey("/BitsPerComponent").getIntValue()
                                                     : 0);
    auto space = dict.getKey("/ColorSpace");
    const int components = mask ? 1 : componentsOf(space);
    if (width <= 0 || height <= 0 || components <= 0 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)) {
        throw UnsafeContent("an image the engine cannot size");
    }
    // Sizes checked before they are multiplied: a declared 10^9 x 10^9 image overflows.
    const long long maxSamples = static_cast<long long>(kMaxImageBytes) * 8 / bits;
    // The first test keeps width*components within maxSamples, so the product in the second cannot
    // overflow. Together they bound the sample bits by kMaxImageBytes*8.
    if (width > maxSamples / components || height > maxSamples / (width * components)) {
        throw UnsafeContent("an image larger than " + std::to_string(kMaxImageBytes >> 20) + " MiB");
    }
    // Rows start on byte boundaries: width 10 at one 1-bit component is 10 bits, rounded up to 2
    // bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * components * bits + 7) / 8;
    const std::size_t size = rowBytes * static_cast<std::size_t>(height);
    // Data past the declared size is never drawn; a stream inflating far beyond it is refused.
    std::string data = decodedData(image, qpdf_dl_all, size + rowBytes + 1024, "an image");
    if (data.size() < size) throw UnsafeContent("an image shorter than its size");

    // The image's unit square maps to the page through the CTM; its first row is the top.
    const auto toPixels = Matrix{1.0 / width, 0, 0, -1.0 / height, 0, 1}.then(ctm).inverse();
    if (!toPixels) throw UnsafeContent("an image drawn with a singular matrix");
    const unsigned value = paintValue(dict, space, bits);
    for (const PageBox& area : areas) {
        const PageBox pixels = transformed(area, *toPixels);
        // Floor and ceil take in every pixel the area touches at all: an area from column 2.3 to
        // 4.1 paints columns 2, 3 and 4. The clamps keep parts off the image out of the loops.
        const long long left = std::max(0LL, static_cast<long long>(std::floor(pixels.llx)));
        const long long right = std::min(width, static_cast<long long>(std::ceil(pixels.urx)));
        const long long top = std::max(0LL, static_cast<long long>(std::floor(pixels.lly)));
        const long long bottom = std::min(height, static_cast<long long>(std::ceil(pixels.ury)));
        for (long long y = top; y < bottom; ++y) {
            for (long long x = left; x < right; ++x) {
                for (int c = 0; c < components; ++c) {
                    setSample(data, y * rowBytes, x * components + c, bits, value);
                }
            }
        }
    }

    // /Filter, /DecodeParms and /Length are not copied because the samples are now raw, and
    // setFlateData stores them afresh.
    auto copy = qpdf.newStream();
    auto copyDict = copy.getDict();
    for (const auto& key : dict.getKeys()) {
        if (key != "/Filter" && key != "/DecodeParms" && key != "/Length") copyDict.replaceKey(key, dict.getKey(key));
    }
    setFlateData(copy, data);
    // A mask keeps the shape of what lay under the areas: painted out too (masks have none).
    for (const char* key : {"/SMask", "/Mask"}) {
        auto mask = dict.getKey(key);
        // The recursive call has withMasks false, so a mask's own masks are copied unchanged. A
        // /Mask given as a colour-key array is not a stream and stays as copied.
        if (withMasks && mask.isStream()) copyDict.replaceKey(key, paintedOut(qpdf, mask, ctm, areas, false));
    }
    return copy;
}

}  // namespace

// Paints out the image and, one level deep, its stream masks.
QPDFObjectHandle paintedOutImage(QPDF& qpdf, QPDFObjectHandle image, const Matrix& ctm,
                                 const std::vector<PageBox>& areas) {
    return paintedOut(qpdf, image, ctm, areas, true);
}

}  // namespace vellora::engine::redaction
