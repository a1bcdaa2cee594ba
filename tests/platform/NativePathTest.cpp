// File names that are not UTF-8 survive the trip into a QString and back, byte for byte.
#include "NativePath.h"

#include <gtest/gtest.h>

TEST(NativePath, EveryNameComesBackAsTheSystemGaveIt) {
    const QByteArray names[] = {
        "/home/s/work.qvl",
        "/home/s/\xd0\xa0\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x82\xd0\xb0.qvl", // UTF-8 "Работа"
        "/home/s/\xd0\xe0\xe1\xee\xf2\xe0.qvl",                         // cp1251 "Работа"
        "/tmp/\xc0\x80-overlong",
        "/tmp/\xed\xa0\x80-surrogate",
        "/tmp/\xf0\x9f\x98\x80-four-bytes",
        "/tmp/cut-\xe2\x82",
        "/tmp/\xff\xfe\x80",
    };
    for (const QByteArray& name : names) {
        const QString text = nativepath::FromBytes(name);
        EXPECT_EQ(nativepath::ToBytes(text), name) << name.constData();
        EXPECT_EQ(nativepath::ToPath(text).native(), name.toStdString()) << name.constData();
    }
    // Valid UTF-8 reads as the text it is.
    EXPECT_EQ(nativepath::FromBytes("/home/s/\xd0\xa0\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x82\xd0\xb0.qvl"),
              QStringLiteral("/home/s/Работа.qvl"));
    EXPECT_EQ(nativepath::ToBytes(QStringLiteral("/home/s/Работа.qvl")),
              QByteArray("/home/s/\xd0\xa0\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x82\xd0\xb0.qvl"));
}
