/*
 * Shows one tip at a time from a fixed text and steps through the tips in a ring. The constructor
 * lays out the controls, splits tipText() into a list, draws the first index through randomizer()
 * and lets placement() position the window. After that nextTip() and prevTip() move the index, and
 * displayTip() writes the tip and the counter from it. The index stays between 0 and the number of
 * tips less one.
 */
#include "infowin/TipsWindow.h"

#include "controls/CP_PushButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRandomGenerator>

// The line feed is the separator, so a tip can't contain one, and the last tip has none after it,
// or the split would yield an empty extra tip. Adjacent literals join into one string: a source
// line without "\n" at its end continues the same tip.
const QString& TipsWindow::tipText()
{
    static const QString text = QStringLiteral(
        "A fast way to select a media file is to drag it into the document window.\n"
        "You can easily insert the current time into your transcript via the \"Edit > Insert Time\" menu "
        "item.\n"
        "If you click any timecode shown in your transcript, the related movie will automatically jump to "
        "that "
        "time.\n"
        "Did you know Verbexa can display web-based movies and audio? Change the media type to \"Media URL\" "
        "and "
        "enter the URL of the movie in the Media URL field.\n"
        "You can adjust all your timecodes by a fixed amount using the \"Transcript > Adjust Timecodes...\" "
        "menu "
        "item.\n"
        "The start of your movie does not have to be \"00:00.00\". Use the Start Time field in the Select "
        "Media "
        "Source dialog to change this.\n"
        "You can click and drag on the timeline to \"scrub\" around in your movie.\n"
        "Press the tab key to play and pause the media. Press it once to play. Press it again to pause. (You "
        "can "
        "use the \"Edit Shortcuts\" dialog to change the trigger key or the play/pause behavior.)\n"
        "Press Ctrl+Tab to \"skip back\" several seconds without pausing the movie. (You can use the "
        "\"Edit "
        "Shortcuts\" dialog to change the trigger key or the skip back behavior.)\n"
        "Do you find yourself always entering the same name or phrase? Create a snippet using the \"Edit "
        "Snippets\" "
        "dialog.\n"
        "Use the \"Edit > Edit Shortcuts...\" menu item to control media playback via the keyboard. You can "
        "define "
        "whatever keyboard shortcuts make sense for you.\n"
        "Did you know Verbexa is Unicode-savvy? This means you can transcribe in virtually any language.\n"
        "You can import and export data in XML or tab-delimited formats. Use the \"File > Import Text...\" "
        "and "
        "\"File > Export Text...\" menu items.\n"
        "You can use the choices in the Help menu to visit the Verbexa website, ask questions, and suggest "
        "features.");
    return text;
}

// bounded() excludes its upper limit, hence the added 1: a draw from 0 to 13 asks for 0 up to but
// not including 14.
ProcessHook<std::function<int(int, int)>>& TipsWindow::randomizer()
{
    static ProcessHook<std::function<int(int, int)>> hook([](int low, int high) {
        return static_cast<int>(QRandomGenerator::global()->bounded(low, high + 1));
    });
    return hook;
}

// Holds no function until one is set; the constructor tests for that before calling it.
ProcessHook<std::function<void(QWidget*)>>& TipsWindow::placement()
{
    static ProcessHook<std::function<void(QWidget*)>> hook;
    return hook;
}

TipsWindow::TipsWindow(QWidget* parent) : FloatingWindow(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Verbexa Tips"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(240, 160);
    // As narrow as the other palettes are made on a small screen, so that the stack is one column.
    setMinimumSize(180, 64);

    mMyTip = new QLabel(this);
    // Plain text keeps characters such as the ">" in menu paths from being taken for markup.
    mMyTip->setTextFormat(Qt::PlainText);
    mMyTip->setWordWrap(true);
    mMyTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mMyTip->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont small = QApplication::font("QSmallFont");
    mMyTip->setFont(small);
    QFont eleven = QApplication::font();
    eleven.setPointSize(11);
    mPrevTipButton = new CP_PushButton(QStringLiteral("< prev"), this);
    mNextTipButton = new CP_PushButton(QStringLiteral("next >"), this);
    mCounter = new QLabel(this);
    mCounter->setAlignment(Qt::AlignCenter);
    for (QWidget* widget : {static_cast<QWidget*>(mPrevTipButton), static_cast<QWidget*>(mNextTipButton),
                            static_cast<QWidget*>(mCounter)}) {
        widget->setFont(eleven);
        widget->setFixedSize(54, widget == mCounter ? 19 : 17);
    }
    // The tip takes every extra point; the buttons and the counter stay at the bottom left.
    auto* layout = new QGridLayout(this);
    // Room for the two buttons and the counter in 180 points.
    layout->setContentsMargins(6, 8, 6, 6);
    // The bottom row then fills the minimum width exactly: 6 + 54 + 3 + 54 + 3 + 54 + 6 = 180.
    // Wider buttons or margins would need a larger minimum.
    layout->setHorizontalSpacing(3);
    layout->addWidget(mMyTip, 0, 0, 1, 4);
    layout->addWidget(mPrevTipButton, 1, 0);
    layout->addWidget(mCounter, 1, 1);
    layout->addWidget(mNextTipButton, 1, 2);
    // Column 3 holds nothing but the end of the tip, so it absorbs extra width and keeps the three
    // small controls together at the left.
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(0, 1);
    connect(mPrevTipButton, &QPushButton::clicked, this, &TipsWindow::prevTip);
    connect(mNextTipButton, &QPushButton::clicked, this, &TipsWindow::nextTip);

    mTips = tipText().split(u'\n');
    // The randomizer can be replaced, so its answer is forced into range: with fourteen tips, 20
    // becomes 13 and -1 becomes 0.
    mTipIndex = std::clamp(randomizer().get()(0, static_cast<int>(mTips.size()) - 1), 0,
                           static_cast<int>(mTips.size()) - 1);
    displayTip();
    // Runs last, when the window has its size and contents.
    if (const auto place = placement().get())
        place(this);
}

// The index counts from 0 and the counter from 1, so index 2 reads "3 / 14".
void TipsWindow::displayTip()
{
    mMyTip->setText(mTips.value(mTipIndex));
    mCounter->setText(QString::number(mTipIndex + 1) + QStringLiteral(" / ") + QString::number(mTips.size()));
}

// Wraps past the end: from index 13 of fourteen tips the next is 0.
void TipsWindow::nextTip()
{
    if (++mTipIndex > mTips.size() - 1)
        mTipIndex = 0;
    displayTip();
}

// Wraps the other way: from index 0 the previous tip is the last, index 13 of fourteen.
void TipsWindow::prevTip()
{
    if (--mTipIndex < 0)
        mTipIndex = static_cast<int>(mTips.size()) - 1;
    displayTip();
}
