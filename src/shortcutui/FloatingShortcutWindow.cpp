/*
 * Builds the list and two buttons that the floating shortcut windows share, and turns the list's
 * key presses into texts for the subclass. The event filter sees a key before the list does and
 * offers it to listKeyDown; a key that is not spent there continues to the list. Selection changes
 * come back through selectionChange to enable or disable the action button.
 */
#include "shortcutui/FloatingShortcutWindow.h"

#include "shortcutui/ShortcutListBox.h"

#include "controls/CP_PushButton.h"

#include <QKeyEvent>

FloatingShortcutWindow::FloatingShortcutWindow(const QString& title, const QString& actionCaption,
                                               qint64 filter, QWidget* parent)
    : FloatingWindow(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(title);
    resize(240, 200);
    ListBox1 = new ShortcutListBox(this);
    // Set before setFilter fills the list, because rows get their trigger tooltip only while this
    // is on.
    ListBox1->fShowTrigger = true;
    ActionButton = new CP_PushButton(actionCaption, this);
    EditButton = new CP_PushButton(QStringLiteral("Edit..."), this);
    for (QPushButton* button : {ActionButton, EditButton})
        button->setAutoDefault(false);
    ListBox1->installEventFilter(this);
    connect(ListBox1, &ShortcutListBox::selectionChange, this, &FloatingShortcutWindow::xableListButtons);
    ListBox1->setFilter(filter);
    // setFilter emits nothing when the filter is unchanged, so the button's first state is set
    // here regardless.
    xableListButtons();
}

void FloatingShortcutWindow::xableListButtons()
{
    ActionButton->setEnabled(ListBox1->getSelectedShortcut() != nullptr);
}

void FloatingShortcutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps a 32 pixel strip for the buttons: at a height of 200 the list ends at 168 and the
    // buttons span 173 to 193.
    ListBox1->setGeometry(0, 0, width(), height() - 32);
    ActionButton->setGeometry(9, height() - 27, 54, 20);
    EditButton->setGeometry(76, height() - 27, 54, 20);
}

bool FloatingShortcutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QString text;
        // These keys get fixed codes because key->text() is normally empty for arrows and does not
        // tell Enter from Return.
        switch (key->key()) {
        case Qt::Key_Enter:
            text = QString(QChar(3));
            break;
        case Qt::Key_Return:
            text = QString(QChar(13));
            break;
        case Qt::Key_Escape:
            text = QString(QChar(27));
            break;
        case Qt::Key_Left:
            text = QString(QChar(28));
            break;
        case Qt::Key_Right:
            text = QString(QChar(29));
            break;
        case Qt::Key_Up:
            text = QString(QChar(30));
            break;
        case Qt::Key_Down:
            text = QString(QChar(31));
            break;
        default:
            text = key->text();
            break;
        }
        // Keys without text, such as a lone Shift, go straight on to the list.
        if (!text.isEmpty() && listKeyDown(text))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
