/*
 * Checks the program's web links and its named text colours. The link tests install local
 * preferences and a scripted desktop, then look at the address ZanWeb passes to the opener and at
 * the dialog shown when the opener returns false. The colour tests compare names with table keys,
 * check several light and dark values, and read the table from eight threads at once.
 */
#include "ScriptedDesktop.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "settings/ZanWeb.h"
#include "system/DesktopServices.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

TEST(HelpLinks, MenuLinksOpenTheirKeysAndReportsGoToTheReportAddress)
{
    AppPreferences preferences;
    InstalledPreferences::install(&preferences);
    auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
    QList<QUrl> opened;
    // Returning true reports the page as opened, and the list keeps the address for the checks
    // below.
    desktop->opener = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    DesktopServices::install(desktop);
    const QString server = preferences.serverURL();
    const QString version =
        QStringLiteral("%1.%2").arg(AppVersion::majorVersion()).arg(AppVersion::minorVersion());

    const std::pair<std::function<void()>, QString> cases[] = {
        {ZanWeb::openHomePage, "home"},
        {ZanWeb::openSupportPage, "support"},
        {ZanWeb::openLabsPage, "labs"},
        {ZanWeb::openZandrelPage, "zandrel"},
    };
    for (const auto& [open, key] : cases) {
        // Emptied for each case, so a size of 1 proves that this call opened exactly one page.
        opened.clear();
        open();
        ASSERT_EQ(opened.size(), 1);
        // With version 3.2, for example, the key "home" gives the server address followed by
        // "/applink/linux/3.2/home/".
        EXPECT_EQ(opened[0].toString(), server + "/applink/linux/" + version + "/" + key + "/");
    }
    EXPECT_EQ(ZanWeb::getBugReportURL(), server + "/applink/report/");
    EXPECT_EQ(ZanWeb::getBugReportURL("https://staging.example"), "https://staging.example/applink/report/");
    // The installed pointer refers to a local object, so it is withdrawn before that object is
    // destroyed.
    InstalledPreferences::install(nullptr);
}

// Without a browser the user is told, with the address to copy; with one, nothing is asked.
TEST(HelpLinks, ALinkNoProgramOpensIsShownToBeCopied)
{
    AppPreferences preferences;
    InstalledPreferences::install(&preferences);
    auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
    // The opener captures this flag by reference, so setting it later turns the same desktop from
    // failing to succeeding.
    bool browser = false;
    desktop->opener = [&browser](const QUrl&) { return browser; };
    DesktopServices::install(desktop);
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);

    ZanWeb::openSupportPage();
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest told = responder->last();
    EXPECT_EQ(told.title, "Could Not Open the Page");
    EXPECT_EQ(told.message, "No program could open the web page.");
    // The address comes last and on a line of its own.
    EXPECT_TRUE(told.explanation.endsWith("\n" + ZanWeb::getLinkURL("support")))
        << told.explanation.toStdString();

    browser = true;
    responder->clear();
    ZanWeb::openSupportPage();
    EXPECT_EQ(responder->count(), 0);
    InstalledPreferences::install(nullptr);
}

TEST(Colours, SevenNamesInDisplayOrderAreTheTableKeys)
{
    const QStringList names = MyColors::textColorNames();
    EXPECT_EQ(names, (QStringList{"red", "yellow", "green", "teal", "blue", "black", "gray"}));
    QStringList keys = MyColors::textColors().keys();
    // The names are in display order and the keys in the table's order, so sorted copies are
    // compared; a missing, extra or repeated name would still show.
    QStringList sorted = names;
    sorted.sort();
    keys.sort();
    EXPECT_EQ(keys, sorted);
    EXPECT_FALSE(MyColors::textColors().contains("purple"));
    EXPECT_EQ(MyColors::textColors()["black"].light, QColor(0, 0, 0));
    EXPECT_EQ(MyColors::textColors()["black"].dark, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(MyColors::toolbarGreen().light, QColor(0xC4, 0xF7, 0x46));
    // Equal addresses show that both calls return the same object.
    EXPECT_EQ(&MyColors::toolbarGreen(), &MyColors::toolbarGreen());
    // The alpha of 10 is not kept: a QColor made from three components is opaque, with alpha 255.
    EXPECT_EQ(MyColors::colorThatResultsIn(QColor(0x2F, 0x2F, 0x2F, 10)), QColor(0x2F, 0x2F, 0x2F));
}

// The colouring worker reads the table while the main thread does: one table, never rebuilt.
TEST(Colours, TheTextColourTableIsOneTableForEveryThread)
{
    // Atomic because several readers may add to it at once; the threads only count, and the main
    // thread checks the total.
    std::atomic<int> different{0};
    // Fetched before any reader starts, so every thread compares its table's address with the one
    // the main thread got.
    const auto* first = &MyColors::textColors();
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&] {
            for (int j = 0; j < 1000; ++j) {
                const auto& table = MyColors::textColors();
                if (&table != first || table.size() != 7 ||
                    table.value("teal").light != QColor(0, 0xB0, 0xB0))
                    ++different;
            }
        });
    }
    // All 8 x 1000 reads have to finish before the count is final and the captured locals go away.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(different.load(), 0);
}
