#include "AppTestSupport.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "TranscriptDocumentWindow.h"
#include "app/App.h"
#include "commands/ShortcutManager.h"
#include "editing/TranscriptField.h"
#include "menus/MenuModel.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using verbexa::test::waitUntil;

namespace {

// The program as it starts: its own transcript windows behind the application core, the shortcut
// set loaded from a private settings folder and the key filter on the application.
struct Program : AppLaunch
{
    Program()
    {
        TranscriptDocumentWindow::installFactory();
        app->platformOpen();
    }

    TranscriptDocumentWindow* newWindow()
    {
        return dynamic_cast<TranscriptDocumentWindow*>(app->doNewFile());
    }
};

bool activate(QWidget* window, QWidget* focus)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    focus->setFocus();
    return waitUntil([focus] { return QApplication::focusWidget() == focus; });
}

QString text(TranscriptDocumentWindow* window)
{
    return window->transcriptField()->toPlainText();
}

} // namespace

// F5 of the factory set inserts the "(ACTIVITY)" snippet into the window the shortcuts are aimed
// at: the one in front, while the caret sits in its text.
TEST(TranscriptWindowShortcuts, TheActiveWindowTakesTheShortcutsUntilAnotherWindowIsActivated)
{
    Program program;
    ASSERT_TRUE(waitUntil([&] { return program.app->startupDone(); }));
    ShortcutManager* shortcuts = program.app->shortcuts();
    ASSERT_NE(shortcuts, nullptr);
    ASSERT_NE(program.app->keyFilter(), nullptr);
    TranscriptDocumentWindow* first = program.newWindow();
    TranscriptDocumentWindow* second = program.newWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(waitUntil([&] { return first->isVisible() && second->isVisible(); }));

    ASSERT_TRUE(activate(first, first->transcriptField()));
    EXPECT_EQ(shortcuts->target(), static_cast<ShortcutTarget*>(first));
    QTest::keyClick(first->transcriptField(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return text(first).contains(QStringLiteral("(ACTIVITY)")); }));
    // A plain key is typed as usual.
    QTest::keyClick(first->transcriptField(), Qt::Key_A);
    EXPECT_TRUE(text(first).endsWith(QLatin1Char('a')));
    const QString firstText = text(first);

    // Activating the other window moves the target; the first keeps what it had.
    ASSERT_TRUE(activate(second, second->transcriptField()));
    EXPECT_EQ(shortcuts->target(), static_cast<ShortcutTarget*>(second));
    QTest::keyClick(second->transcriptField(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return text(second).contains(QStringLiteral("(ACTIVITY)")); }));
    EXPECT_EQ(text(first), firstText);

    // A window that is no transcript takes the activation: no window is the target any more.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(activate(&other, &other));
    EXPECT_TRUE(waitUntil([&] { return shortcuts->target() == nullptr; }));

    // A window that goes while it is the target never leaves the set aimed at it.
    ASSERT_TRUE(activate(first, first->transcriptField()));
    EXPECT_EQ(shortcuts->target(), static_cast<ShortcutTarget*>(first));
    delete first;
    EXPECT_EQ(shortcuts->target(), nullptr);
}
