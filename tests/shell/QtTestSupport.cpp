/*
 * Registers the Qt environment during static initialisation and types text into widgets one
 * character at a time.
 */
#include "QtTestSupport.h"

#include <QTest>

[[maybe_unused]] static ::testing::Environment* const g_pQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

void TypeText(QWidget* widget, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
