// Draws the seven tray icon files: a grey and a colour base, each at 16, 22, 32 and 48 pixels in one
// .ico file, with green, red and blue status dots; and, when a second folder is given, the launcher icon
// (the colour base) as PNG files of the hicolor theme. Usage: orvex-icons OUTPUT_DIR [HICOLOR_DIR]
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The images of each .ico file, in the same order as its directory entries in writeIco.
constexpr int kSizes[] = {16, 22, 32, 48};
// The hicolor PNG sizes; unlike the .ico sizes, these go up to 256.
constexpr int kLauncherSizes[] = {16, 22, 32, 48, 64, 128, 256};

// Draws three concentric discs scaled to `size`: a ring inset 6% and 88% wide, a white disc 50%
// wide, and a core 32% wide. At 32 px, for example, the ring spans 28.16 px starting at 1.92.
QImage drawIcon(int size, bool colour, std::optional<QColor> dot) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QColor ring = colour ? QColor(0, 150, 210) : QColor(128, 128, 128);
    const QColor core = colour ? QColor(0, 200, 120) : QColor(190, 190, 190);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
    painter.setBrush(core);
    painter.drawEllipse(QRectF(s * 0.34, s * 0.34, s * 0.32, s * 0.32));
    if (dot) {
        // The status dot sits in the lower-right corner, 46% of the size, with a white border 5%
        // of the size; at 16 px the coloured disc is 7.36 − 1.6 = 5.76 px.
        const QRectF area(s * 0.52, s * 0.52, s * 0.46, s * 0.46);
        painter.setBrush(Qt::white);
        painter.drawEllipse(area);
        painter.setBrush(*dot);
        painter.drawEllipse(area.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05));
    }
    return image;
}

// One image as an icon resource: BITMAPINFOHEADER, 32-bit BGRA rows bottom-up, then the AND mask.
QByteArray dibOf(const QImage& image) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const int w = image.width();
    const int h = image.height();
    // Mask rows hold one bit per pixel, padded to 4-byte words: w=22 gives (53/32)*4 = 4 bytes,
    // and w=48 gives 8 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    // The height is doubled because an icon DIB counts the colour rows and the mask rows together.
    // The image size field at 48 px is 48*48*4 + 8*48 = 9600.
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // A fully transparent pixel sets its mask bit, with the most significant bit first
            // (pixel 0 is 0x80).
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), row.size());
    }
    return data;
}

bool writeIco(const QString& path, bool colour, std::optional<QColor> dot) {
    std::vector<QByteArray> images;
    for (int size : kSizes)
        images.push_back(dibOf(drawIcon(size, colour, dot)));
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // ICONDIR header: reserved 0, type 1 (icon), and the number of images.
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Image data starts after the 6-byte header and one 16-byte entry per image: 4 images give 70.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height are single bytes, which the sizes up to 48 fit; there is no palette, 1
        // plane and 32 bits per pixel.
        out << quint8(kSizes[i]) << quint8(kSizes[i]) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(images[i].size()) << offset;
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.writeRawData(image.constData(), image.size());
    QFile target(path);
    // Succeeds only if the whole buffer was written.
    return target.open(QIODevice::WriteOnly) && target.write(file) == file.size();
}

// HICOLOR_DIR/<size>x<size>/apps/orvex-desktop-app.png for each launcher size.
bool writeLauncherIcons(const QDir& hicolor) {
    for (int size : kLauncherSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        // Makes the size folder, then saves the colour base with no dot; it stops at the first
        // folder or file that fails.
        if (!hicolor.mkpath(folder) ||
            !drawIcon(size, true, std::nullopt)
                 .save(hicolor.filePath(folder + QStringLiteral("/orvex-desktop-app.png")), "PNG", 9))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Wrong argument count exits with 2; write failures below exit with 1.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: orvex-icons OUTPUT_DIR [HICOLOR_DIR]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QColor green(0, 200, 0), red(230, 0, 0), blue(0, 128, 255);
    struct Icon {
        const char* name;
        bool colour;
        std::optional<QColor> dot;
    };
    const Icon icons[] = {
        {"ico_32_grey.ico", false, std::nullopt},   {"ico_32_grey_greendot.ico", false, green},
        {"ico_32_grey_reddot.ico", false, red},     {"ico_32_color.ico", true, std::nullopt},
        {"ico_32_color_greendot.ico", true, green}, {"ico_32_color_reddot.ico", true, red},
        {"ico_32_color_bluedot.ico", true, blue},
    };
    // Stops at the first file that cannot be written; files already written stay in place.
    for (const Icon& icon : icons) {
        if (!writeIco(dir.filePath(QString::fromLatin1(icon.name)), icon.colour, icon.dot)) {
            std::fprintf(stderr, "cannot write %s\n", icon.name);
            return 1;
        }
    }
    // The launcher icons are made only when a second folder is given, and only after all seven
    // .ico files were written.
    if (argc == 3 && !writeLauncherIcons(QDir(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "cannot write the launcher icons into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
