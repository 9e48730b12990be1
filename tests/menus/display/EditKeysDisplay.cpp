// The Edit menu's keys in the text fields of a modal dialog, under a real X server: there the
// desktop's own key bindings apply (Redo is Ctrl+Shift+Z on X11), while the offscreen platform uses
// bindings in which Ctrl+Y redoes anyway. Runs through tests/support/run-with-display; without an X
// server it skips.
#include "TestSupport.h"
#include "controls/MenuHandlerTable.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuModel.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class DocumentWindow : public QMainWindow, public MenuHandlerTable
{
};

void showActive(QWidget* window, QWidget* focus)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus();
    ASSERT_TRUE(verbexa::test::waitUntil([focus] { return focus->hasFocus(); }));
}

// The Edit menu says Redo is Ctrl+Y. Under a modal dialog the menu's shortcut cannot act, so the
// dispatcher carries the menu's key out on the focused field itself; the keys the field binds
// alike stay the field's, and the desktop's own Redo key still works.
TEST(EditKeys, ModalDialogFieldsAnswerTheEditMenusKeys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no X server for this run (platform " << QGuiApplication::platformName().toStdString()
                     << ")";
    MenuModel bar;
    DocumentWindow window;
    window.resize(300, 200);
    bar.installMenuBar(&window);
    int windowRedos = 0;
    window.addMenuHandler("EditRedo", [&windowRedos] {
        ++windowRedos;
        return true;
    });
    window.show();
    ASSERT_EQ(bar.item("EditRedo")->shortcut().toString(), QStringLiteral("Ctrl+Y"));

    QDialog dialog(&window);
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QLineEdit(&dialog);
    auto* area = new QPlainTextEdit(&dialog);
    layout->addWidget(line);
    layout->addWidget(area);
    dialog.resize(240, 160);
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(area)}) {
        SCOPED_TRACE(field->metaObject()->className());
        const auto text = [field] {
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                return edit->text();
            return static_cast<QPlainTextEdit*>(field)->toPlainText();
        };
        showActive(&dialog, field);
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), QString());
        QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(text(), QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(text(), QStringLiteral("abc")) << "the desktop's key still redoes";
        // Nothing left to redo: the key changes nothing.
        QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(text(), QStringLiteral("abc"));
    }
    EXPECT_EQ(windowRedos, 0);
}

} // namespace
