/*
 * Builds the SCC export options dialog in code and moves its two choices between the controls and
 * the plugin settings of a ForeignDataContext. setContext fills the controls, both buttons lead to
 * dismiss, and dismiss writes the controls back through saveContext only for a confirmed export.
 * The export file is asked for before that, through the context. install puts display behind the
 * plugin's exportDialog hook, and that hook reaches this dialog only after install has run.
 */
#include "formats/ui/SCCExportDialog.h"

#include "controls/CP_PushButton.h"
#include "formats/ForeignDataContext.h"
#include "formats/FormatFileType.h"
#include "formats/SCCPlugin.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

SCCExportDialog::SCCExportDialog(QWidget* parent) : PluginExportDialog(parent)
{
    // The controls exist from here on, so setContext and saveContext use their pointers without
    // null checks.
    CreateControls();
}

void SCCExportDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Export to SCC"));
    setFixedSize(432, 149);

    mStaticText1 = new QLabel(QStringLiteral("Channel:"), this);
    mStaticText1->setObjectName(QStringLiteral("StaticText1"));
    mStaticText1->setGeometry(20, 14, 100, 20);
    mStaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    mChannelPopup = new QComboBox(this);
    mChannelPopup->setObjectName(QStringLiteral("ChannelPopup"));
    mChannelPopup->setGeometry(132, 16, 100, 20);
    mChannelPopup->addItems(
        {QStringLiteral("CC1"), QStringLiteral("CC2"), QStringLiteral("CC3"), QStringLiteral("CC4")});
    mChannelPopup->setCurrentIndex(0);
    mChannelPopup->setToolTip(
        QStringLiteral("Verbexa will convert codes to match this closed caption channel"));

    mStaticText2 = new QLabel(QStringLiteral("Prefix:"), this);
    mStaticText2->setObjectName(QStringLiteral("StaticText2"));
    mStaticText2->setGeometry(20, 45, 100, 20);
    mStaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    mPrefixField = new QPlainTextEdit(this);
    mPrefixField->setObjectName(QStringLiteral("PrefixField"));
    mPrefixField->setGeometry(132, 44, 280, 53);
    mPrefixField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mPrefixField->setUndoRedoEnabled(true);
    // Tab moves the focus on instead of typing a tab character, which the tab order set below
    // depends on to get out of this field.
    mPrefixField->setTabChangesFocus(true);
    mPrefixField->setToolTip(QStringLiteral(
        "Codes (or text) that will be placed at the start of every SCC line. You can suppress the "
        "prefix for a given caption by including \"{NOP}\" on that line."));

    mCancelButton = new CP_PushButton(QStringLiteral("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("CancelButton"));
    mCancelButton->setGeometry(240, 109, 80, 20);
    // Cancel does not become the default button by taking the focus; Export keeps that role.
    mCancelButton->setAutoDefault(false);

    mExportButton = new CP_PushButton(QStringLiteral("Export..."), this);
    mExportButton->setObjectName(QStringLiteral("ExportButton"));
    mExportButton->setGeometry(332, 109, 80, 20);
    mExportButton->setDefault(true);

    setTabOrder(mChannelPopup, mPrefixField);
    setTabOrder(mPrefixField, mCancelButton);
    setTabOrder(mCancelButton, mExportButton);

    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mExportButton, &QPushButton::clicked, this, [this] { ExportButton_Action(); });
}

bool SCCExportDialog::display(ForeignDataContext& context)
{
    // The base class is named in full because this class's own display hides the template.
    return PluginExportDialog::display<SCCExportDialog>(context);
}

void SCCExportDialog::install()
{
    SCCPlugin::exportDialog().install([](ForeignDataContext& context) { return display(context); });
}

void SCCExportDialog::setContext(ForeignDataContext& context)
{
    PluginExportDialog::setContext(context);
    bool numeric = false;
    // A missing key reads as 1, and a value that is no number clears numeric. The range is checked
    // in 64 bits before the cast, so a huge number cannot wrap into a valid index. A stored 3
    // selects index 2 (CC3); a stored 7 selects index 0 (CC1).
    const qint64 channel = context.pluginSettings().value(SCCPlugin::kChannelKey, 1).toLongLong(&numeric);
    mChannelPopup->setCurrentIndex(numeric && channel >= 1 && channel <= 4 ? static_cast<int>(channel) - 1
                                                                           : 0);
    // Without a stored prefix the value converts to an empty string, which also clears text left
    // from an earlier context.
    mPrefixField->setPlainText(context.pluginSettings().value(SCCPlugin::kPrefixKey).toString());
}

void SCCExportDialog::saveContext()
{
    if (mContext == nullptr)
        return;
    // Stored counting from 1, the form setContext expects: CC3 at index 2 is saved as 3.
    mContext->pluginSettings().insert(SCCPlugin::kChannelKey, mChannelPopup->currentIndex() + 1);
    mContext->pluginSettings().insert(SCCPlugin::kPrefixKey, mPrefixField->toPlainText());
}

void SCCExportDialog::ExportButton_Action()
{
    // Without a file chosen the dialog stays open with its entries.
    if (mContext != nullptr &&
        mContext->selectExportFile(SCCPlugin::kExportFileKey, FormatFileType::SCCFile()))
        dismiss(true);
}

void SCCExportDialog::dismiss(bool exportRequested)
{
    // Saved before the base class handles the answer, so the settings already hold the new values
    // when it does.
    if (exportRequested)
        saveContext();
    PluginExportDialog::dismiss(exportRequested);
}
