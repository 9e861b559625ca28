/*
 * Renders a box shadow on the CPU. The rounded rectangle is rasterised, antialiased, into an alpha
 * mask padded by the margin; the mask is blurred by three separable box-blur passes that
 * approximate a Gaussian; and the result is tinted with the shadow colour into a premultiplied
 * image. SoftShadow is the QML item that draws this image. Each setter ignores an equal value and
 * otherwise emits shapeChanged, which also notifies margin since margin follows blurRadius, and
 * schedules a repaint. The item's size includes the margin on every side, so paint subtracts it to
 * recover the box.
 */
#include "app/ui/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace veltrakin::app {

namespace {

// One pass of a box blur of width 2 * r + 1 along rows (step 1) or columns
// (step = the row length), from `in` to `out`.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int lines, int length,
             int lineStep, int step, int r) {
    // Each output is the mean of the 2 * r + 1 samples in the window.
    const float scale = 1.0F / static_cast<float>(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        // Samples outside the line read as zero, so coverage fades out toward the image edge
        // instead of repeating edge pixels.
        auto at = [&](int i) { return i < 0 || i >= length ? 0.0F : in[base + i * step]; };
        float sum = 0;
        // The running sum starts as the window centred on i = 0; each step then adds the sample
        // entering at i + r + 1 and drops the one leaving at i - r, so a line costs the same
        // whatever r is.
        for (int i = -r; i <= r; ++i) {
            sum += at(i);
        }
        for (int i = 0; i < length; ++i) {
            out[base + i * step] = sum * scale;
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

// Three box blurs whose widths add up to a Gaussian of the sigma.
std::vector<int> boxRadii(double sigma) {
    // Widths of three equal passes would be sqrt(12 sigma^2 / 3 + 1); it is split into odd widths
    // lower and upper = lower + 2, and m is how many passes take lower. For sigma 3: ideal 6.08,
    // lower 5, upper 7, m = -36 / -24 = 1.5, rounded to 2, giving radii 2, 2 and 3.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // A box width must be odd to have a whole radius, so an even floor steps down by one.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double m =
        (12.0 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::vector<int> radii;
    for (int i = 0; i < 3; ++i) {
        radii.push_back(((i < lowerCount ? lower : upper) - 1) / 2);
    }
    return radii;
}

}  // namespace

double shadowSigma(double blurRadius) {
    // A zero or negative blur radius gives sigma 0 and hence margin 0; blurRadius 10 gives sigma
    // 6.2735.
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

int shadowMargin(double blurRadius) {
    // Three sigmas, rounded up: blurRadius 10 gives ceil(18.82) = 19 pixels on every side.
    return static_cast<int>(std::ceil(3 * shadowSigma(blurRadius)));
}

QImage softShadowImage(QSize box, double cornerRadius, double blurRadius, const QColor& color) {
    const int margin = shadowMargin(blurRadius);
    const QSize size = box.grownBy({margin, margin, margin, margin});
    // expandedTo keeps the image at least 1 by 1, so an empty box with no margin still returns a
    // usable image.
    QImage image(size.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An empty box returns a fully transparent image, still sized with the margin.
    if (box.isEmpty()) {
        return image;
    }
    // The box's coverage, antialiased.
    QImage shape(image.size(), QImage::Format_Alpha8);
    // QImage leaves new pixel data uninitialised, so the mask is cleared before the shape is
    // painted.
    shape.fill(0);
    {
        // The painter lives in its own block so painting has ended before the mask's scanlines are
        // read below.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, box.width(), box.height()), cornerRadius,
                            cornerRadius);
        p.fillPath(path, Qt::black);
    }
    const int w = image.width();
    const int h = image.height();
    std::vector<float> a(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = shape.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            a[static_cast<std::size_t>(y) * w + x] = line[x] / 255.0F;
        }
    }
    std::vector<float> b(a.size());
    // Each radius runs a horizontal pass from a into b and a vertical pass from b back into a, so
    // the result always ends up in a; with no blur a still holds the sharp mask.
    if (blurRadius > 0) {
        for (int r : boxRadii(shadowSigma(blurRadius))) {
            boxPass(a, b, h, w, w, 1, r);
            boxPass(b, a, w, h, 1, w, r);
        }
    }
    const float alpha = static_cast<float>(color.alphaF());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Clamped so rounding in the passes cannot push coverage outside 0 to 1 and the alpha
            // outside 0 to 255.
            const float coverage = std::clamp(a[static_cast<std::size_t>(y) * w + x], 0.0F, 1.0F);
            const int pa = static_cast<int>(std::lround(coverage * alpha * 255));
            // qRgba takes unpremultiplied components; qPremultiply converts them to the image's
            // premultiplied format.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), pa));
        }
    }
    return image;
}

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SoftShadow::setColor(const QColor& color) {
    if (color != color_) {
        color_ = color;
        // reshape sends one shapeChanged for color, cornerRadius, blurRadius and margin alike.
        reshape();
    }
}

void SoftShadow::setCornerRadius(qreal radius) {
    if (radius != cornerRadius_) {
        cornerRadius_ = radius;
        reshape();
    }
}

void SoftShadow::setBlurRadius(qreal radius) {
    if (radius != blurRadius_) {
        blurRadius_ = radius;
        reshape();
    }
}

void SoftShadow::reshape() {
    emit shapeChanged();
    update();
}

void SoftShadow::paint(QPainter* painter) {
    // The painted area is the box grown by the margin; the box is the item.
    const int margin = shadowMargin(blurRadius_);
    // The box is the rounded item size less the margin on each side: a 120 by 80 item with
    // blurRadius 10 (margin 19) gives an 82 by 42 box.
    const QSize box(static_cast<int>(std::lround(width())) - 2 * margin,
                    static_cast<int>(std::lround(height())) - 2 * margin);
    // A transparent colour, or an item no larger than twice the margin, draws nothing.
    if (color_.alpha() == 0 || box.isEmpty()) {
        return;
    }
    // The image is rebuilt on every paint; nothing is kept between paints.
    painter->drawImage(0, 0, softShadowImage(box, cornerRadius_, blurRadius_, color_));
}

}  // namespace veltrakin::app
