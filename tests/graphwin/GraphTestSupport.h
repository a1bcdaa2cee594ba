/*
 * Helpers shared by the graph window tests, which turn cp1251 or UTF-8 literals into QString for
 * comparison, load example projects together with the program-wide axes and put those axes back to
 * their defaults between tests.
 */
#pragma once

#include "AxisSettings.h"
#include "Cp1251.h"
#include "Project.h"
#include "ProjectFile.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

inline QString Screen(std::string_view cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

inline std::string ExamplePath(const char* name) {
    return std::string(QUANVEL_EXAMPLES) + "/" + name;
}

inline QStringList Texts(std::initializer_list<const char*> utf8) {
    QStringList texts;
    for (const char* text : utf8)
        texts << QString::fromUtf8(text);
    return texts;
}

// The program-wide axes as a fresh program has them.
inline void ResetAxes() {
    g_AxisY = CAxisSettings::DefaultY();
    g_AxisX = CAxisSettings::DefaultX();
    g_dYLabelWidth = 0.0;
}

inline void LoadExample(CProject& project, const char* name) {
    // A failed ASSERT_TRUE returns from this helper only, so the calling test carries on.
    ASSERT_TRUE(LoadProject(project, ExamplePath(name), GlobalAxes())) << name;
}

// Chooses item `index` of a drop-down list by keyboard, as a user would.
inline void ChooseByKeys(QComboBox* combo, int index) {
    combo->setFocus();
    // Home makes the start independent of the current item; index 2 then takes two Down presses.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}
