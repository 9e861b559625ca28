// Build tool: renders the tray icon's artwork (an SVG) at the sizes a tray
// uses and writes them as one ICO file with PNG images inside.
//   make_tray_icon <artwork.svg> <out.ico>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 20, 24, 32, 48, 64, 256};

void appendLe16(QByteArray& out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void appendLe32(QByteArray& out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_tray_icon <artwork.svg> <out.ico>\n");
        return 2;
    }
    std::vector<QByteArray> images;
    for (int size : kSizes) {
        QImageReader reader(QString::fromLocal8Bit(argv[1]), "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "make_tray_icon: cannot render %s: %s\n", argv[1],
                         qPrintable(reader.errorString()));
            return 1;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "make_tray_icon: cannot encode %d px\n", size);
            return 1;
        }
        images.push_back(png);
    }

    QByteArray ico;
    appendLe16(ico, 0);  // reserved
    appendLe16(ico, 1);  // an icon
    appendLe16(ico, static_cast<quint16>(images.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kSizes[i];
        ico.append(static_cast<char>(size >= 256 ? 0 : size));  // width (0 means 256)
        ico.append(static_cast<char>(size >= 256 ? 0 : size));  // height
        ico.append('\0');                                       // no palette
        ico.append('\0');                                       // reserved
        appendLe16(ico, 1);                                     // colour planes
        appendLe16(ico, 32);                                    // bits per pixel
        appendLe32(ico, static_cast<quint32>(images[i].size()));
        appendLe32(ico, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& png : images) {
        ico.append(png);
    }

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size() || !out.commit()) {
        std::fprintf(stderr, "make_tray_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
