#include <QApplication>

#include <clocale>

#include "App.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application object took the user's locale for the C library too; numbers are always written
    // and read with a point, so the numeric part goes back to "C".
    std::setlocale(LC_NUMERIC, "C");
    return RunQuanvel(app);
}
