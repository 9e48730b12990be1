/*
 * Checks how help links are put together and what a click on the timecode field's help icon does
 * with them. The fixture installs a scripted desktop whose opener stores each URL in a list and
 * returns an answer the test can choose, so a click can be followed from the icon to the exact
 * link requested. Expected links are built with the running program's own version number. The last
 * test needs no desktop and looks only at the icon's tooltip, size and painted pixels.
 */
#include "timecode/ui/TimeCodeFieldHelp.h"
#include "ScriptedDesktop.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/ZanWeb.h"
#include "system/DesktopServices.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Joins major and minor with a dot, so 3 and 2 would give "3.2"; the expected links then survive a
// version bump.
QString version()
{
    return QString::number(AppVersion::majorVersion()) + QLatin1Char('.') +
           QString::number(AppVersion::minorVersion());
}

// Every test records the links it would open, and never starts a browser.
class HelpLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
        // The lambda holds a bare pointer to the fixture, so TearDown has to reset the services
        // before the fixture is destroyed.
        desktop->opener = [this](const QUrl& url) {
            opened.append(url);
            return openerAnswer;
        };
        DesktopServices::install(desktop);
    }

    void TearDown() override { DesktopServices::reset(); }

    QList<QUrl> opened;
    // Read at each call, not at install time, so a test may change it after SetUp.
    bool openerAnswer = true;
};

TEST_F(HelpLinkTest, LinksNameServerPlatformVersionAndKey)
{
    EXPECT_EQ(ZanWeb::platformName(), QStringLiteral("linux"));
    EXPECT_EQ(ZanWeb::getLinkURL(QStringLiteral("timecodefields")),
              QStringLiteral("https://www.verbexa.com/applink/linux/") + version() +
                  QStringLiteral("/timecodefields/"));
    EXPECT_EQ(ZanWeb::getLinkURL(QStringLiteral("k"), QStringLiteral("http://host:8080")),
              QStringLiteral("http://host:8080/applink/linux/") + version() + QStringLiteral("/k/"));
}

TEST_F(HelpLinkTest, LinksFollowTheInstalledPreferencesServer)
{
    AppPreferences preferences;
    preferences.setString(AppPreferences::KeyDebugServer, QStringLiteral("staging"));
    InstalledPreferences::install(&preferences);
    EXPECT_EQ(ZanWeb::getLinkURL(QStringLiteral("timecodefields")),
              AppPreferences::StagingServer + QStringLiteral("/applink/linux/") + version() +
                  QStringLiteral("/timecodefields/"));
    // The installed pointer refers to a local object, so it is cleared before that object goes out
    // of scope. Without preferences, links fall back to the production server.
    InstalledPreferences::install(nullptr);
    EXPECT_TRUE(ZanWeb::getLinkURL(QStringLiteral("x")).startsWith(AppPreferences::ProductionServer + '/'));
}

TEST_F(HelpLinkTest, AKeyStaysOnePathSegment)
{
    const struct
    {
        const char* key;
        const char* segment;
    } cases[] = {
        {"a/b", "a%2Fb"},
        {"../../x?y#z", "..%2F..%2Fx%3Fy%23z"},
        {"with space", "with%20space"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString link = ZanWeb::getLinkURL(QString::fromUtf8(c.key), QStringLiteral("https://s"));
        EXPECT_EQ(link, QStringLiteral("https://s/applink/linux/") + version() + '/' +
                            QString::fromLatin1(c.segment) + '/');
        // Strict mode rejects a malformed link instead of repairing it, so a badly escaped key
        // would show here.
        const QUrl url(link, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.host(), QStringLiteral("s"));
    }
}

TEST_F(HelpLinkTest, ClickOnTheIconOpensTheTimecodeHelpOnce)
{
    TimeCodeFieldHelp icon;
    icon.show();
    QTest::mouseClick(&icon, Qt::LeftButton);
    // Must be an ASSERT: indexing an empty list below would be out of range.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(ZanWeb::getLinkURL(QStringLiteral("timecodefields"))));
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.verbexa.com/applink/linux/") + version() +
                                        QStringLiteral("/timecodefields/"));

    // Other buttons are not clicks on the link.
    QTest::mouseClick(&icon, Qt::RightButton);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(HelpLinkTest, ALinkThatCannotOpenIsOnlyLogged)
{
    // The opener records the URL before it returns false, so one entry means one attempt and no
    // retry.
    openerAnswer = false;
    TimeCodeFieldHelp icon;
    icon.show();
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
}

TEST(TimeCodeFieldHelp, ShowsTheHelpPictureWithItsTooltip)
{
    TimeCodeFieldHelp icon;
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Learn different ways to enter times into the timecode field."));
    ASSERT_FALSE(TimeCodeFieldHelp::picture().isNull());
    EXPECT_EQ(&TimeCodeFieldHelp::picture(), &TimeCodeFieldHelp::picture()); // loaded once, shared
    EXPECT_EQ(icon.size(), QSize(16, 16));

    // The picture is what the icon paints: its centre is the picture's centre.
    const QImage drawn = icon.grab().toImage();
    const QImage& picture = TimeCodeFieldHelp::picture();
    // The icon is drawn at half the picture's scale, so icon pixel (8, 2) matches picture pixel
    // (16, 4). Taking rgb() leaves alpha out of the comparison.
    EXPECT_EQ(drawn.pixelColor(8, 2).rgb(), picture.pixelColor(16, 4).rgb());
}

} // namespace
