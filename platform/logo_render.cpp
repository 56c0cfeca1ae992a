// Renders the logo into PNG files for the desktop: logo_render FOLDER writes
// FOLDER/NxN/vornpro.png for the hicolor icon sizes and FOLDER/vornpro.png.
#include "platform/logo.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: logo_render FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = folder + QStringLiteral("/%1x%1").arg(n);
        ok = QDir().mkpath(dir) && ok;
        ok = vorn::renderLogo(QSize(n, n)).save(dir + QStringLiteral("/vornpro.png")) && ok;
    }
    ok = vorn::renderLogo(QSize(256, 256)).save(folder + QStringLiteral("/vornpro.png")) && ok;
    if (!ok)
        std::fprintf(stderr, "logo_render: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
