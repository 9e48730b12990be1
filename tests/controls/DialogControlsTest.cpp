/*
 * Checks the widgets that the DialogControls makers build, and how FloatingWindow treats being
 * closed, on real Qt widgets. The label, button and check box tests build on a parent that lives
 * on the stack, read the properties back, and leave deletion of the children to that parent. The
 * Return and close box tests show their windows and wait until these are exposed before they send
 * keys or close them. The tests share no state.
 */
#include "controls/DialogControls.h"
#include "controls/CP_PushButton.h"
#include "controls/FloatingWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace DialogControls;

TEST(DialogControls, LabelsShowTheirTextAsGivenNeverAsMarkup)
{
    QWidget window;
    // The first and third strings are valid HTML, which QLabel's default Qt::AutoText would draw
    // as markup with the tags gone. Only an explicit plain text format keeps them visible as
    // typed.
    const QString texts[] = {
        QStringLiteral("<b>Not bold</b>"),
        QStringLiteral("which you can email to <%SUPPORT%>."),
        QStringLiteral("<a href=\"https://example.org\">a link</a>"),
        QStringLiteral("Mary & John's <file>.verdoc"),
    };
    for (const QString& text : texts) {
        const QLabel* made[] = {
            label(&window, QStringLiteral("Named"), text, QRect(0, 0, 100, 20)),
            textLabel(&window, text),
            textLabel(&window, text, QRect(0, 0, 100, 20)),
            caption(&window, text),
        };
        for (const QLabel* one : made) {
            EXPECT_EQ(one->text(), text);
            EXPECT_EQ(one->textFormat(), Qt::PlainText) << text.toStdString();
            EXPECT_EQ(one->parentWidget(), &window);
        }
    }
}

TEST(DialogControls, ALabelTakesTheLookItIsGiven)
{
    QWidget window;
    QLineEdit field(&window);
    // A fresh QLabel under the same parent supplies the expected font and flags, so the table
    // holds under whatever style and font the platform has.
    const QFont base = QLabel(&window).font();
    // Each row lists the full set of checked properties, not just the ones its look sets, so a
    // setting that spills over is caught. The bold small note, for example, must be one point
    // below the base size and without interaction, yet still left-aligned and unwrapped.
    const struct
    {
        const char* what;
        TextLook look;
        Qt::Alignment alignment;
        bool wrap, bold;
        qreal points;
        Qt::TextInteractionFlags interaction;
        QWidget* buddy;
    } cases[] = {
        {"QLabel's own",
         {},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         false,
         base.pointSizeF(),
         QLabel(&window).textInteractionFlags(),
         nullptr},
        {"caption", CaptionLook, Qt::AlignRight | Qt::AlignVCenter, false, false, base.pointSizeF(),
         QLabel(&window).textInteractionFlags(), nullptr},
        {"paragraph", ParagraphLook, Qt::AlignLeft | Qt::AlignTop, true, false, base.pointSizeF(),
         QLabel(&window).textInteractionFlags(), nullptr},
        {"bold small note",
         {.bold = true, .sizeStep = -1, .inert = true},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         true,
         base.pointSizeF() - 1,
         Qt::NoTextInteraction,
         nullptr},
        {"named field",
         {.alignment = Qt::AlignRight, .buddy = &field},
         Qt::AlignRight,
         false,
         false,
         base.pointSizeF(),
         QLabel(&window).textInteractionFlags(),
         &field},
    };
    for (const auto& c : cases) {
        for (QLabel* made : {textLabel(&window, QStringLiteral("&Text"), c.look),
                             textLabel(&window, QStringLiteral("&Text"), QRect(3, 4, 50, 30), c.look)}) {
            // The mask limits the comparison to the position flags. The named field row asks for
            // AlignRight alone and expects no vertical flag to be added.
            EXPECT_EQ(made->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), c.alignment)
                << c.what;
            EXPECT_EQ(made->wordWrap(), c.wrap) << c.what;
            EXPECT_EQ(made->font().bold(), c.bold) << c.what;
            EXPECT_DOUBLE_EQ(made->font().pointSizeF(), c.points) << c.what;
            EXPECT_EQ(made->textInteractionFlags(), c.interaction) << c.what;
            EXPECT_EQ(made->buddy(), c.buddy) << c.what;
        }
    }
    EXPECT_EQ(textLabel(&window, QString(), QRect(3, 4, 50, 30))->geometry(), QRect(3, 4, 50, 30));
    EXPECT_EQ(caption(&window, QStringLiteral("&Name:"), &field)->buddy(), &field);
}

// Qt makes a QPushButton inside a QDialog auto-default unless told otherwise, and Return in a line
// edit then presses such a button. The made buttons must opt out of this, or Return in a text
// field would trigger one of them.
TEST(DialogControls, ReturnPressesNoMadeButtonOnlyTheWindowsDefault)
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto* field = new QLineEdit(&dialog);
    CP_PushButton* made[] = {
        button(&dialog, QStringLiteral("Named"), QStringLiteral("One"), QRect(0, 40, 80, 20)),
        button(&dialog, QStringLiteral("Two")),
        button(&dialog, QStringLiteral("Three"), QRect(0, 80, 80, 20)),
    };
    for (CP_PushButton* one : made) {
        QSignalSpy clicks(one, &QPushButton::clicked);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), 0) << one->text().toStdString();
        dialog.hide();
    }

    // The window's own default button still answers Return.
    made[1]->setDefault(true);
    QSignalSpy clicks(made[1], &QPushButton::clicked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(DialogControls, ButtonsAndCheckBoxesStandWhereTheyAreMade)
{
    QWidget window;
    EXPECT_EQ(
        button(&window, QStringLiteral("Name"), QStringLiteral("&Find"), QRect(1, 2, 90, 20))->objectName(),
        QStringLiteral("Name"));
    EXPECT_EQ(button(&window, QStringLiteral("&Find"), QRect(1, 2, 90, 20))->geometry(), QRect(1, 2, 90, 20));
    QCheckBox* named =
        check(&window, QStringLiteral("Wrap"), QStringLiteral("&Wrap Around"), QRect(5, 6, 141, 20));
    QCheckBox* plain = check(&window, QStringLiteral("&Wrap Around"), QRect(5, 6, 141, 20));
    // Qt keeps the ampersand in text() and only draws it as the shortcut underline, so it is
    // expected back here.
    for (QCheckBox* box : {named, plain}) {
        EXPECT_EQ(box->text(), QStringLiteral("&Wrap Around"));
        EXPECT_EQ(box->geometry(), QRect(5, 6, 141, 20));
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(named->objectName(), QStringLiteral("Wrap"));
}

// Until the quit, close() has to return false and merely hide the window; two rounds show that it
// can come back and be put away again. Then both ways to end it are run: setQuitting(true)
// followed by close(), and closeForQuit().
TEST(FloatingWindow, TheCloseBoxPutsTheWindowAwayUntilTheQuit)
{
    for (const bool byFlag : {false, true}) {
        FloatingWindow window(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        QPointer<FloatingWindow> alive(&window);
        // The window is on the stack, so closing must not delete it. The guarded pointer and the
        // spy confirm at the end that nothing did.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QSignalSpy destroyed(&window, &QObject::destroyed);
        for (int round = 0; round < 2; ++round) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_FALSE(window.close()) << "round " << round;
            EXPECT_FALSE(window.isVisible());
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (byFlag) {
            window.setQuitting(true);
            EXPECT_TRUE(window.close());
        } else {
            window.closeForQuit();
        }
        EXPECT_FALSE(window.isVisible());
        // Closed for good: a second close is accepted too.
        EXPECT_TRUE(window.close());
        EXPECT_TRUE(alive);
        EXPECT_EQ(destroyed.count(), 0);
    }
}
