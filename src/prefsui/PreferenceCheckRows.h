#pragma once

#include <QString>

#include <functional>
#include <vector>

class AppPreferences;
class QCheckBox;
class QWidget;

// The check boxes of a preferences pane, one to a Boolean preference: a box stands one row below
// the one added before it, shows its preference when the pane is filled, and hands each change
// the user makes to the pane's writer. One add() line adds a preference to the pane.
class PreferenceCheckRows
{
public:
    using Getter = bool (AppPreferences::*)() const;
    using Setter = void (AppPreferences::*)(bool);
    // Runs a change on the preferences when the pane allows it (and saves them).
    using Writer = std::function<void(const std::function<void(AppPreferences&)>& write)>;

    // The rows of a pane: 22 pixels high, each kRowPitch below the one before.
    static constexpr int kRowHeight = 22;
    static constexpr int kRowPitch = 26;

    PreferenceCheckRows(QWidget* pane, Writer writer);

    // The next box stands at left, top with this width (a new group of rows).
    void startAt(int left, int top, int width);
    // A box for the preference at the next row; toolTip "" gives none.
    QCheckBox* add(const QString& text, const QString& toolTip, Getter get, Setter set);
    // Sets every box from the preferences; the pane ignores the changes this makes.
    void load(const AppPreferences& preferences) const;

private:
    struct Row
    {
        QCheckBox* box;
        Getter get;
    };

    QWidget* mPane;
    Writer mWriter;
    int mLeft = 0;
    int mTop = 0;
    int mWidth = 0;
    std::vector<Row> mRows;
};
