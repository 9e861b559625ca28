// Draws the program's icon (a 256x256 RGBA image: a night-blue tile with a
// white "V" crossing an orbit and a small star) and writes it as an .ico file
// holding one PNG image. Runs on the build machine.
//
//   make_icon <output.ico> [<output.png>]
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Color {
    double r, g, b, a;
};

// Composites straight (non-premultiplied) colour over another with the "over" rule. With an opaque
// layer at coverage 1, a is 1 and out_a is 1, so the result is the layer's colour. Every call in
// Sample works this way, so each layer replaces the one below it.
Color Mix(const Color& under, const Color& over, double coverage) {
    const double a = over.a * coverage;
    const double out_a = a + under.a * (1.0 - a);
    if (out_a <= 0.0) {
        return {0, 0, 0, 0};
    }
    auto channel = [&](double u, double o) { return (o * a + u * under.a * (1.0 - a)) / out_a; };
    return {channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b), out_a};
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    // t is the position of P's projection along AB, clamped to [0, 1] so that points beyond an end
    // measure to that endpoint.
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

bool InRoundedSquare(double x, double y, double margin, double radius) {
    const double lo = margin + radius;
    const double hi = kSize - margin - radius;
    // dx and dy measure how far the point lies outside the inner square [lo, hi]. With margin 8
    // and radius 44, lo is 52 and hi is 204. Point (128, 8) has dy 44 and is inside on the edge.
    // Point (10, 10) has dx = dy = 42, and 3528 > 1936, so the corner is cut off.
    const double dx = std::max({lo - x, 0.0, x - hi});
    const double dy = std::max({lo - y, 0.0, y - hi});
    return dx * dx + dy * dy <= radius * radius;
}

// The colour of one sample point of the logo.
Color Sample(double x, double y) {
    Color pixel{0, 0, 0, 0};
    if (InRoundedSquare(x, y, 8, 44)) {
        // A vertical gradient from (0.04, 0.08, 0.17) at the top toward about (0.09, 0.14, 0.27)
        // at the bottom.
        const double t = y / kSize;
        pixel = Mix(pixel, {0.04 + 0.05 * t, 0.08 + 0.06 * t, 0.17 + 0.10 * t, 1.0}, 1.0);
    } else {
        return pixel;
    }
    // An orbit: a tilted ellipse ring around the centre.
    const double angle = -0.45;
    const double cx = x - 128;
    const double cy = y - 136;
    const double u = cx * std::cos(angle) - cy * std::sin(angle);
    const double v = cx * std::sin(angle) + cy * std::cos(angle);
    // The point is rotated into the frame of an ellipse centred at (128, 136) with half-axes 96
    // and 34. Along u the band is 88.8 to 103.2 wide; along v it is 31.45 to 36.55, so the ring
    // looks thinner at the top and bottom.
    const double ring = std::hypot(u / 96.0, v / 34.0);
    if (std::abs(ring - 1.0) < 0.075) {
        pixel = Mix(pixel, {0.11, 0.62, 0.46, 1.0}, 1.0);
    }
    // The "V".
    const double stroke = 15.0;
    // Within 15 of either centre line, so each arm is about 30 pixels wide and the two arms meet
    // at (128, 196).
    if (SegmentDistance(x, y, 70, 62, 128, 196) < stroke ||
        SegmentDistance(x, y, 186, 62, 128, 196) < stroke) {
        pixel = Mix(pixel, {0.91, 0.95, 1.0, 1.0}, 1.0);
    }
    // A star above the right arm.
    if (std::hypot(x - 200, y - 52) < 11.0) {
        pixel = Mix(pixel, {0.95, 0.66, 0.23, 1.0}, 1.0);
    }
    return pixel;
}

std::vector<uint8_t> Render() {
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid inside the pixel, at offsets
                    // 0.125, 0.375, 0.625 and 0.875.
                    const Color c = Sample(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            uint8_t* out = &rgba[(y * kSize + x) * 4];
            const double n = kSamples * kSamples;
            auto byte = [](double value) {
                return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            // Colour sums are weighted by alpha and divided by total alpha, while alpha is
            // averaged over all 16 samples. At the tile's edge with 8 opaque samples, the colour
            // stays the tile's and alpha becomes 128.
            out[0] = byte(a > 0 ? r / a : 0);
            out[1] = byte(a > 0 ? g / a : 0);
            out[2] = byte(a > 0 ? b / a : 0);
            out[3] = byte(a / n);
        }
    }
    return rgba;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutU32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    // The length counts only the data, while the CRC covers the four type bytes plus the data, as
    // the chunk body is built here.
    PutU32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

bool EncodePng(const std::vector<uint8_t>& rgba, std::vector<uint8_t>& png) {
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1a, '\n'};
    png.assign(kSignature.begin(), kSignature.end());

    std::vector<uint8_t> header;
    PutU32(header, kSize);
    PutU32(header, kSize);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits per channel, RGBA
    PutChunk(png, "IHDR", header);

    std::vector<uint8_t> raw;
    for (int y = 0; y < kSize; ++y) {
        // Each row starts with a filter byte, so the stream holds 256 × (1 + 1024) = 262400 bytes.
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + y * kSize * 4, rgba.begin() + (y + 1) * kSize * 4);
    }
    // compressBound gives the worst-case size, and compress2 replaces packed_size with the actual
    // size, which the resize applies.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    packed.resize(packed_size);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return true;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// An icon file with one entry: width and height 0 stand for 256.
std::vector<uint8_t> WrapIco(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> ico;
    PutLe(ico, 0, 2);  // reserved
    PutLe(ico, 1, 2);  // icon
    PutLe(ico, 1, 2);  // one image
    // These four bytes are width 0, height 0 (both meaning 256), no palette, and a reserved zero.
    ico.insert(ico.end(), {0, 0, 0, 0});
    PutLe(ico, 1, 2);   // planes
    PutLe(ico, 32, 2);  // bits per pixel
    PutLe(ico, static_cast<uint32_t>(png.size()), 4);
    // The image starts after the 6-byte header and the one 16-byte entry.
    PutLe(ico, 22, 4);  // offset of the image
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered bytes are only written out when the file closes.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_icon <output.ico> [<output.png>]\n");
        return 2;
    }
    std::vector<uint8_t> png;
    if (!EncodePng(Render(), png)) {
        std::fprintf(stderr, "make_icon: compression failed\n");
        return 1;
    }
    // The PNG copy is written only when the ICO succeeded and a second path is given. Usage errors
    // exit with 2 and all other failures with 1.
    if (!WriteFile(argv[1], WrapIco(png)) || (argc == 3 && !WriteFile(argv[2], png))) {
        std::fprintf(stderr, "make_icon: cannot write the output\n");
        return 1;
    }
    return 0;
}
