/*
 * Builds the fixed-size options window for the Timed Text export and connects it to the plugin.
 * install registers a callback with DFXPPlugin; each call of it runs display, which opens a new
 * modal window through the base class and returns the user's answer. Both buttons end the window
 * through dismiss, which stores that answer before the window closes.
 */
#include "formats/ui/DFXPExportDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "formats/DFXPPlugin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

DFXPExportDialog::DFXPExportDialog(QWidget* parent) : PluginExportDialog(parent)
{
    CreateControls();
}

QLabel* DFXPExportDialog::addLabel(const QString& name, const QString& text, int top)
{
    QLabel* label =
        DialogControls::textLabel(this, text, QRect(20, top, 140, 20), DialogControls::CaptionLook);
    label->setObjectName(name);
    return label;
}

// Positions are absolute within the 600 by 400 window. Labels span x 20 to 160 and the fields
// start at 172, so a longer caption or a new row means working out the coordinates by hand.
void DFXPExportDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Export to DFXP"));
    setFixedSize(600, 400);

    mCancelButton = new CP_PushButton(QStringLiteral("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("CancelButton"));
    mCancelButton->setGeometry(408, 360, 80, 20);
    // Buttons in a QDialog are auto-default, and one with the focus would take over the Enter key.
    // Turning this off here keeps Enter on Export while Cancel has the focus.
    mCancelButton->setAutoDefault(false);

    mExportButton = new CP_PushButton(QStringLiteral("Export"), this);
    mExportButton->setObjectName(QStringLiteral("ExportButton"));
    mExportButton->setGeometry(500, 360, 80, 20);
    mExportButton->setDefault(true);

    // The dialog is the parent of each box and deletes it. Only the size box is made editable, so
    // a value can be typed there.
    const auto addPopup = [this](const QString& name, int left, int top, int width, bool editable) {
        auto* popup = new QComboBox(this);
        popup->setObjectName(name);
        popup->setEditable(editable);
        popup->setGeometry(left, top, width, 20);
        return popup;
    };
    addLabel(QStringLiteral("StaticText1"), QStringLiteral("Language"), 14);
    mPopupMenu1 = addPopup(QStringLiteral("PopupMenu1"), 172, 13, 120, false);
    addLabel(QStringLiteral("StaticText2"), QStringLiteral("Timecode Format"), 45);
    mPopupMenu2 = addPopup(QStringLiteral("PopupMenu2"), 172, 44, 160, false);
    addLabel(QStringLiteral("StaticText3"), QStringLiteral("Font"), 109);
    addLabel(QStringLiteral("StaticText4"), QStringLiteral("Size"), 141);
    mPopupMenu3 = addPopup(QStringLiteral("PopupMenu3"), 172, 108, 160, false);
    mComboBox1 = addPopup(QStringLiteral("ComboBox1"), 172, 140, 80, true);
    addLabel(QStringLiteral("StaticText5"), QStringLiteral("Text Color"), 172);
    addLabel(QStringLiteral("StaticText6"), QStringLiteral("Background Color"), 204);
    addLabel(QStringLiteral("StaticText7"), QStringLiteral("Style Name"), 76);

    mEditField1 = new QLineEdit(this);
    mEditField1->setObjectName(QStringLiteral("EditField1"));
    mEditField1->setGeometry(172, 74, 160, 22);

    // The plugin has no writer: whoever opens the window learns it before pressing Export.
    mNote = new QLabel(QStringLiteral("Timed Text files cannot be written yet: Export closes this window "
                                      "without creating a file."),
                       this);
    mNote->setObjectName(QStringLiteral("NotWrittenNote"));
    mNote->setGeometry(20, 300, 560, 40);
    mNote->setWordWrap(true);

    // Each call places its second widget right after its first, so the calls must follow the chain
    // from start to end. Focus goes from the buttons to the popups and reaches the style name
    // last, although it stands above the font.
    setTabOrder(mCancelButton, mExportButton);
    setTabOrder(mExportButton, mPopupMenu1);
    setTabOrder(mPopupMenu1, mPopupMenu2);
    setTabOrder(mPopupMenu2, mPopupMenu3);
    setTabOrder(mPopupMenu3, mComboBox1);
    setTabOrder(mComboBox1, mEditField1);

    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mExportButton, &QPushButton::clicked, this, [this] { dismiss(true); });
}

bool DFXPExportDialog::display(ForeignDataContext& context)
{
    // The qualified name is needed because this class's own display hides the base template of the
    // same name.
    return PluginExportDialog::display<DFXPExportDialog>(context);
}

void DFXPExportDialog::install()
{
    // Nothing is built at this point; a window exists only while the callback runs.
    DFXPPlugin::exportDialog().install([](ForeignDataContext& context) { return display(context); });
}
