/*
 * Creates a pane's check boxes and binds each to a preference through pointers to its getter and
 * setter. Changes go to the writer, which decides whether they are applied.
 */
#include "prefsui/PreferenceCheckRows.h"

#include "settings/AppPreferences.h"

#include <QCheckBox>

PreferenceCheckRows::PreferenceCheckRows(QWidget* pane, Writer writer)
    : mPane(pane), mWriter(std::move(writer))
{
}

void PreferenceCheckRows::startAt(int left, int top, int width)
{
    mLeft = left;
    mTop = top;
    mWidth = width;
}

QCheckBox* PreferenceCheckRows::add(const QString& text, const QString& toolTip, Getter get, Setter set)
{
    auto* box = new QCheckBox(text, mPane);
    if (!toolTip.isEmpty())
        box->setToolTip(toolTip);
    box->setGeometry(mLeft, mTop, mWidth, kRowHeight);
    mTop += kRowPitch;
    // The connection holds its own copy of the writer and ends with the pane.
    QObject::connect(box, &QCheckBox::toggled, mPane, [writer = mWriter, set](bool on) {
        writer([set, on](AppPreferences& preferences) { (preferences.*set)(on); });
    });
    mRows.push_back({box, get});
    return box;
}

void PreferenceCheckRows::load(const AppPreferences& preferences) const
{
    // A box whose state changes here calls the writer too, so the pane must hold writes back
    // during loading.
    for (const Row& row : mRows)
        row.box->setChecked((preferences.*row.get)());
}
