#include <QApplication>

#include <clocale>

#include "App.h"
#include "NativePath.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application object took the user's locale for the C library too; numbers are always written
    // and read with a point, so the numeric part goes back to "C".
    std::setlocale(LC_NUMERIC, "C");
    // The arguments as the system gave their bytes (Qt's own list loses a file name that is not UTF-8).
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << nativepath::FromBytes(QByteArray(argv[k]));
    return RunQuanvel(app, arguments);
}
