#pragma once

#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace verbexa::test {

// Shows the window and saves its picture as folder/name for a person to look at, checking that
// the saved file reads back at the window's size.
inline void saveScreenshot(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QTest::qWait(50);
    const QString path = folder + QStringLiteral("/") + name;
    ASSERT_TRUE(window.grab().save(path));
    const QImage image(path);
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
}

} // namespace verbexa::test
