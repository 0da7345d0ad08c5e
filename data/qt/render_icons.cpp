// Renders the program's SVG icon into the PNG sizes of the hicolor icon theme at build time:
// render_icons <icon.svg> <output folder> <size>... writes <folder>/<size>/corvanta.png.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: render_icons <icon.svg> <output folder> <size>...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render_icons: %s is not a readable SVG file\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "render_icons: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / argv[i];
        std::filesystem::create_directories(dir);
        const QString file = QString::fromStdString((dir / "corvanta.png").string());
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", file.toLocal8Bit().data());
            return 1;
        }
    }
    return 0;
}
